"""measure.py FILE COMMAND...: runs COMMAND, writes into FILE the largest
resident size (KiB) of its process tree as wait4 reports it, and exits as
COMMAND did. A small process of its own between the test and the command,
so that the figure is the command's, not the test's: a child's peak starts
from the size of the process that forked it.

Wine starts a program's own child processes (the inspector's worker, which
loads the module) detached from their parent, so this process makes itself
their reaper: they come back to it when their parent lets go, and each one
that has ended by the time COMMAND does is counted. A process that lives on
(a wineserver) is left alone."""
import ctypes
import os
import sys

PR_SET_CHILD_SUBREAPER = 36
try:
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)
except (OSError, AttributeError):
    pass  # without it the figure covers COMMAND's own tree only

pid = os.fork()
if pid == 0:
    try:
        os.execv(sys.argv[2], sys.argv[2:])
    finally:
        os._exit(127)
_, status, usage = os.wait4(pid, 0)
peak = usage.ru_maxrss
while True:
    try:
        orphan, _, orphan_usage = os.wait4(-1, os.WNOHANG)
    except ChildProcessError:
        break
    if orphan == 0:
        break
    peak = max(peak, orphan_usage.ru_maxrss)
with open(sys.argv[1], "w") as f:
    f.write(str(peak))
code = os.waitstatus_to_exitcode(status)
sys.exit(code if code >= 0 else 128 - code)
