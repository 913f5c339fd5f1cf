"""A module as the inspector reads it: its qxdump/1 document (findings
included) and its pictures as exported PNG files; from the file itself only
its size and hash. Whatever the inspector hands back is checked before use:
a document off its schema, a run that ends without one, a picture larger
than the inspector decodes are each named, never followed."""
import hashlib
import struct
import subprocess
import tempfile
from concurrent.futures import ThreadPoolExecutor
from os import PathLike
from pathlib import Path
from typing import Sequence

from PIL import Image

from qxview.document import Broken, JsonObject, export_index, qxdump_document
from qxview.pictures import PNG_SIGNATURE
from qxview.terminal import shown

QXDUMP = Path(__file__).resolve().parent.parent / "qxdump"
PNG_HEAD = struct.Struct(">8sI4sII")  # signature, IHDR length and type, width, height
# A path as the user gave it (a str from the command line) or as made here.
PathArg = str | PathLike[str]
# An inspector option's number of seconds, as given on the command line or as a number.
Seconds = str | int | float | None
# A picture of the module: (its resource kind, "bitmap", "icon" or "rcdata"; its number).
PictureKey = tuple[str, int]


class Unusable(Exception):
    """The inspector refused the module, or failed on it: no verdict (exit 2)."""


class NotRun(Exception):
    """Wine could not run the inspector (its wrapper's exit status 3)."""

    def __init__(self, err: str):
        super().__init__("\n".join(f"qxdump: {line}" for line in reasons(err)))


def run_qxdump(args: Sequence[object], timeout: Seconds = None,
               budget: Seconds = None) -> tuple[int, bytes, str]:
    """Exit code, stdout (bytes) and stderr of one inspector run. Files, not
    pipes: Wine's helpers would hold a pipe open for seconds after it ends."""
    if budget is not None:
        args = ["--budget", budget, *args]
    if timeout is not None:
        args = ["--timeout", timeout, *args]
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        code = subprocess.call([str(QXDUMP), *map(str, args)], stdout=out, stderr=err)
        out.seek(0)
        err.seek(0)
        return code, out.read(), err.read().decode("utf-8", "replace")


def reasons(err: str) -> list[str]:
    """The inspector's messages, one line each, escaped for the terminal."""
    lines = [shown(line.removeprefix("qxdump: ").strip()) for line in err.split("\n")]
    return [line for line in lines if line and not line.startswith("finding: ")]


def refusal(path: PathArg, err: str) -> str:
    """The inspector's reasons, after the path as the user gave it."""
    name = shown(Path(path).name)
    said = []
    for line in reasons(err):
        head, _, rest = line.partition(": ")
        # The path as echoed (a character of it escaped), or as Windows names it.
        ours = head == shown(path) or head.replace("\\", "/").endswith(name)
        said.append(rest if rest and ours else line)
    return f"{shown(path)}: " + ("; ".join(said) or "the inspector could not read it")


def failure(path: PathArg, mode: str, code: int, err: str, why: str | None = None) -> str:
    """An inspector run that ended without what it owes: which, and why."""
    said = reasons(err)
    return (f"{shown(path)}: the inspector's {mode} "
            + (why if why else f"ended with exit status {code}")
            + (f" ({said[-1]})" if said else ""))


def file_facts(path: PathArg) -> tuple[int, str]:
    """Size and SHA-256, read a piece at a time (a module may be any size)."""
    digest, size = hashlib.sha256(), 0
    with open(path, "rb") as f:
        while piece := f.read(1 << 20):
            digest.update(piece)
            size += len(piece)
    return size, digest.hexdigest()


