#!/usr/bin/env bash
# Installs, with apt-get, the Debian packages the build and the tests need, when missing.
set -euo pipefail
need=()
have_pkg() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
# clang builds the fuzz targets (libFuzzer comes with it); dpkg-dev, file and binutils make
# the Debian package (dpkg-shlibdeps, objcopy, readelf) and man-db reads its man pages;
# libcsv reads and writes paxcat's CSV.
for p in cmake g++ make pkg-config libgtest-dev libgmock-dev libncurses-dev libvterm-dev \
         faketime lrzsz clang dpkg-dev file binutils man-db libcsv-dev; do
  have_pkg "$p" || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  echo "installing: ${need[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${need[@]}" </dev/null
fi
