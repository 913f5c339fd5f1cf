"""measure.py FILE COMMAND...: runs COMMAND, writes into FILE the largest
resident size (KiB) of its process tree as wait4 reports it, and exits as
COMMAND did. A small process of its own between the test and the command,
so that the figure is the command's, not the test's: a child's peak starts
from the size of the process that forked it."""
import os
import sys

pid = os.fork()
if pid == 0:
    try:
        os.execv(sys.argv[2], sys.argv[2:])
    finally:
        os._exit(127)
_, status, usage = os.wait4(pid, 0)
with open(sys.argv[1], "w") as f:
    f.write(str(usage.ru_maxrss))
code = os.waitstatus_to_exitcode(status)
sys.exit(code if code >= 0 else 128 - code)
