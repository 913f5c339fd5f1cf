"""A derived model folder (models/README.md) of a module, from the module
diff of its base's module and the module: the rows, header lines and
resources the diff names, each as a derived folder states a change; a file
of its own where a table changes length or the exports share their entry
points otherwise; and for what no derived folder states, the reason (the
import is then whole). The folder is composed over its base and its script
compiled before it is written: every resource must come back byte for byte."""
import os
import re
from pathlib import Path

from qxcompose.problem import Refused as NotComposed
from qxsource import windres
from qxsource.composed import Base
from qxsource.derived_rc import Key, Statements
from qxsource.model import BIT_FIELDS, SCALARS, SHAPES, Model, Refused
from qxsource.rcscript import Resource
from qxsource.whole import Whole
from qxview import diff
from qxview.terminal import shown

# Changes of a table as a whole, which single rows do not state: its file
# is then the folder's own.
TABLE_FIELDS = {"size", "rowCount", "recordSize", "problem", "fields", "result"}
SIZE_FIELDS = {"size", "rowCount"}
# Changes of an export that the export list's shape makes.
SHAPE_FIELDS = {"name", "ordinal", "shape", "results"}
CONSTANTS = "tables/model_constants.h"
ROW_CHANGES, HEADER_CHANGES, RESOURCE_CHANGES = (
    "tables/changes.h", "include/changes.h", "resources/changes.rc")
# A version the release names: the major number, a point, two digits.
MOST_MINOR = 99


def base_line(base: Path, folder: str) -> str:
    """model.cmake's line naming `base` relative to the folder made at
    `folder` (in quotes where it holds a space or a parenthesis)."""
    relative = os.path.relpath(base, os.path.abspath(folder))
    if '"' in relative or any(not c.isprintable() for c in relative):
        raise Refused(f"the base's path from the folder, {shown(relative)}, holds a quote or a "
                      "control character, which model.cmake cannot name; nothing was written")
    if re.search(r"[\s()]", relative):
        relative = f'"{relative}"'
    return f"set(QX_MODEL_BASE {relative})"


def release_version(changes, doc) -> str | None:
    """The release's version, where the version block's FILEVERSION (in the
    module's qxdump/1 document `doc`) differs from the base's: its major
    number and minor one, as model.cmake states it."""
    if not any(c["type"] == "RT_VERSION" and c.get("field") == "fileVersion"
               for c in changes["resources"]):
        return None
    said = (doc["resources"].get("version") or {}).get("fileVersion")
    numbers = said.split(".") if isinstance(said, str) else []
    if len(numbers) != 4 or not all(n.isdigit() for n in numbers) or int(numbers[1]) > MOST_MINOR:
        return None
    return f"{int(numbers[0])}.{int(numbers[1]):02d}"


class Changes:
    """The derived folder's rows, header lines and files of its own, for
    the diff's changes of tables and exports."""

    def __init__(self, changes, model: Model, model_files: dict[str, str], base: Base):
        self.model, self.model_files, self.base = model, model_files, base
        self.rows: list[str] = []
        self.header: list[str] = []
        self.files: dict[str, str] = {}
        self._tables(changes["tables"])
        self._exports(changes["exports"])

    def _own(self, rel):
        self.files[rel] = self.model_files[rel]

    def _tables(self, changes):
        placed = {p["getter"]: p for kind in ("tables", "blocks") for p in self.model.family[kind]}
        rows: dict[str, set[int]] = {}
        own: set[str] = set()
        resized = set(self.model.placeholders)
        for c in changes:
            p = placed.get(c["table"])
            if p is None or ("row" not in c and c["change"] != "changed"):
                raise Whole(f"{diff.describe('tables', c)} (a derived folder states the "
                            "family's tables alone)")
            if c.get("field") in SIZE_FIELDS and "row" not in c:
                resized.add(c["table"])
            if (c["change"] != "changed" or c.get("field") in TABLE_FIELDS
                    or c["table"] in self.model.placeholders):
                own.add(p["file"])
            elif c["table"] in self.model.members:
                # A block's rows are its members: the field's, or every one.
                names = [f["name"] for f in p["fields"]]
                field = c["field"].partition("[")[0]
                rows.setdefault(c["table"], set()).update(
                    [names.index(field)] if field in names else range(len(names)))
            else:
                rows.setdefault(c["table"], set()).add(c["row"])
        for getter, p in placed.items():
            if getter in rows and p["file"] not in own:
                texts = self.model.members.get(getter) or self.model.rows[getter]
                array = p.get("array") or p["variable"]
                self.rows += [f"{array}[{n}] = {texts[n]};" for n in sorted(rows[getter])]
        for file in sorted(own):
            self._own(f"tables/{file}.h")
        self._sizes([p for p in self.model.family["tables"] if p["getter"] in resized])

    def _sizes(self, resized):
        """The size lines of the tables that changed length, and of those
        the base's header defines by them (they would follow them)."""
        name = self.model.name
        defines = self.base.defines(name)
        macros = lambda p: [f"{name}_{p['sizeStem']}_{what}" for what in ("ROWS", "SIZE")]
        stated = list(resized)
        while True:
            written = {m for p in stated for m in macros(p)}
            more = [p for p in self.model.family["tables"] if p not in stated and any(
                set(re.findall(r"\w+", defines.get(m, ""))) & written for m in macros(p))]
            if not more:
                break
            stated += more
        for p in self.model.family["tables"]:
            if p in stated:
                n, c = self.model.sizes[p["sizeStem"]]
                rows, size = macros(p)
                self.header += [f"#define {rows} {c}", f"#define {size} {n}"]

    def _exports(self, changes):
        scalars, helpers, shared = set(), set(), False
        for c in changes:
            if c["change"] != "changed" or c["field"] in SHAPE_FIELDS:
                raise Whole("the export list differs from the base's in its shape, which a "
                            f"derived folder keeps: {diff.describe('exports', c)}")
            if c["field"] == "sharedWith":
                shared = True
            elif c["field"] == "value":
                scalars.add(c["name"])
            elif c["field"] == "result":
                helpers.add(c["name"])
        entries = self.model.entries()
        rows = []
        for macro, names in ((SCALARS, scalars), (BIT_FIELDS, helpers)):
            listed = self.base.list_entries(macro)
            items = self.model.items.get(macro, {})
            found = {entries[n] for n in names}
            if not found <= set(listed) & set(items):
                shared = True  # the base's entry points are not the module's
                continue
            rows += [f"{macro}[{listed.index(entry)}] = {items[entry]};"
                     for entry in sorted(found, key=listed.index)]
        if not shared:
            self.rows += rows
            return
        # Entry points shared otherwise: the lists whole, and each export
        # line whose entry point is not the base's.
        self._own(CONSTANTS)
        stated = self.base.export_entries(self.model.name)
        for number, e in enumerate(self.model.doc["exports"], 1):
            entry = entries[e["name"]]
            if stated.get(number) != entry:
                self.header.append(f"X({number}, {e['name']}, {entry}, {SHAPES[e['shape']]})")


