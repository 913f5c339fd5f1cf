#!/bin/sh
# Creates the Wine prefix once, before the tests or the inspector use it.
# One prefix serves every build tree of the user (about 600 MB):
# $QX_WINEPREFIX, else ~/.cache/qx_tbl07/wineprefix.
: "${QX_WINEPREFIX:=${XDG_CACHE_HOME:-$HOME/.cache}/qx_tbl07/wineprefix}"
export WINEPREFIX="$QX_WINEPREFIX" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
[ -f "$WINEPREFIX/system.reg" ] && exit 0
mkdir -p "$(dirname "$WINEPREFIX")"
# Two first runs at once (two build trees, or ctest -j) create it once.
(
    flock 9
    [ -f "$WINEPREFIX/system.reg" ] && exit 0
    wineboot -i >/dev/null 2>&1
    wineserver -w
    [ -f "$WINEPREFIX/system.reg" ]
) 9>"$WINEPREFIX.lock" || { echo "could not create Wine prefix $WINEPREFIX" >&2; exit 1; }
