"""A model folder's source files from what the inspector read of a module:
its public header (sizes and export list), its tables, its scalars and
bit-fields. Where the folder states each table, and each record's fields,
is the document's (its family). Whatever the module did not give is
written as a placeholder that cannot be built, and said so."""
import re

from qxsource import bitfield
from qxsource import records
from qxview.document import JsonObject
from qxview.terminal import shown

# The headers of tables/, in the folder's order, with what each holds.
FILES = {
    "model_constants": "The scalar getters and bit-field helpers, by entry point.",
    "ink_colors": "Colour-code pairs, ink labels, colour notification and per-ink bits.",
    "cartridges": "The cartridge tables.",
    "ink_reports": "Ink condition numbers, error and warning reports.",
    "status_road": "The status road: status codes, status information, printer pictures.",
    "monitor_settings": "The monitor settings.",
    "fixed_blocks": "The two fixed blocks, copied whole.",
}
SHAPES = {"scalar getter": "SCALAR", "bit-field helper": "BITFIELD",
          "sized-table getter": "SIZED", "fixed-copy getter": "FIXED"}
# The kinds of finding (the document's codes) that the frame's own
# compile-time checks name when the folder is built.
# The macro lists of tables/model_constants.h.
SCALARS, BIT_FIELDS = "QX_MODEL_SCALARS", "QX_MODEL_BIT_FIELDS"
FRAME_CHECKED = frozenset({"table-size-mismatch", "status-code-unkeyed",
                           "picture-class-unresolved", "bitmap-setting-missing"})


class Refused(Exception):
    """No model folder can state this module (the message says why)."""


def c_string(text: str) -> str:
    out = []
    for ch in text:
        if ch in '"\\':
            out.append("\\" + ch)
        elif ord(ch) < 32 or ord(ch) == 127:
            out.append(f"\\x{ord(ch):02x}")
        elif 0xD800 <= ord(ch) <= 0xDFFF:
            out.append(f"\\\\u{ord(ch):04X}")  # no encoding writes it: named instead
        else:
            out.append(ch)
    return '"' + "".join(out) + '"'


def value_text(field: records.Field, value: records.Value) -> str:
    if isinstance(value, int):
        return f"0x{value:016X}ull" if field.ctype == "uint64_t" else str(value)
    if field.ctype == "uint16_t":  # UTF-16 text, as the inspector shows it
        items = [f"u'{chr(v)}'" if 32 < v < 127 and chr(v) not in "'\\" else str(v)
                 for v in value]
    elif field.ctype == "uint8_t":
        items = [f"0x{v:02X}" if v else "0" for v in value]
    else:
        items = [str(v) for v in value]
    return "{" + ", ".join(items) + "}"


def row_text(fields, row):
    """One record as an initializer, as the table's file states it."""
    return "{" + ", ".join(value_text(f, v) for f, v in zip(fields, row)) + "}"


def _rows_text(fields, rows, terminator):
    """terminator: the row the inspector found to be the table's terminator, or None."""
    cells = [row_text(fields, row) + "," for row in rows]
    width = max(map(len, cells), default=0)
    digits = len(str(max(len(rows) - 1, 0)))
    lines = ["    // " + " ".join(f"{f.name}[{f.count}]" if f.count else f.name for f in fields)]
    for r, cell in enumerate(cells):
        mark = " terminator" if r == terminator else ""
        lines.append(f"    {cell.ljust(width)} // {str(r).rjust(digits)}{mark}")
    return lines


