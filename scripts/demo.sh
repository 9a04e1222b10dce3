#!/usr/bin/env bash
# Builds the programs, writes a demo store into a temporary directory and starts a visit of
# the door there: a local visit on this terminal when there is one, otherwise a short
# scripted caller on the door's standard input and output. The temporary store is removed
# when the visit ends, unless PAXLY_KEEP_DEMO=1.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD

bash scripts/install-deps.sh
echo "Building the door and the demo's tools in build/ (about a minute the first time)..."
cmake -S . -B build >/dev/null
# The build's progress on one line; its whole output only when it fails.
build_log=$(mktemp /tmp/paxly-demo-build.XXXXXX)
if ! cmake --build build -j "$(nproc)" --target paxly paxdsz make_demo_store screen_snapshot \
     2>&1 | tee "$build_log" |
     awk 'match($0, /^\[ *[0-9]+%\]/) {
            p = substr($0, RSTART + 1, RLENGTH - 3) + 0
            if (int(p / 10) > int(shown / 10)) { shown = p; printf " %d%%", p; fflush() }
          }
          END { print " done" }'; then
  cat "$build_log" >&2
  rm -f -- "$build_log"
  exit 1
fi
rm -f -- "$build_log"

dir=$(mktemp -d /tmp/paxly-demo.XXXXXX)
export WCNODEID=1 PAXLY_DRIVE_C="$dir"
cleanup() {
  cd /
  if [ "${PAXLY_KEEP_DEMO:-}" = 1 ]; then
    echo "The demo store stays in $dir (PAXLY_KEEP_DEMO=1)."
  else
    rm -rf -- "$dir"
  fi
}
trap cleanup EXIT

if [ -t 0 ] && [ -t 1 ]; then
  "$top/build/tools/make_demo_store" "$dir" "$top/build/tools/paxdsz" >/dev/null
  echo "Demo store in $dir; starting a local visit (type your name, Q at the menu to leave)."
  sleep 1
  cd "$dir"
  "$top/build/door/paxly/paxly" door.cfg /L || true
  exit 0
fi

# No terminal: a caller on standard I/O who tags an item, reviews the order and leaves.
# Keys are fed slowly so that each screen has drawn before the next key arrives.
"$top/build/tools/make_demo_store" "$dir" --remote "$top/build/tools/paxdsz" >/dev/null
cd "$dir"
keys() {
  sleep 2
  for k in "$@"; do sleep 2.5; printf '%b' "$k"; done
  sleep 3
}
echo "Demo store in $dir; a scripted caller visits it (about 40 seconds)."
#   about hello cat brief help buy item enter qty enter main review main quit sure
keys ' ' ' ' 'B' 'B' ' ' 'B' '2' '\r' '1' '\r' 'Q' 'Y' 'Q' 'Q' 'Y' |
  PAXLY_LINE=stdio timeout 120 "$top/build/door/paxly/paxly" door.cfg >"$dir/caller.out" \
  2>"$dir/console.log" || true
"$top/build/tools/screen_snapshot" "$dir/caller.out"
echo "----- the door's console messages (standard error):"
cat "$dir/console.log"
echo "----- the activity log:"
cat "$dir"/GUESTLOG.* 2>/dev/null || true
