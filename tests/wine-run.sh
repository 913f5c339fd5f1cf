#!/bin/sh
# Runs a Windows test program under Wine with the build tree's own prefix.
# Wine's helper processes keep stderr open for seconds after a program ends;
# sending it to a file and replaying it keeps ctest from waiting on them.
: "${QX_WINEPREFIX:?QX_WINEPREFIX must name the prefix}"
export WINEPREFIX="$QX_WINEPREFIX"
export WINEDEBUG="${WINEDEBUG:--all,err+module}"
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
log=$(mktemp)
wine "$@" 2>"$log"
status=$?
grep -v -e '^[0-9a-f]*:err:module:import_dll' -e 'wine: configuration in' "$log" >&2 || true
rm -f "$log"
exit $status
