#!/bin/sh
# Runs a Windows program under Wine with the shared prefix (see
# wine-env.sh). Wine's helper processes keep stderr open for seconds
# after a program ends; sending it to a file and replaying it (through
# wine-log.sed) keeps ctest from waiting on them.
. "$(dirname "$0")/wine-env.sh"
export WINEDEBUG="${WINEDEBUG:--all,err+module}"
log=
trap '[ -z "$log" ] || rm -f "$log"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
log=$(mktemp)

# Wine rewrites parts of the prefix's registry whenever it starts a program
# (display and font keys), and a program may write there too: every run
# sees the shared prefix through an overlay of its own whose writes are
# dropped, with a Wine server of its own, so that the prefix stays as
# wine-prefix.sh made it. The prefix is booted already: it is not booted
# again. Where bubblewrap cannot make the overlay, the run uses the prefix
# itself.
overlay() {
    bwrap --dev-bind / / --die-with-parent \
        --perms 0700 --tmpfs "/tmp/.wine-$(id -u)" \
        --overlay-src "$WINEPREFIX" --tmp-overlay "$WINEPREFIX" \
        --setenv WINEDLLOVERRIDES "$WINEDLLOVERRIDES;wineboot.exe=d" "$@"
}
if command -v bwrap >/dev/null 2>&1 && overlay /bin/true 2>/dev/null; then
    overlay wine "$@" 2>"$log"
else
    wine "$@" 2>"$log"
fi
status=$?
sed -f "$(dirname "$0")/wine-log.sed" "$log" >&2
exit $status
