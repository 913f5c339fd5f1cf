#!/bin/sh
# Runs a Windows program under Wine with the shared prefix (see
# wine-prefix.sh). Wine's helper processes keep stderr open for seconds
# after a program ends; sending it to a file and replaying it (through
# wine-log.sed) keeps ctest from waiting on them.
: "${QX_WINEPREFIX:=${XDG_CACHE_HOME:-$HOME/.cache}/qx_tbl07/wineprefix}"
export WINEPREFIX="$QX_WINEPREFIX"
export WINEDEBUG="${WINEDEBUG:--all,err+module}"
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
log=$(mktemp)
trap 'rm -f "$log"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
wine "$@" 2>"$log"
status=$?
sed -f "$(dirname "$0")/wine-log.sed" "$log" >&2
exit $status
