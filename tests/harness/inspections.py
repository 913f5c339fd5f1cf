"""Runs of the inspector that the checks of one test share: each distinct
command runs once, however many checks read it, and runs go side by side,
each mostly waiting on Wine's and the sandbox's start-up. FOLDER in a
command stands for a folder of that run's own, not yet made (for
--export, --html, --source)."""
import os
import tempfile
import threading
from concurrent.futures import Future, ThreadPoolExecutor
from contextlib import contextmanager
from pathlib import Path

import qxrun

FOLDER = "FOLDER"
# The one inspection that gives the --json document and the --export
# pictures (tools/README.md: the same document as --json alone).
DOCUMENT = ("--json", "--export", FOLDER)
# Processes at once: twice the processors this test may use, as a run
# waits about as much as it computes, and at least 8, as some runs mostly
# sleep (the slow-calls fixture's).
SIDE_BY_SIDE = max(8, min(16, 2 * len(os.sched_getaffinity(0))))
_turns = threading.BoundedSemaphore(SIDE_BY_SIDE)


@contextmanager
def in_turn():
    """Holds one of the SIDE_BY_SIDE places for a process of the test's."""
    with _turns:
        yield


def each(function, items):
    """function(item) for every item on threads of their own, the results
    in order (each process started still waits for its turn)."""
    items = list(items)
    with ThreadPoolExecutor(max(1, len(items))) as pool:
        return list(pool.map(function, items))


def command(*args, **options):
    """One run of its own (a working folder or an environment of its own),
    as qxrun.qxdump gives it; bytes that are not UTF-8 come through as lone
    surrogates, for the checks to name."""
    with in_turn():
        return qxrun.qxdump(*args, errors="surrogateescape", **options)


class Inspection:
    """One run: exit code, stdout and stderr as text (bytes that are not
    UTF-8 as lone surrogates), the same as bytes (raw), and the folder that
    FOLDER stood for (None without one). Unpacks as (code, out, err)."""

    def __init__(self, done, folder):
        self.code = done.code
        self.raw = (done.out, done.err)
        self.out, self.err = (b.decode("utf-8", "surrogateescape") for b in self.raw)
        self.folder = folder

    def __iter__(self):
        return iter((self.code, self.out, self.err))


class Inspections:
    """The runs of one test, and the modules they are made from, each made
    once; removed with the context."""

    def __init__(self):
        self._scratch = tempfile.TemporaryDirectory(prefix="qxdump-runs-")
        self._done: dict[tuple, Future] = {}
        self._lock = threading.Lock()

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self._scratch.cleanup()

    def _once(self, key, make):
        """make()'s result, made by the first thread that asks for key;
        the others wait for it."""
        with self._lock:
            first = key not in self._done
            if first:
                self._done[key] = Future()
            future = self._done[key]
        if first:
            try:
                future.set_result(make())
            except BaseException as error:
                future.set_exception(error)
        return future.result()

    def _folder(self):
        return Path(tempfile.mkdtemp(dir=self._scratch.name))

    def module(self, make, dll):
        """The module make(folder, dll) gives, made once in a folder of its
        own."""
        return self._once(("module", make), lambda: make(self._folder(), dll))

    def run(self, module, *args, attempt=1):
        """tools/qxdump ARGS MODULE; attempt > 1 is a further run of the
        same command."""
        def inspect():
            folder = self._folder() / "out" if FOLDER in args else None
            command = [folder if a == FOLDER else a for a in args]
            with in_turn():
                return Inspection(qxrun.Run([qxrun.QXDUMP, *command, module]), folder)
        return self._once(("run", str(module), tuple(map(str, args)), attempt), inspect)

    def document(self, module, *options):
        """The run of DOCUMENT (options before it)."""
        return self.run(module, *options, *DOCUMENT)

    def all(self, commands):
        """run(module, *args) of each (module, *args), side by side."""
        return each(lambda c: self.run(*c), commands)
