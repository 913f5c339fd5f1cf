"""tools/qxdump as the explorer, diff and fuzz tests run it, and what they
read of its output."""
import html
import os
import re
import subprocess
import sys
import tempfile
import time
from pathlib import Path

QXDUMP = Path(os.environ["QX_SOURCE_DIR"]) / "tools" / "qxdump"
MEASURE = Path(__file__).resolve().parent / "measure.py"


def qxdump(*args):
    """Exit code, stdout and stderr. Files, not pipes: Wine's helpers would
    hold a pipe open for seconds after the program ends."""
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        code = subprocess.call([str(QXDUMP), *map(str, args)], stdout=out, stderr=err)
        out.seek(0)
        err.seek(0)
        return code, out.read().decode(), err.read().decode()


class Run:
    """One run of a command: exit code, stdout and stderr (bytes), seconds,
    and the largest resident size of its process tree in KiB."""

    def __init__(self, args, cwd=None):
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err, \
                tempfile.NamedTemporaryFile("r") as peak:
            start = time.monotonic()
            self.code = subprocess.call([sys.executable, MEASURE, peak.name, *map(str, args)],
                                        stdin=subprocess.DEVNULL, stdout=out, stderr=err, cwd=cwd)
            self.seconds = time.monotonic() - start
            self.peak_kb = int(peak.read() or 0)
            out.seek(0)
            err.seek(0)
            self.out, self.err = out.read(), err.read()

    def text(self, stream):
        return getattr(self, stream).decode("utf-8", "replace")


def front_end_failed(err):
    """Whether stderr shows the page's or the diff's own fault: a Python
    traceback, or the one line the front end gives in its place."""
    return "Traceback" in err or "internal error" in err


CHECK_FAILED = "qxdump: check failed: "


def check_lines(err):
    """The findings --check names on stderr, one a line."""
    return [line.removeprefix(CHECK_FAILED) for line in err.split("\n")
            if line.startswith(CHECK_FAILED)]


def page_findings(folder):
    """(the findings a page's check section lists, whether it says the check
    passed), or (None, None) when it has no check section."""
    page = (Path(folder) / "index.html").read_text(encoding="utf-8")
    section = re.search(r'<section id="check">(.*?)</section>', page, re.S)
    if not section:
        return None, None
    items = [html.unescape(i) for i in re.findall(r"<li>(.*?)</li>", section.group(1), re.S)]
    return items, "Check passed" in section.group(1)


# Whether the loader has run the faulting thread of these fixtures' DllMain
# by the time the load returns is the machine's timing: a run gives 2 or 1,
# each run on its own (tools/README.md), so no two runs need agree.
TIMED = {"qxdump_fault_thread_crash", "qxdump_fault_thread_crash_now"}


def fixture_modules():
    """The inspector's fixture modules (built with the suite), by name."""
    folder = Path(os.environ["QXDUMP_FIXTURES"])
    return {p.stem: p for p in sorted(folder.glob("*.dll"))}
