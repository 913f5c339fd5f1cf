# Sourced by wine-prefix.sh, wine-run.sh and tools/qxdump: the shared Wine
# prefix and the settings every Wine run here uses. One prefix serves every
# build tree of the user (about 600 MB): $QX_WINEPREFIX, else
# $XDG_CACHE_HOME/qx_tbl07/wineprefix, else ~/.cache/qx_tbl07/wineprefix,
# as the environment says when a command runs. No Mono or Gecko installs,
# no display.
: "${QX_WINEPREFIX:=${XDG_CACHE_HOME:-$HOME/.cache}/qx_tbl07/wineprefix}"
export QX_WINEPREFIX WINEPREFIX="$QX_WINEPREFIX" WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
# Wine reads file names in the locale's encoding: in the C locale a name
# with non-ASCII characters would not be found.
case $(locale charmap 2>/dev/null) in
    UTF-8) ;;
    *) export LC_ALL=C.UTF-8 ;;
esac
