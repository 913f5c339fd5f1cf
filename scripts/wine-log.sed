# Wine's stderr as scripts/wine-run.sh replays it: a DLL that cannot be
# found is named plainly (the program then exits 53 without a word of its
# own); notes about the prefix's configuration are dropped.
s/^[0-9a-f]*:err:module:import_dll Library \([^ ]*\) (which is needed by L"\(.*\\\)*\([^\\"]*\)") not found$/wine-run: \1 not found (needed by \3)/
s/^[0-9a-f]*:err:module:LdrInitializeThunk Importing dlls for L"\(.*\\\)*\([^\\"]*\)" failed, status \([0-9a-f]*\)$/wine-run: \2 did not start: a DLL it needs did not load (status \3)/
/wine: configuration in /d
