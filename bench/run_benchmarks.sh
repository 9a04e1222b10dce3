#!/bin/sh
# Builds and runs every benchmark of bench/ (about five minutes, one of them the 60-second
# idle measurement). Each program stops by itself and uses only loopback and socketpairs.
#
#   bench/run_benchmarks.sh [BUILD_DIR]      (default: build-bench under the source tree)
#
# strace (Debian package "strace") is needed for the write() counts and the per-descriptor
# split of the reads; /usr/bin/time (package "time") for the peak memory. Missing ones are
# named and their benchmark skipped.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
targets="bench_menu_redraw bench_brief_paging bench_visit_memory bench_screen_writes bench_line_packets bench_idle_cpu bench_store_size"

log="$build/bench-build.log"
mkdir -p "$build"
# shellcheck disable=SC2086
if ! { cmake -S "$root" -B "$build" && cmake --build "$build" --target $targets -j"$(nproc)"; } \
    >"$log" 2>&1; then
  cat "$log"
  exit 1
fi

missing=""
command -v strace >/dev/null 2>&1 || missing="$missing strace"
[ -x /usr/bin/time ] || missing="$missing time"
[ -z "$missing" ] || echo "not installed (apt-get install$missing): their benchmarks are skipped"

run() {
  echo "== $*"
  "$build/bench/$@"
  echo
}
run bench_menu_redraw 10
run bench_menu_redraw --unix 10
run bench_brief_paging
[ -x /usr/bin/time ] && run bench_visit_memory
command -v strace >/dev/null 2>&1 && run bench_screen_writes
command -v strace >/dev/null 2>&1 && run bench_screen_writes --headless
run bench_line_packets 10
run bench_store_size 5
run bench_idle_cpu 60