def _model_cmake(base: str, name: str, version: str | None) -> str:
    return "\n".join(["# A derived model (models/README.md): what it changes against its base,",
                      "# imported by tools/qxdump --source --base; the rest is the base's.",
                      base, f"set(QX_MODEL_NAME {name})",
                      *([f"set(QX_MODEL_VERSION {version})"] if version else []), ""])


def _commented(lines: list[str], what: str) -> str | None:
    return "\n".join([f"// {what}", *lines, ""]) if lines else None


def _written(folder: Path, files: dict[str, str | bytes]) -> None:
    for rel, data in files.items():
        path = folder / rel
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(data if isinstance(data, bytes) else data.encode("utf-8"))


class Folder:
    """The derived folder of a module over `base`, checked over it."""

    def __init__(self, changes, model: Model, model_files: dict[str, str], base: Base,
                 resources: list[Resource], renamed: set[Key], version: str | None):
        self.changes, self.base, self.resources = changes, base, resources
        self.name = model.name
        self.source = Changes(changes, model, model_files, base)
        self.statements = Statements(changes["resources"], resources, renamed, set(base.files),
                                     model.name)
        self.version = version
        self.stoppers = model_files.get("tables/findings.cpp")

    def files(self, base: str, raw: set[Key]) -> dict[str, str | bytes]:
        """{path: text or bytes} of the folder, its base named by `base`."""
        name = self.name
        files: dict[str, str | bytes] = {"model.cmake": _model_cmake(base, name, self.version)}
        texts = {ROW_CHANGES: _commented(self.source.rows,
                                         f"The rows {name} changes in its base's tables"),
                 HEADER_CHANGES: _commented(self.source.header,
                                            f"The lines {name} changes in its base's header")}
        files.update({rel: text for rel, text in texts.items() if text is not None})
        files.update(self.source.files)
        if self.stoppers is not None:
            files["tables/findings.cpp"] = self.stoppers
        if self.statements.stated():
            script, named = self.statements.text(raw)
            files[RESOURCE_CHANGES] = script
            files.update({f"resources/{rel}": data for rel, data in named.items()})
        return files

    def checked(self, base: str, scratch: Path) -> dict[str, str | bytes]:
        """The folder, once composed over its base it gives every resource
        of the module back (raises Whole, saying why not). A resource whose
        own lines do not is stated as its stored bytes."""
        raw: set[Key] = set()
        stated = {r.key() for r in self.statements.stated()}
        for attempt in range(2):
            candidate = scratch / f"derived{attempt}"
            folder_line = f'set(QX_MODEL_BASE "{self.base.folder}")'
            _written(candidate, self.files(folder_line, raw))
            try:
                script, composed = self.base.over(candidate)
            except NotComposed as e:
                if attempt == 0 and stated:
                    raw = stated
                    continue
                raise Whole("it does not compose over its base: "
                            + str(e).replace(str(candidate), "the folder")) from None
            wrong = self._wrong(script, composed, scratch / f"composed{attempt}")
            if not wrong:
                return self.files(base, raw)
            if attempt == 0 and set(wrong) <= stated:
                raw |= set(wrong)
                continue
            raise Whole(f"{wrong[next(iter(wrong))]}: composed over its base, the resource "
                        "compiler does not give its bytes back")
        raise AssertionError("unreachable: the second attempt returns or raises")

    def _wrong(self, script, composed, folder: Path) -> dict[Key, str]:
        """{key: what} of each resource the composed script does not give back."""
        _written(folder, {rel: data.read_bytes() if isinstance(data, Path) else data
                          for rel, data in composed.items() if rel.startswith("resources/")})
        compiled = windres.compile_script(folder / script, folder / "resources")
        if isinstance(compiled, str):
            raise Whole(f"composed over its base, its script is refused by the resource "
                        f"compiler: {shown(compiled)}")
        mine = {r.key(): r for r in self.resources}
        extra = [key for key in compiled if key not in mine]
        if extra:
            kind, name, language = extra[0]
            raise Whole(f"composed over its base, the folder gives a resource that the module has "
                        f"not, or that was not read from it (type {shown(kind)}, name "
                        f"{shown(name)}, language {language}): a derived folder removes nothing")
        return {key: r.shown() for key, r in mine.items() if compiled.get(key) != r.data}
