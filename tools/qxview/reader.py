"""A module as the inspector reads it: its qxdump/1 document (findings
included) and its pictures as exported PNG files; from the file itself only
its size and hash."""
import hashlib
import json
import subprocess
import tempfile
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

from PIL import Image

QXDUMP = Path(__file__).resolve().parent.parent / "qxdump"


class Unusable(Exception):
    """The inspector refused the module; the message is its own."""


class NotRun(Exception):
    """Wine could not run the inspector (its wrapper's exit status 3)."""


def run_qxdump(args, timeout=None):
    """Exit code, stdout and stderr of one inspector run. Files, not pipes:
    Wine's helpers would hold a pipe open for seconds after it ends."""
    if timeout is not None:
        args = ["--timeout", timeout, *args]
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        code = subprocess.call([str(QXDUMP), *map(str, args)], stdout=out, stderr=err)
        out.seek(0)
        err.seek(0)
        return (code, out.read().decode("utf-8", "replace"),
                err.read().decode("utf-8", "replace"))


def refusal(path, err):
    """The inspector's reasons, after the path as the user gave it."""
    reasons = []
    for line in err.splitlines():
        line = line.removeprefix("qxdump: ").strip()
        head, _, rest = line.partition(": ")
        reasons.append(rest if rest and head.replace("\\", "/").endswith(Path(path).name) else line)
    return f"{path}: " + ("; ".join(r for r in reasons if r) or "the inspector could not read it")


class Module:
    """Everything the page and the diff know about one module."""

    def __init__(self, path, folder, timeout=None):
        self.path = Path(path)
        self.folder = Path(folder)
        if not self.path.exists():
            raise Unusable(f"{path}: no such file")
        if not self.path.is_file():
            raise Unusable(f"{path}: {'a folder' if self.path.is_dir() else 'not a regular file'}, "
                           "not a DLL")
        data = self.path.read_bytes()
        self.size, self.sha256 = len(data), hashlib.sha256(data).hexdigest()
        self.folder.mkdir(parents=True, exist_ok=True)
        with ThreadPoolExecutor(2) as pool:
            dump = pool.submit(run_qxdump, ["--json", "--", self.path], timeout)
            export = pool.submit(run_qxdump, ["--export", self.folder, "--", self.path],
                                 timeout)
            code, out, err = dump.result()
            export.result()  # a picture it could not write is missing from index.json
        if code == 3:
            raise NotRun(err.strip())
        if code == 2 or not out.strip():
            raise Unusable(refusal(path, err))
        self.doc = json.loads(out)
        index_file = self.folder / "index.json"
        self.index = (json.loads(index_file.read_text()) if index_file.is_file()
                      else {"files": [], "iconGroups": []})
        self.files = {(f["kind"], f["id"]): f for f in self.index["files"]}
        doc = self.doc
        self.findings, self.other_exports = doc["findings"], doc["otherExports"]
        self.tables, self.blocks, self.resources = (doc["tables"], doc["fixedBlocks"],
                                                    doc["resources"])
        # The 28 family names in the family's order, present or not, each
        # with the ordinal the module exports it at (None: not listed).
        self.exports = doc["exports"]

    def picture_file(self, kind, number):
        entry = self.files.get((kind, number))
        return self.folder / entry["file"] if entry else None

    def picture(self, kind, number):
        """The exported picture as RGBA, or None when it was not exported."""
        path = self.picture_file(kind, number)
        if path is None or not path.is_file():
            return None
        with Image.open(path) as image:
            return image.convert("RGBA")


def read_both(old, new, scratch, timeout=None):
    """Both modules at once (each inspector run is mostly Wine starting)."""
    scratch = Path(scratch)
    with ThreadPoolExecutor(2) as pool:
        jobs = [pool.submit(Module, p, scratch / name, timeout)
                for p, name in ((old, "old"), (new, "new"))]
        errors = []
        modules = []
        for job in jobs:
            try:
                modules.append(job.result())
            except Unusable as e:
                errors.append(str(e))
        if errors:
            raise Unusable("; ".join(errors))
        return modules
