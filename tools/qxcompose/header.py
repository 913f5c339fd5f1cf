"""The lines a derived folder's include/changes.h gives its public header:
a size (#define NAME VALUE) or an export line (X(ORDINAL, NAME, ENTRY,
SHAPE)), each replacing the header's line of that name or ordinal."""
import re
from dataclasses import dataclass

from qxcompose import scan
from qxcompose.names import shown
from qxcompose.problem import Refused

DEFINE = re.compile(r"#\s*define\s+([A-Za-z_]\w*)\s+\S.*")
EXPORT = re.compile(r"X\(\s*(\d+)\s*,\s*\w+\s*,\s*\w+\s*,\s*\w+\s*\)")


@dataclass
class HeaderChange:
    kind: str  # "define" or "export"
    key: str  # the macro's name, or the export's ordinal
    text: str
    line: int


def header_changes(source, where):
    changes = []
    for number, line in enumerate(scan.without_comments(source).split("\n"), 1):
        text = line.strip()
        if not text:
            continue
        if text.endswith("\\"):
            raise Refused(f"{where}:{number}: a change is one line, not continued")
        define = DEFINE.fullmatch(text)
        export = EXPORT.fullmatch(text)
        if define:
            changes.append(HeaderChange("define", define.group(1), text, number))
        elif export:
            changes.append(HeaderChange("export", export.group(1), text, number))
        else:
            raise Refused(f"{where}:{number}: expected #define NAME VALUE or "
                          f"X(ORDINAL, NAME, ENTRY, SHAPE), found '{text[:60]}'")
    seen = set()
    for c in changes:
        if (c.kind, c.key) in seen:
            raise Refused(f"{where}:{c.line}: {c.key} is changed twice")
        seen.add((c.kind, c.key))
    return changes


def apply_header_changes(header, header_rel, path, changes):
    where = shown(path)
    for c in changes:
        if c.kind == "define":
            pattern = re.compile(r"\s*#\s*define\s+" + re.escape(c.key) + r"(?=\s|$)")
            found = [i for i, line in enumerate(header.lines) if pattern.match(line)]
            what = f"#define {c.key}"
        else:
            pattern = re.compile(r"X\(\s*" + c.key + r"\s*,[^)]*\)")
            found = [i for i, line in enumerate(header.lines) if pattern.search(line)]
            what = f"an export line X({c.key}, ...)"
        if len(found) != 1:
            raise Refused(f"{where}:{c.line}: the header {header_rel} has "
                          + ("no " if not found else f"{len(found)} lines of ") + what)
        i = found[0]
        line = header.lines[i]
        if c.kind == "define":
            if line.rstrip().endswith("\\"):
                raise Refused(f"{where}:{c.line}: {what} of {header_rel} is continued "
                              "over lines: change the header as a file of its own")
            header.replace_line(i, c.text, (str(path), c.line))
        else:
            m = pattern.search(line)
            assert m is not None  # the line was found by it
            header.replace_line(i, line[:m.start()] + c.text + line[m.end():],
                                (str(path), c.line))
