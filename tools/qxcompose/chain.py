"""A model folder's model.cmake, read as text as the Makefile reads it,
and the chain of bases a derived folder stands on, down to a full folder."""
import os
import re
from dataclasses import dataclass
from pathlib import Path

from qxcompose.names import shown
from qxcompose.problem import Refused
from qxcompose.text import read_text

# A derived folder is at most this many derivations from its full folder.
MOST_DERIVED = 8

NAME = re.compile(r"^set\(QX_MODEL_NAME ([A-Za-z0-9_]+)\)$")
VERSION = re.compile(r"^set\(QX_MODEL_VERSION .*\)$")
BASE = re.compile(r'^set\(QX_MODEL_BASE (?:"([^"]+)"|([^\s")]+))\)$')


@dataclass
class ModelFile:
    folder: Path
    name: str
    version_line: str | None  # as written, for the composed model.cmake
    base: Path | None


def _lines(folder, pattern):
    return [m for m in (pattern.match(line) for line in
                        read_text(folder / "model.cmake").split("\n")) if m]


def read_model(folder):
    folder = Path(os.path.abspath(folder))
    if not (folder / "model.cmake").is_file():
        raise Refused(f"{shown(folder)} is no model folder: it has no model.cmake")
    names = _lines(folder, NAME)
    if len(names) != 1:
        raise Refused(f"{shown(folder)}/model.cmake: no one line set(QX_MODEL_NAME NAME) "
                      "names the model (letters, digits and _ only)")
    versions = _lines(folder, VERSION)
    if len(versions) > 1:
        raise Refused(f"{shown(folder)}/model.cmake: more than one line sets QX_MODEL_VERSION")
    bases = _lines(folder, BASE)
    stated = [line for line in read_text(folder / "model.cmake").split("\n")
              if line.startswith("set(QX_MODEL_BASE")]
    if len(stated) > 1 or len(stated) != len(bases):
        raise Refused(f"{shown(folder)}/model.cmake: no one line set(QX_MODEL_BASE FOLDER) "
                      "names the base (a path relative to the folder, in quotes if it "
                      "holds a space)")
    base = None
    if bases:
        written = bases[0].group(1) or bases[0].group(2)
        base = Path(os.path.normpath(folder / written))
    return ModelFile(folder, names[0].group(1), versions[0].group(0) if versions else None, base)


def chain(folder):
    """The folders from the full one up to `folder`, each with its
    model.cmake; refuses a loop and a chain longer than MOST_DERIVED."""
    models = [read_model(folder)]
    while models[-1].base is not None:
        base = models[-1].base
        if not base.is_dir():
            raise Refused(f"{shown(models[-1].folder)}/model.cmake names the base "
                          f"{shown(base)}, which is no folder")
        seen = [os.path.realpath(m.folder) for m in models]
        if os.path.realpath(base) in seen:
            loop = models[seen.index(os.path.realpath(base)):] + [models[seen.index(os.path.realpath(base))]]
            raise Refused("the bases loop: " + " -> ".join(shown(m.folder) for m in loop))
        if len(models) > MOST_DERIVED:
            raise Refused(f"{shown(folder)} is more than {MOST_DERIVED} derivations from a full "
                          "folder: " + " -> ".join(shown(m.folder) for m in models) + " -> ...")
        models.append(read_model(base))
    return list(reversed(models))
