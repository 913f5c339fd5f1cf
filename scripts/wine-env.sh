# Sourced by wine-prefix.sh, wine-run.sh and tools/qxdump: the shared Wine
# prefix and the settings every Wine run here uses. One prefix serves every
# build tree of the user (about 600 MB): $QX_WINEPREFIX, else
# ~/.cache/qx_tbl07/wineprefix. No Mono or Gecko installs, no display.
: "${QX_WINEPREFIX:=${XDG_CACHE_HOME:-$HOME/.cache}/qx_tbl07/wineprefix}"
export QX_WINEPREFIX WINEPREFIX="$QX_WINEPREFIX" WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
