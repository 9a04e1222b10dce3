#!/usr/bin/env bash
# Builds the programs, writes a demo store into a temporary directory and starts a visit of
# the door there: a local visit on this terminal when there is one, otherwise a short
# scripted caller on the door's standard input and output.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD

bash scripts/install-deps.sh
cmake -S . -B build >/dev/null
cmake --build build -j "$(nproc)" --target paxly paxdsz make_demo_store >/dev/null

dir=$(mktemp -d /tmp/paxly-demo.XXXXXX)
export WCNODEID=1 PAXLY_DRIVE_C="$dir"

if [ -t 0 ] && [ -t 1 ]; then
  "$top/build/tools/make_demo_store" "$dir" "$top/build/tools/paxdsz" >/dev/null
  echo "Demo store in $dir; starting a local visit (type your name, Q at the menu to leave)."
  sleep 1
  cd "$dir"
  exec "$top/build/door/paxly/paxly" door.cfg /L
fi

# No terminal: a caller on standard I/O who looks around and leaves. Keys are fed slowly so
# that each screen has drawn before the next key arrives.
"$top/build/tools/make_demo_store" "$dir" --remote "$top/build/tools/paxdsz" >/dev/null
cd "$dir"
keys() {
  for k in "$@"; do sleep 1; printf '%b' "$k"; done
  sleep 2
}
keys '\r' 'A' '1' '\r' 'Q' 'Q' 'Y' '\r' |
  PAXLY_LINE=stdio timeout 120 "$top/build/door/paxly/paxly" door.cfg >"$dir/caller.out" \
  2>"$dir/console.log" || true
echo "--- what the caller received (ANSI, code page 437), from $dir/caller.out:"
iconv -f CP437 -t UTF-8 "$dir/caller.out" 2>/dev/null || cat "$dir/caller.out"
echo
echo "--- the door's console messages ($dir/console.log):"
cat "$dir/console.log"
echo "--- the activity log:"
cat "$dir"/GUESTLOG.* 2>/dev/null || true
