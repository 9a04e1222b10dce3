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
#
# PAXLY_LINE, PAXLY_DRIVE_<letter>, PAXLY_COM<n> are passed on as they are set.
#
# A remote visit also reads the node's DOOR.SYS from the Wildcat work directory of
# SYSTEM.CFG's Wildcat home (for the caller's graphics mode, expiry and birth date). On a
# board that is not Wildcat, set that home to W:\ and this script makes
# STORE_DIR/NODES/wcwork/node<NODE>/door.sys a link to the DOOR.SYS in DROP_DIR, with
# PAXLY_DRIVE_W pointing at STORE_DIR/NODES (unless PAXLY_DRIVE_W is already set).
set -euo pipefail
if [ $# -lt 3 ]; then
  sed -n '2,20p' "$0" >&2
  exit 2
fi
store=$1 node=$2 drop=$3 keyword=${4:-GAP}
case $node in ''|*[!0-9]*) echo "paxly-bbs: node must be a number, got '$node'" >&2; exit 2 ;; esac
here=$(cd "$(dirname "$0")/.." && pwd)
paxly=${PAXLY_BIN:-$here/build/door/paxly/paxly}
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
    ln -sfn "$(cd "$(dirname "$doorsys")" && pwd)/$(basename "$doorsys")" \
      "NODES/wcwork/node$WCNODEID/door.sys"
  fi
  export PAXLY_DRIVE_W="$PWD/NODES"
fi
exec "$paxly" "$cfg"
