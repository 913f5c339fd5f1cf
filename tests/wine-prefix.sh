#!/bin/sh
# Creates the build tree's Wine prefix once, before the tests use it.
: "${QX_WINEPREFIX:?QX_WINEPREFIX must name the prefix}"
export WINEPREFIX="$QX_WINEPREFIX" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
[ -f "$WINEPREFIX/system.reg" ] && exit 0
wineboot -i >/dev/null 2>&1
wineserver -w
[ -f "$WINEPREFIX/system.reg" ] || { echo "could not create Wine prefix $WINEPREFIX" >&2; exit 1; }
