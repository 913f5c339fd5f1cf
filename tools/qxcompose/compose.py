"""A model as its folder and its bases compose it: every file of the full
folder at the root of the chain, then each derived folder's files and
changes in turn, as text that remembers its origin where it is source."""
import os
from pathlib import Path

from qxcompose.chain import chain
from qxcompose.header import apply_header_changes, header_changes
from qxcompose.names import shown
from qxcompose.problem import Refused
from qxcompose.resources import apply_resource_changes
from qxcompose.tables import apply_row_changes, row_changes, row_folders
from qxcompose.text import Text, read_text

# The parts of a model a derived folder inherits; its expected/ is its own.
INHERITED = ("include", "tables", "resources")
OWN = ("expected",)
# The files of a derived folder that state changes rather than replace a file.
ROW_CHANGES = "tables/changes.h"
HEADER_CHANGES = "include/changes.h"
RESOURCE_CHANGES = "resources/changes.rc"
CHANGES = (ROW_CHANGES, HEADER_CHANGES, RESOURCE_CHANGES)


def _is_source(rel):
    """Text the composition may edit and marks with #line."""
    part, _, rest = rel.partition("/")
    return (part == "tables" and "/" not in rest and rest.endswith((".h", ".cpp"))
            or part == "include" and "/" not in rest and rest.endswith(".h")
            or part == "resources" and rest.endswith(".rc"))


def files_of(folder, parts):
    """{path relative to the folder: file} of every file below its parts."""
    found = {}
    for part in parts:
        root = folder / part
        if not root.is_dir():
            continue
        for here, dirs, names in os.walk(root):
            dirs.sort()
            for name in sorted(names):
                path = Path(here) / name
                if path.is_file():
                    found[path.relative_to(folder).as_posix()] = path
    return found


def _entry(rel, path):
    return Text.load(path) if _is_source(rel) else path


class Composition:
    def __init__(self, model):
        self.name = model.name
        self.version_line = model.version_line
        self.folders = [model.folder]
        self.files = {rel: _entry(rel, p) for rel, p in files_of(model.folder, INHERITED).items()}
        self.own = files_of(model.folder, OWN)
        for rel in (self.header(), self.script()):
            if rel not in self.files:
                raise Refused(f"model {self.name} ({shown(model.folder)}) has no {rel}")

    def header(self):
        return f"include/{self.name.lower()}.h"

    def script(self):
        return f"resources/{self.name}.rc"

    def derive(self, model):
        """The model as the derived folder `model` changes it."""
        if model.name != self.name:
            header = self.files.pop(self.header())
            if not isinstance(header, Text):
                header = Text.load(header)
            script = self.files.pop(self.script())
            old, self.name = self.name, model.name
            self.files[self.header()] = header.renamed(old, model.name)
            self.files[self.script()] = script
        for rel, path in files_of(model.folder, INHERITED).items():
            if rel not in CHANGES:
                self.files[rel] = _entry(rel, path)
        self.own = files_of(model.folder, OWN)
        folder = model.folder
        if (folder / ROW_CHANGES).is_file():
            path = folder / ROW_CHANGES
            apply_row_changes(self.files, path, row_changes(read_text(path), shown(path)))
        if (folder / HEADER_CHANGES).is_file():
            path = folder / HEADER_CHANGES
            apply_header_changes(self.files[self.header()], self.header(), path,
                                 header_changes(read_text(path), shown(path)))
        if (folder / RESOURCE_CHANGES).is_file():
            apply_resource_changes(self.files, self.script(), folder / RESOURCE_CHANGES)
        if model.version_line:
            self.version_line = model.version_line
        self.folders.append(folder)

    def written(self):
        """{path: bytes} of the composed folder."""
        out = {}
        for rel, entry in self.files.items():
            if isinstance(entry, Text):
                markers = not rel.startswith("include/")
                text = entry.render(markers)
                if rel.startswith("tables/") and rel.endswith(".h"):
                    text += row_folders(entry, rel, self.folders)
                out[rel] = text.encode("utf-8", "surrogateescape")
            else:
                out[rel] = entry
        for rel, path in self.own.items():
            out[rel] = path
        lines = [f"# {self.name} as composed (models/README.md) from:",
                 *(f"#   {shown(f)}" for f in self.folders),
                 "# Written by the build, not to be edited.",
                 f"set(QX_MODEL_NAME {self.name})"]
        if self.version_line:
            lines.append(self.version_line)
        out["model.cmake"] = ("\n".join(lines) + "\n").encode("utf-8", "surrogateescape")
        return out


def compose(folder):
    models = chain(Path(folder))
    if len(models) == 1:
        raise Refused(f"{shown(models[0].folder)} names no base: it is a full model folder")
    composition = Composition(models[0])
    for model in models[1:]:
        composition.derive(model)
    return composition
