#!/usr/bin/env bash
# Starts the door for one node of a BBS: writes that node's door configuration file and runs
# paxly in the store directory.
#
#   paxly-bbs.sh STORE_DIR NODE DROP_DIR [KEYWORD]
#
# STORE_DIR  the door's working directory (SYSTEM.CFG, STORES.DAT, ITEMS_x.DAT, ...)
# NODE       the BBS node number; also the node id (WCNODEID) unless WCNODEID is already set
# DROP_DIR   the directory where the BBS wrote this node's drop file
# KEYWORD    which drop file to read: GAP (DOOR.SYS, the default), DOOR32, PCB, SF, RBBS, WC,
#            TRIBBS or WWIV (CHAIN.TXT)
# Relative directories are taken from where the script is started.
#
# The caller's line: PAXLY_LINE when set, else standard input and output (what a board's
# standard-I/O mode hands a door), except for DOOR32, where DOOR32.SYS's handle decides, and
# when a PAXLY_COM<n> names the serial device of the drop file's COM port.
# PAXLY_CONSOLE, PAXLY_CHARSET, PAXLY_DRIVE_<letter>, PAXLY_COM<n>, PAXLY_SYSOP and PAXLY_BBS
# are passed on as they are set. PAXLY_BIN is the door program (default: the paxly installed
# beside this script, else the build of its checkout, build/door/paxly/paxly, else paxly on
# PATH). A board that replaces the whole environment and leaves no PATH gets a plain one.
#
# A remote visit also reads the node's DOOR.SYS from the Wildcat work directory of
# SYSTEM.CFG's Wildcat home (for the caller's graphics mode, expiry and birth date). On a
# board that is not Wildcat, set that home to W:\ and this script makes
# STORE_DIR/NODES/wcwork/node<NODE>/door.sys a link to the DOOR.SYS in DROP_DIR, with
# PAXLY_DRIVE_W pointing at STORE_DIR/NODES (unless PAXLY_DRIVE_W is already set).
set -euo pipefail
# Without a PATH in its environment bash makes up its own, which ends in "." (the store
# directory, once the door runs there) and is not exported: only an exported PATH is the
# board's.
if [[ ${PATH@a} != *x* ]]; then
  export PATH=/usr/local/bin:/usr/bin:/bin
fi
case ${1:-} in --help|-h) sed -n '2,25p' "$0"; exit 0 ;; esac
if [ $# -lt 3 ]; then
  sed -n '2,25p' "$0" >&2
  exit 2
fi
node=$2 keyword=${4:-GAP}
case $node in ''|*[!0-9]*) echo "paxly-bbs: node must be a number, got '$node'" >&2; exit 2 ;; esac
# Absolute before the cd below: the drop directory goes into the configuration file, which
# the door reads from the store directory.
store=$(cd "$1" && pwd) || { echo "paxly-bbs: no store directory '$1'" >&2; exit 2; }
drop=$(cd "$3" && pwd) || { echo "paxly-bbs: no drop directory '$3'" >&2; exit 2; }
# Installed, the door is beside the launcher (bin/paxly); in a checkout, in the build.
here=$(cd "$(dirname "$0")" && pwd)
if [ -n "${PAXLY_BIN:-}" ]; then
  paxly=$PAXLY_BIN
elif [ -x "$here/paxly" ] && [ ! -d "$here/paxly" ]; then
  paxly=$here/paxly
elif [ -x "$here/../build/door/paxly/paxly" ]; then
  paxly=$(cd "$here/.." && pwd)/build/door/paxly/paxly
else
  paxly=$(command -v paxly || true)
fi
if [ -z "$paxly" ] || [ ! -x "$paxly" ]; then
  echo "paxly-bbs: no door program (set PAXLY_BIN, or build it: cmake --build build)" >&2
  exit 2
fi
# A serial device named for the drop file's COM port (PAXLY_COM<n>) is a line told too.
serial_named=
for name in $(compgen -e); do
  case $name in PAXLY_COM[0-9]*) serial_named=yes ;; esac
done
shopt -s nocasematch
if [ -z "${PAXLY_LINE:-}" ] && [ -z "$serial_named" ] && [[ $keyword != DOOR32 ]]; then
  export PAXLY_LINE=stdio
fi
shopt -u nocasematch
cd "$store"
cfg="NODE$node.CFG"
# Sysop and BBS names only show on the status rows; set them here or in the environment.
printf '%s\r\n%s\r\n%s\r\n%s\r\n0\r\n' "$keyword" "$drop" "${PAXLY_SYSOP:-Sysop}" \
  "${PAXLY_BBS:-BBS}" >"$cfg"
export WCNODEID=${WCNODEID:-$node}
if [ -z "${PAXLY_DRIVE_W:-}" ]; then
  doorsys=$(find "$drop" -maxdepth 1 -iname door.sys -print -quit 2>/dev/null || true)
  if [ -n "$doorsys" ]; then
    mkdir -p "NODES/wcwork/node$WCNODEID"
    ln -sfn "$doorsys" "NODES/wcwork/node$WCNODEID/door.sys"
  fi
  export PAXLY_DRIVE_W="$PWD/NODES"
fi
exec "$paxly" "$cfg"
