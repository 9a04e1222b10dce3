#!/usr/bin/env bash
# Builds the Debian package from a Release build (build-package/, kept between runs so that a
# second run only rebuilds what changed), unpacks it into a scratch root and runs the
# installed programs from there, as a sysop would after installing it: no checkout on PATH
# and nothing of the build tree used. Checks the package's metadata (dependencies, stripped
# programs with their debug information in the -dbgsym package, only files under /usr, no
# maintainer scripts), paxly --version against the package version, every man page through
# man -l, make_demo_store, and a scripted caller let in through the installed launcher.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
build=${PAXLY_PACKAGE_BUILD:-build-package}
jobs=${PAXLY_JOBS:-$(nproc)}

fail() { echo "package test: $*" >&2; exit 1; }

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DPAXLY_WERROR=ON >/dev/null
cmake --build "$build" -j "$jobs" --target paxly paxsetup paxupgrd paxdsz paxcat make_demo_store \
  paxly_man_pages >/dev/null
# The package's times are the last commit's, so the same sources give the same package.
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null || echo 0)
export SOURCE_DATE_EPOCH
rm -f "$build"/paxly_*.deb "$build"/paxly-dbgsym_*.ddeb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(echo "$build"/paxly_*.deb)
ddeb=$(echo "$build"/paxly-dbgsym_*.ddeb)
[ -f "$deb" ] || fail "no package in $build"
[ -f "$ddeb" ] || fail "no debug symbols package in $build"

scratch=$(mktemp -d /tmp/paxly-package.XXXXXX)
trap 'rm -rf -- "$scratch"' EXIT
root=$scratch/root
dpkg-deb -x "$deb" "$root"
dpkg-deb -e "$deb" "$scratch/control"
dpkg-deb -c "$deb" | awk '{print $6}' >"$scratch/files"
dpkg-deb -c "$ddeb" | awk '{print $6}' >"$scratch/debug-files"

version=$(dpkg-deb -f "$deb" Version)
depends=$(dpkg-deb -f "$deb" Depends)
for needed in lrzsz libncursesw6 libc6 libstdc++6; do
  [[ ", $depends," == *", $needed"[\ ,]* ]] || fail "Depends lacks $needed: $depends"
done
for test_only in libvterm googletest libgtest faketime; do
  [[ $depends != *$test_only* ]] || fail "Depends names the tests' $test_only: $depends"
done
# The package holds programs and documents only: nothing that could write into a store.
if grep -v '^\./usr/' "$scratch/files"; then fail "files outside /usr (above)"; fi
for script in preinst postinst prerm postrm; do
  [ ! -e "$scratch/control/$script" ] || fail "a maintainer script: $script"
done

# The same commit gives the same package wherever it is built: no path of the checkout or
# of the build directory inside either package, every time the commit's.
debug_root=$scratch/debug-root
dpkg-deb -x "$ddeb" "$debug_root"
dpkg-deb -e "$ddeb" "$scratch/debug-control"
build_dir=$(cd "$build" && pwd)
for tree in "$root" "$scratch/control" "$debug_root" "$scratch/debug-control"; do
  if grep -rlaF -e "$top/" -e "$build_dir/" "$tree"; then fail "build paths in the files above"; fi
  times=$(find "$tree" -mindepth 1 -printf '%T@\n' | sed 's/\..*//' | sort -u)
  [ "$times" = "$SOURCE_DATE_EPOCH" ] || fail "times other than the commit's in $tree: $times"
done

bin=$root/usr/bin
for program in paxly paxsetup paxupgrd paxdsz paxcat make_demo_store; do
  [ -x "$bin/$program" ] || fail "no $program in the package"
  file "$bin/$program" | grep -q ', stripped' || fail "$program is not stripped"
  id=$(readelf -n "$bin/$program" | awk '/Build ID/ {print $3}')
  grep -qx "./usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug" "$scratch/debug-files" ||
    fail "no debug information for $program (build id $id)"
done
[ -x "$bin/paxly-bbs" ] || fail "no paxly-bbs launcher in the package"

# From here on the installed programs only: run from the scratch directory, with a PATH that
# holds no checkout and no build directory.
cd "$scratch"
export PATH="$bin:/usr/bin:/bin"
unset PAXLY_BIN
[ "$(paxly --version)" = "paxly $version" ] || fail "paxly --version: $(paxly --version)"

for page in "$root"/usr/share/man/man[15]/*; do
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) ||
    fail "man -l $page failed"
  [ -z "$warnings" ] || fail "man -l $page: $warnings"
  MANWIDTH=80 man -l "$page" 2>/dev/null | grep -q '^NAME' || fail "man -l $page shows no NAME"
done
for program in paxly paxsetup paxupgrd paxdsz paxcat make_demo_store paxly-bbs; do
  [ -f "$root/usr/share/man/man1/$program.1.gz" ] || fail "no man page for $program"
done
[ -f "$root/usr/share/man/man5/paxly.5.gz" ] || fail "no man page for the store's files"

# A store for a board that is not Wildcat, as the README's recipes build it, and one caller
# let in through the launcher with a DOOR.SYS the board wrote: the launcher must find the
# installed door by itself.
make_demo_store --remote --wildcat-home 'W:\' --nodes 1 --no-logoff store "$bin/paxdsz" \
  >/dev/null
mkdir drop
cp store/DOOR.SYS drop/DOOR.SYS
# Each key goes once the door's output has been quiet for a moment (the screen before it has
# drawn and its prompt waits), so that a slow machine loses no key; then standard input ends,
# which the door takes for a lost carrier.
quiet() {
  local last=-1 now tries=0
  while [ $tries -lt 60 ]; do
    sleep 0.5
    now=$(stat -c %s caller.out 2>/dev/null || echo 0)
    if [ "$now" -gt 0 ] && [ "$now" = "$last" ]; then return; fi
    last=$now tries=$((tries + 1))
  done
}
keys() {
  for k in "$@"; do quiet; printf '%b' "$k"; done
  quiet
}
#    about hello quit sure
# The board's PATH need not hold the prefix: the launcher looks beside itself.
keys ' ' ' ' 'Q' 'Y' |
  PATH=/usr/bin:/bin PAXLY_SYSOP='Sam Sysop' PAXLY_BBS='Package BBS' \
  timeout 60 "$bin/paxly-bbs" store 1 drop GAP \
  >caller.out 2>console.log || fail "the visit failed: $(cat console.log)"
grep -qa 'Paxly' caller.out || fail "the caller saw no store: $(head -c 400 caller.out)"
log=$(cat store/GUESTLOG.001 2>/dev/null) || fail "no activity log: $(cat console.log)"
[[ $log == *"MAIN MENU"* ]] || fail "the visit never reached the main menu: $log"
[ -L store/NODES/wcwork/node1/door.sys ] || fail "the launcher linked no door.sys"
echo "package test: $(basename "$deb") and $(basename "$ddeb") built, installed and visited"
