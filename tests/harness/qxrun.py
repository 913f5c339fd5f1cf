"""tools/qxdump as every host test runs it, and what the tests read of its
output. Output goes to files, not pipes: Wine's helpers would hold a pipe
open for seconds after the program ends."""
import html
import os
import re
import subprocess
import sys
import tempfile
import time
from os import PathLike
from pathlib import Path
from typing import Any, Iterable, Mapping

HARNESS = Path(__file__).resolve().parent
# The wrapper of the tree these tests are part of.
QXDUMP = HARNESS.parent.parent / "tools" / "qxdump"
MEASURE = HARNESS / "measure.py"


class Run:
    """One run of a command: exit code, stdout and stderr (bytes; with
    merge, stderr is in stdout), seconds, and with measure the largest
    resident size of its process tree in KiB."""

    def __init__(self, args: Iterable[object], env: Mapping[str, str] | None = None,
                 cwd: str | PathLike[str] | None = None, merge: bool = False, measure: bool = False,
                 timeout: float | None = None):
        command = [str(a) for a in args]
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err, \
                tempfile.NamedTemporaryFile("r") as peak:
            if measure:
                command = [sys.executable, str(MEASURE), peak.name, *command]
            start = time.monotonic()
            self.code = subprocess.call(command, stdin=subprocess.DEVNULL, stdout=out,
                                        stderr=subprocess.STDOUT if merge else err,
                                        env=env, cwd=cwd, timeout=timeout)
            self.seconds = time.monotonic() - start
            self.peak_kb = int(peak.read() or 0) if measure else 0
            out.seek(0)
            err.seek(0)
            self.out, self.err = out.read(), err.read()

    def text(self, stream: str, errors: str = "replace") -> str:
        return getattr(self, stream).decode("utf-8", errors)


def cores() -> int:
    """The processors this test may run on (its affinity, which taskset
    narrows): as many inspector runs at a time keep them busy."""
    return len(os.sched_getaffinity(0))


def run(*args: object, errors: str = "strict", **options: Any) -> tuple[int, str, str]:
    """Exit code, stdout and stderr as text, of any command. Output that is
    not UTF-8 fails the test, unless errors says how to take it
    ("surrogateescape": such bytes come through as lone surrogates, for the
    checks to name). Options as Run's."""
    done = Run(args, **options)
    return done.code, done.text("out", errors), done.text("err", errors)


def qxdump(*args: object, **options: Any) -> tuple[int, str, str]:
    """Exit code, stdout and stderr of one run of the inspector."""
    return run(QXDUMP, *args, **options)


def measured(*args: object, **options: Any) -> Run:
    """One run of the inspector, as a Run with its peak size measured."""
    return Run([QXDUMP, *args], measure=True, **options)


def front_end_failed(err: str) -> bool:
    """Whether stderr shows the page's or the diff's own fault: a Python
    traceback, or the one line the front end gives in its place."""
    return "Traceback" in err or "internal error" in err


CHECK_FAILED = "qxdump: check failed: "


def check_lines(err: str) -> list[str]:
    """The findings --check names on stderr, one a line."""
    return [line.removeprefix(CHECK_FAILED) for line in err.split("\n")
            if line.startswith(CHECK_FAILED)]


def page_findings(folder: str | PathLike[str]) -> tuple[list[str], bool] | tuple[None, None]:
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


def fixture_modules() -> dict[str, Path]:
    """The inspector's fixture modules (built with the suite), by name."""
    folder = Path(os.environ["QXDUMP_FIXTURES"])
    return {p.stem: p for p in sorted(folder.glob("*.dll"))}
