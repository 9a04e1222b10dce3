#!/usr/bin/env bash
# Installs what the build and the tests need when it is missing, then builds and runs
# every test: the whole suite with -Werror, and the unit tests once more under
# AddressSanitizer and UndefinedBehaviorSanitizer, and each fuzz target for a few seconds.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

jobs=$(nproc)
cmake -S . -B build -DPAXLY_WERROR=ON >/dev/null
cmake --build build -j "$jobs"
(cd build && ctest --output-on-failure -j "$jobs" --timeout 300)

# The Debian package, built from a Release build, unpacked and run outside the checkout.
bash scripts/package-test.sh

cmake -S . -B build-asan -DPAXLY_WERROR=ON -DPAXLY_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build-asan -j "$jobs"
(cd build-asan && ctest --output-on-failure -j "$jobs" -L unit --timeout 300)

# The libFuzzer targets, built with clang in a directory of their own, each run briefly from
# its seeds: a smoke run that a reader broken by a change fails at once. A crash leaves its
# input in build-fuzz/ and fails the script.
fuzz_seconds=${PAXLY_FUZZ_SECONDS:-8}
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DPAXLY_FUZZ=ON >/dev/null
cmake --build build-fuzz -j "$jobs" --target paxly_fuzzers
for fuzzer in build-fuzz/fuzz/fuzz_*; do
  [ -x "$fuzzer" ] || continue
  name=${fuzzer##*/fuzz_}
  corpus=build-fuzz/corpus/$name
  mkdir -p "$corpus"
  seeds=()
  [ -d "fuzz/corpus/$name" ] && seeds=("fuzz/corpus/$name")
  echo "fuzzing $name for ${fuzz_seconds}s"
  (cd build-fuzz && "../$fuzzer" -max_total_time="$fuzz_seconds" -rss_limit_mb=2048 \
     "../$corpus" "${seeds[@]/#/../}" 2>"../$corpus.log") ||
    { tail -n 40 "$corpus.log"; exit 1; }
done