class Model:
    """The source of one module, from its qxdump-source/1 document."""

    def __init__(self, name: str, facts: JsonObject):
        self.name = name
        self.doc = facts["inspection"]
        self.helpers = facts["helpers"]
        self.family = self.doc["family"]
        # (code, text): the module's findings, then the import's own (no code)
        self.found: list[tuple[str | None, str]] = list(zip(self.doc["findingCodes"],
                                                            self.doc["findings"]))
        self.placeholders: list[str] = []
        self.sizes: dict[str, tuple[int, int]] = {}  # size stem -> (N, C)
        # As the files state them, for a derived folder's single rows:
        # getter -> each row's initializer (tables read) or member's (blocks),
        # and macro list -> {entry point: its X(...) item}.
        self.rows: dict[str, list[str]] = {}
        self.members: dict[str, list[str]] = {}
        self.items: dict[str, dict[str, str]] = {}

    @property
    def findings(self) -> list[str]:
        return [text for _, text in self.found]

    def note(self, text: str) -> None:
        if text not in self.findings:
            self.found.append((None, text))

    # -- exports ---------------------------------------------------------
    def entries(self) -> dict[str, str]:
        """{name: the name whose entry point it shares (itself if none)}:
        the first of the family's names at the entry, as the inspector
        names those that share it."""
        exports = self.doc["exports"]
        order = {e["name"]: i for i, e in enumerate(exports)}
        shared = {}
        for e in exports:
            names = [e["name"], *(n for n in e["sharedWith"] if n in order)]
            owner = exports[min(order[n] for n in names)]
            if owner["shape"] != e["shape"]:
                raise Refused(f"{owner['name']} ({owner['shape']}) and {e['name']} "
                              f"({e['shape']}) share one entry point: no model can state that")
            shared[e["name"]] = owner["name"]
        return shared

    def header(self) -> str:
        guard = re.sub(r"\W", "_", self.name.upper()) + "_H"
        lines = [f"/* {self.name}: the public header a host of this model includes: the",
                 " * size (N) and row count (C) of every sized table, and the exports, named",
                 f" * {self.name}_*. */",
                 f"#ifndef {guard}", f"#define {guard}", "", '#include "qx_family.h"', ""]
        for stem in (t["sizeStem"] for t in self.family["tables"]):
            n, c = self.sizes[stem]
            lines += [f"#define {self.name}_{stem}_ROWS {c}", f"#define {self.name}_{stem}_SIZE {n}"]
        shares = self.entries()
        width = max(len(e["name"]) for e in self.doc["exports"]) + 1
        lines += ["", "/* Exports: ordinal, name, the export whose entry point it shares (its",
                  " * own name if none), shape. */",
                  f"#define {self.name}_EXPORT_COUNT QX_FAMILY_EXPORT_COUNT",
                  f"#define {self.name}_EXPORTS(X) \\"]
        items = []
        for number, e in enumerate(self.doc["exports"], 1):
            items.append(f"    X({number},".ljust(10) + f"{(e['name'] + ',').ljust(width)} "
                         f"{(shares[e['name']] + ',').ljust(width)} {SHAPES[e['shape']]})")
        lines += [item + " \\" for item in items[:-1]] + [items[-1]]
        lines += ["", "/* The unprefixed names are this model's unless another model's header is",
                  " * in the same file (see qx_family.h). */",
                  "#if defined(QX_MODEL) || defined(QX_MODELS_SHARED)", "#define QX_MODELS_SHARED",
                  "#else", f"#define QX_MODEL {self.name}", "#endif",
                  '#include "qx_family.h"', "", "#endif", ""]
        return "\n".join(lines)

    # -- tables ----------------------------------------------------------
    def _table(self, placed: JsonObject) -> tuple[list[str], tuple[int, int]]:
        """The table's lines, and its N and C (a placeholder's where it was not read)."""
        getter, array, record = placed["getter"], placed["array"], placed["record"]
        fields = records.fields(placed["fields"])
        t = self.doc["tables"][getter]
        data = bytes.fromhex(t["image"])
        rows = records.rows(fields, data)
        if not rows:
            # Not read: one zero row, and the finding stops the build.
            self.placeholders.append(getter)
            rows = [[[0] * f.count if f.count else 0 for f in fields]]
            size = (records.record_size(fields), 1)
            note = [f"// {getter}: not read from the module ({shown(t['problem'] or 'no rows')}); "
                    "a placeholder row"]
        else:
            size = (t["size"], t["rowCount"])
            note = [f"// {getter}" + ("" if t["terminatorRow"] is not None else
                                      ": no terminator row")]
            self.rows[getter] = [row_text(fields, row) for row in rows]
        lines = note + [f"constexpr {record} {array}[] = {{",
                        *_rows_text(fields, rows, t["terminatorRow"]), "};", ""]
        return lines, size

    def _block(self, placed: JsonObject) -> list[str]:
        getter, variable, record = placed["getter"], placed["variable"], placed["record"]
        fields = records.fields(placed["fields"])
        b = self.doc["fixedBlocks"][getter]
        data = bytes.fromhex(b["image"])
        if len(data) != records.record_size(fields):
            self.placeholders.append(getter)
            data = bytes(records.record_size(fields))
            note = f"// {getter}: not read from the module; a placeholder block"
        else:
            note = f"// {getter}"
        (values,) = records.rows(fields, data)
        members = [value_text(f, v) for f, v in zip(fields, values)]
        self.members[getter] = members
        inner = ", ".join(members)
        return [note, f"constexpr {record} {variable} = {{{inner}}};", ""]

    def _scalars_and_fields(self):
        shares = self.entries()
        # In the order of their code in the module, so that the rebuilt
        # module lays its code out alike.
        own = sorted((e for e in self.doc["exports"] if shares[e["name"]] == e["name"]),
                     key=lambda e: (e["entry"] is None, int(e["entry"] or "0", 16)))
        scalars = [(e["name"], self.doc["scalars"].get(e["name"])) for e in own
                   if e["shape"] == "scalar getter"]
        values = [v for _, v in scalars]
        lines = ["// X(entry, value, held): a value that two entry points give is held in a",
                 "// read-only variable of each (VARIABLE), as QX_TBL07 holds its two equal",
                 "// values; every other value is CONSTANT.",
                 f"#define {SCALARS}(X) \\"]
        items = []
        for name, value in scalars:
            if value is None:
                self.placeholders.append(name)
                value = 0
            held = "VARIABLE" if values.count(value) > 1 else "CONSTANT"
            items.append(f"    X({name}, {value}, {held})")
            self.items.setdefault(SCALARS, {})[name] = items[-1].strip()
        lines += [i + " \\" for i in items[:-1]] + items[-1:]
        lines += ["", "// X(entry, shift, width): the helper returns (value >> shift) & "
                  "((1 << width) - 1).", f"#define {BIT_FIELDS}(X) \\"]
        items = []
        for e in own:
            if e["shape"] != "bit-field helper":
                continue
            probes = self.helpers.get(e["name"], {"problem": "not probed", "probes": []})
            if probes["problem"] is not None or e["entry"] is None:
                self.placeholders.append(e["name"])
                shift, width = 0, 4
            else:
                try:
                    shift, width = bitfield.derive(e["name"], probes["probes"])
                except bitfield.NotBitField as failure:
                    raise Refused(f"{failure}; a model states a helper only as a bit-field")
            items.append(f"    X({e['name']}, {shift}, {width})")
            self.items.setdefault(BIT_FIELDS, {})[e["name"]] = items[-1].strip()
        lines += [i + " \\" for i in items[:-1]] + items[-1:]
        return lines

    def stoppers(self) -> str | None:
        """tables/findings.cpp: a static_assert for each finding that the
        frame's own checks do not name (None: there is none)."""
        lines = [f"static_assert(false, {c_string('imported module: ' + finding)});"
                 for code, finding in self.found if code not in FRAME_CHECKED]
        if not lines:
            return None
        return "\n".join(["// The module this folder was imported from had these findings. Each "
                          "stops", "// the build until the source is repaired; then delete this "
                          "file.", "", *lines, ""])

    def files(self) -> dict[str, str]:
        """{path: text} of every source file of the folder but the resources."""
        by_file: dict[str, list[str]] = {name: [] for name in FILES}
        for placed in self.family["tables"]:
            lines, size = self._table(placed)
            by_file[placed["file"]] += lines
            self.sizes[placed["sizeStem"]] = size
        for other in self.doc["otherExports"]:
            what = (f"{other['name']} (ordinal {other['ordinal']})" if other["name"] is not None
                    else f"ordinal {other['ordinal']} (no name)")
            self.note(f"{what} is exported beyond the family's 28 names: a model folder "
                      "cannot state it")
        imports = self.doc["imports"]
        if imports:
            more = self.doc["importsMore"]
            listed = ", ".join(shown(dll) for dll in imports)
            listed += f" and {more} more" if more else ""
            self.note(f"the module imports from {listed}: a model folder states no imports, "
                      "and the module built from it imports nothing")
        for placed in self.family["blocks"]:
            by_file[placed["file"]] += self._block(placed)
        constants = self._scalars_and_fields()
        if self.placeholders and not self.findings:
            self.note("not read from the module: " + ", ".join(self.placeholders))
        files = {}
        for name, comment in FILES.items():
            if name == "model_constants":
                files[f"tables/{name}.h"] = "\n".join(
                    [f"// {comment}", "#pragma once", "", *constants, ""])
            else:
                body = by_file[name]
                files[f"tables/{name}.h"] = "\n".join(
                    [f"// {comment}", "#pragma once", "", '#include "model.h"', "",
                     "namespace model {", "", *body,
                     "} // namespace model", ""])
        stoppers = self.stoppers()
        if stoppers:
            files["tables/findings.cpp"] = stoppers
        files[f"include/{self.name.lower()}.h"] = self.header()
        files["model.cmake"] = f"set(QX_MODEL_NAME {self.name})\n"
        return files
