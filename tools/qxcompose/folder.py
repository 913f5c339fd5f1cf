"""The composed folder in the build folder: each file written only when its
bytes change (so nothing rebuilds for nothing), and a file the last
composition wrote that this one does not removed. The folder is the
composition's own: one that holds files it did not write is refused."""
import json
import os
from pathlib import Path

from qxcompose.names import shown
from qxcompose.problem import Refused

MANIFEST = ".qxcompose.json"


def _previous(out):
    manifest = out / MANIFEST
    if out.is_symlink() or out.exists() and not out.is_dir():
        raise Refused(f"{shown(out)} is not a folder the build made")
    if not out.exists():
        return set()
    if manifest.is_symlink() or not manifest.is_file():
        if any(out.iterdir()):
            raise Refused(f"{shown(out)} holds files the composition did not write")
        return set()
    try:
        return set(json.loads(manifest.read_text(encoding="utf-8")))
    except (ValueError, TypeError, OSError):
        raise Refused(f"{shown(manifest)} is not the composition's list of its files") from None


def _record(out, names):
    temporary = out / (MANIFEST + ".new")
    temporary.write_text(json.dumps(sorted(names), indent=0), encoding="utf-8")
    os.replace(temporary, out / MANIFEST)


def write(out, files):
    """`files`: {relative path: bytes or the Path of a file to copy}."""
    out = Path(out)
    previous = _previous(out)
    out.mkdir(parents=True, exist_ok=True)
    _record(out, previous | set(files))
    for rel, content in sorted(files.items()):
        data = content.read_bytes() if isinstance(content, Path) else content
        path = out / rel
        for parent in reversed(path.relative_to(out).parents):
            if (out / parent).is_symlink():
                raise Refused(f"{shown(out / parent)} is a link, not a folder the build made")
        path.parent.mkdir(parents=True, exist_ok=True)
        if path.is_file() and not path.is_symlink() and path.read_bytes() == data:
            continue
        temporary = path.with_name(path.name + ".qxcompose-new")
        temporary.write_bytes(data)
        os.replace(temporary, path)
    for rel in sorted(previous - set(files)):
        path = out / rel
        if path.is_file() or path.is_symlink():
            path.unlink()
    _record(out, set(files))
