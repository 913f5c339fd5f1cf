#!/bin/sh
# Creates the Wine prefix once, before the tests or the inspector use it;
# --remove removes it.
# The prefix and Wine's settings: wine-env.sh.
. "$(dirname "$0")/wine-env.sh"
export WINEDEBUG=-all

# --remove (make clean-prefix): only a folder that Wine made.
if [ "${1:-}" = --remove ]; then
    if [ ! -e "$WINEPREFIX" ]; then
        echo "no Wine prefix at $WINEPREFIX"
        exit 0
    fi
    if [ ! -f "$WINEPREFIX/system.reg" ] && [ ! -d "$WINEPREFIX/drive_c" ]; then
        echo "$WINEPREFIX is not a Wine prefix: left alone" >&2
        exit 1
    fi
    echo "removing the Wine prefix $WINEPREFIX (made again when a test or the inspector next needs it)"
    rm -rf "$WINEPREFIX" "$WINEPREFIX.lock"
    exit
fi

[ -f "$WINEPREFIX/system.reg" ] && exit 0
mkdir -p "$(dirname "$WINEPREFIX")"
# Two first runs at once (two build trees, or ctest -j) create it once.
(
    flock 9
    [ -f "$WINEPREFIX/system.reg" ] && exit 0
    # Said, since a mistyped QX_WINEPREFIX would otherwise grow one silently.
    echo "creating the Wine prefix at $WINEPREFIX (about 600 MB, once)" >&2
    wineboot -i >/dev/null 2>&1
    wineserver -w
    [ -f "$WINEPREFIX/system.reg" ]
) 9>"$WINEPREFIX.lock" || { echo "could not create Wine prefix $WINEPREFIX" >&2; exit 1; }
