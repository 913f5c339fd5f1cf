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
wine "$@" 2>"$log"
status=$?
sed -f "$(dirname "$0")/wine-log.sed" "$log" >&2
exit $status