class Module:
    """Everything the page and the diff know about one module."""

    def __init__(self, path: PathArg, folder: PathArg, timeout: Seconds = None,
                 budget: Seconds = None):
        self.path = Path(path)
        self.folder = Path(folder)
        if not self.path.exists():
            raise Unusable(f"{shown(path)}: no such file")
        if not self.path.is_file():
            raise Unusable(f"{shown(path)}: {'a folder' if self.path.is_dir() else 'not a regular file'}, "
                           "not a DLL")
        self.folder.mkdir(parents=True, exist_ok=True)
        # One inspection: the document on stdout, the pictures in the folder.
        mode = "--json --export"
        code, out, err = run_qxdump(["--json", "--export", self.folder, "--", self.path], timeout,
                                    budget)
        if code == 3:
            raise NotRun(err)
        if code == 2:
            raise Unusable(refusal(path, err))
        # Read once the inspector takes the module: it refuses a file too
        # large to be one before reading it whole.
        self.size, self.sha256 = file_facts(self.path)
        if code not in (0, 1):
            raise Unusable(failure(path, mode, code, err))
        try:
            self.doc: JsonObject = qxdump_document(out.decode("utf-8"))
        except UnicodeDecodeError as e:
            raise Unusable(failure(path, mode, code, "",
                                   f"document is not UTF-8 (byte {e.start})")) from None
        except Broken as e:
            raise Unusable(failure(path, mode, code, err, str(e).removeprefix(
                "the inspector's --json "))) from None
        index_file = self.folder / "index.json"
        try:
            self.index = export_index(index_file.read_text(encoding="utf-8")
                                      if index_file.is_file() else "")
        except (Broken, UnicodeDecodeError) as e:
            raise Unusable(failure(path, mode, code, err,
                                   f"gave no usable index.json ({e})")) from None
        self.files: dict[PictureKey, JsonObject] = {(f["kind"], f["id"]): f
                                                    for f in self.index["files"]}
        doc = self.doc
        self.findings, self.other_exports = doc["findings"], doc["otherExports"]
        self.tables, self.blocks, self.resources = (doc["tables"], doc["fixedBlocks"],
                                                    doc["resources"])
        # The 28 family names in the family's order, present or not, each
        # with the ordinal the module exports it at (None: not listed).
        self.exports: list[JsonObject] = doc["exports"]
        # The inspector decodes and exports no picture of more pixels than
        # its document states: neither does this side, whatever a file
        # claims, and Pillow's own guard (one for the process) is the same.
        self.picture_pixels: int = doc["limits"]["picturePixels"]
        Image.MAX_IMAGE_PIXELS = self.picture_pixels
        # why an exported picture was not decoded here
        self.undecoded: dict[PictureKey, str] = {}

    def picture_file(self, kind: str, number: int) -> Path | None:
        entry = self.files.get((kind, number))
        return self.folder / entry["file"] if entry else None

    def picture(self, kind: str, number: int) -> Image.Image | None:
        """The exported picture as RGBA, or None when it was not exported or
        cannot be decoded (the reason kept in self.undecoded)."""
        path = self.picture_file(kind, number)
        if path is None:
            return None
        why = self.undecodable(path)
        if why is None:
            try:
                # Loaded in place: an RGBA picture is not copied again.
                image = Image.open(path)
                image.load()
                return image if image.mode == "RGBA" else image.convert("RGBA")
            except (OSError, ValueError, SyntaxError, EOFError, Image.DecompressionBombError) as e:
                why = f"the exported PNG file does not decode ({shown(e)})"
        self.undecoded[kind, number] = why
        return None

    def undecodable(self, path: Path) -> str | None:
        """Why an exported PNG file is not to be decoded, from its header
        alone, or None."""
        if not path.is_file():
            return "the file the inspector lists is not there"
        with open(path, "rb") as f:
            head = f.read(PNG_HEAD.size)
        if len(head) < PNG_HEAD.size:
            return "the exported file is no PNG file"
        signature, _, kind, width, height = PNG_HEAD.unpack(head)
        if signature != PNG_SIGNATURE or kind != b"IHDR":
            return "the exported file is no PNG file"
        if width * height > self.picture_pixels:  # worded as the inspector words its finding
            return f"{width}x{height} pixels, over the limit of {self.picture_pixels} pixels to decode"
        return None


def read_each(jobs: Sequence[tuple[PathArg, PathArg]], workers: int, timeout: Seconds = None,
              budget: Seconds = None) -> list[Module | Unusable]:
    """Each (module, folder for its pictures) read, `workers` at a time (an
    inspector run is mostly Wine starting): its Module, or why it cannot be
    used. Wine not running stops them all (NotRun); so does an interrupt,
    and no run waiting its turn starts then."""
    pool = ThreadPoolExecutor(workers)
    try:
        runs = [pool.submit(Module, path, folder, timeout, budget) for path, folder in jobs]
        outcomes: list[Module | Unusable] = []
        not_run = None
        for run in runs:
            try:
                outcomes.append(run.result())
            except Unusable as e:
                outcomes.append(e)
            except NotRun as e:
                not_run = e
        if not_run:
            raise not_run
        return outcomes
    finally:
        pool.shutdown(cancel_futures=True)


def read_both(old: PathArg, new: PathArg, scratch: PathArg, timeout: Seconds = None,
              budget: Seconds = None) -> list[Module]:
    """Both modules at once, or why either cannot be used (both named)."""
    scratch = Path(scratch)
    outcomes = read_each([(old, scratch / "old"), (new, scratch / "new")], 2, timeout, budget)
    errors = [str(e) for e in outcomes if isinstance(e, Unusable)]
    if errors:
        raise Unusable("; ".join(errors))
    return [m for m in outcomes if isinstance(m, Module)]
