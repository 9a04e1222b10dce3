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
#
# This script's own messages go where the door's console messages go: to standard error,
# unless that is the caller's line (a board's standard-I/O mode), then to CONSOLE.<node> in
# the store directory, or, when that directory cannot be reached, to the system log (logger
# -t paxly-bbs). The caller never sees them. (Run by hand at a terminal with no PAXLY_LINE,
# that terminal is the caller's line for the door too.)
set -euo pipefail
# Without a PATH in its environment bash makes up its own, which ends in "." (the store
# directory, once the door runs there) and is not exported: only an exported PATH is the
# board's.
if [[ ${PATH@a} != *x* ]]; then
  export PATH=/usr/local/bin:/usr/bin:/bin
fi
# Standard error is the caller's line when it is a terminal or a socket and the same one as
# standard input or output, or as the descriptor PAXLY_LINE=fd:N names (a log file or a pipe
# that takes both outputs is not). Then nothing of bash's own may reach it either: it is set
# aside and given back to the door, which makes its own choice.
caller_stderr=
if [ -t 2 ] || [ -S /dev/fd/2 ]; then
  if [ /dev/fd/2 -ef /dev/fd/0 ] || [ /dev/fd/2 -ef /dev/fd/1 ]; then caller_stderr=yes; fi
  line_fd=${PAXLY_LINE:-}
  line_fd=${line_fd%%,*}
  case $line_fd in
    fd:[0-9]|fd:[0-9][0-9])
      if [ /dev/fd/2 -ef "/dev/fd/${line_fd#fd:}" ]; then caller_stderr=yes; fi ;;
  esac
fi
if [ -n "$caller_stderr" ]; then
  exec {door_stderr}>&2 2>/dev/null
fi
console_file=
say() {
  if [ -z "$caller_stderr" ]; then
    echo "paxly-bbs: $*" >&2
  elif [ -n "$console_file" ] && [ ! -L "$console_file" ] &&
       (umask 077 && printf 'paxly-bbs: %s\r\n' "$*" >>"$console_file") 2>/dev/null; then
    :
  else
    logger -t paxly-bbs -- "$*" 2>/dev/null || true
  fi
}
case ${1:-} in --help|-h) sed -n '2,/^set -e/{/^set -e/!p}' "$0"; exit 0 ;; esac
if [ $# -lt 3 ]; then
  if [ -z "$caller_stderr" ]; then
    sed -n '2,/^set -e/{/^set -e/!p}' "$0" >&2
  else
    say "usage: paxly-bbs.sh STORE_DIR NODE DROP_DIR [KEYWORD]"
  fi
  exit 2
fi
node=$2 keyword=${4:-GAP}
case $node in ''|*[!0-9]*) say "node must be a number, got '$node'"; exit 2 ;; esac
# The door's own CONSOLE.<id>: WCNODEID when it is a safe name, else the node number.
node_id=${WCNODEID:-$node}
case $node_id in *[/\\:]*|*..*) node_id=$node ;; esac
# Absolute before the cd below: the drop directory goes into the configuration file, which
# the door reads from the store directory.
store=$(cd "$1" 2>/dev/null && pwd) || { say "no store directory '$1'"; exit 2; }
console_file=$store/CONSOLE.$node_id
drop=$(cd "$3" 2>/dev/null && pwd) || { say "no drop directory '$3'"; exit 2; }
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
  say "no door program (set PAXLY_BIN, or build it: cmake --build build)"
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
if [ -n "$caller_stderr" ]; then
  exec "$paxly" "$cfg" 2>&"$door_stderr" {door_stderr}>&-
fi
exec "$paxly" "$cfg"
