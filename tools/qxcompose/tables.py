"""The tables of a model's tables/*.h and the rows a derived folder's
tables/changes.h gives them. A table is an array or block defined in
namespace model with a braced initializer (its rows are the items of that
initializer), or a macro list such as QX_MODEL_SCALARS (its rows are the
X(...) items)."""
import re
from dataclasses import dataclass

from qxcompose import scan
from qxcompose.names import shown, tag
from qxcompose.problem import Refused

MACRO_LIST = re.compile(r"#\s*define\s+([A-Za-z_]\w*)\(\s*([A-Za-z_]\w*)\s*\)")


@dataclass
class Table:
    name: str
    rows: list  # (start, end) offsets of each row in the file's text
    array: bool  # an array of namespace model (a row check may name its rows)
    macro: bool = False  # a macro list: a row is one line of the macro


def _macro_list(token, where):
    m = MACRO_LIST.match(token.text)
    if not m:
        return None
    body = token.text[m.end():]
    toks = scan.tokens(body, where)
    rows = []
    for i, t in enumerate(toks):
        if (t.kind == "ident" and t.text == m.group(2) and i + 1 < len(toks)
                and toks[i + 1].text == "("):
            close = scan.matching(toks, i + 1, where, body)
            base = token.start + m.end()
            rows.append((base + t.start, base + toks[close].end))
    return Table(m.group(1), rows, False, True) if rows else None


def tables_of(source, where):
    """Every table the text defines, in order."""
    toks = scan.tokens(source, where)
    found = []
    scopes = []  # "model" for namespace model, None for any other brace
    i = 0
    while i < len(toks):
        t = toks[i]
        if t.kind == "directive":
            table = _macro_list(t, where)
            if table:
                found.append(table)
        elif t.kind == "ident" and t.text == "namespace":
            j = i + 1
            while j < len(toks) and toks[j].text != "{" and toks[j].text != ";":
                j += 1
            if j < len(toks) and toks[j].text == "{":
                named = "".join(x.text for x in toks[i + 1:j])
                scopes.append("model" if named == "model" else None)
            i = j + 1
            continue
        elif t.text == "{" and t.kind == "punct":
            scopes.append(None)
        elif t.text == "}" and t.kind == "punct":
            if scopes:
                scopes.pop()
        elif t.kind == "ident" and scopes == ["model"]:
            j = i + 1
            array = j < len(toks) and toks[j].text == "["
            if array:
                j = scan.matching(toks, j, where, source) + 1
            if (j + 1 < len(toks) and toks[j].text == "=" and toks[j + 1].text == "{"
                    and (i == 0 or toks[i - 1].text not in (".", "->", "::"))):
                close = scan.matching(toks, j + 1, where, source)
                rows = [(toks[a].start, toks[b].end) for a, b in scan.items(toks, j + 1, close)]
                found.append(Table(t.text, rows, array))
                i = close + 1
                continue
        i += 1
    return found


@dataclass
class RowChange:
    table: str
    row: int
    text: str  # the new row, its comments blanked
    line: int


def row_changes(source, where):
    """The statements TABLE[ROW] = ROW; of a tables/changes.h."""
    toks = scan.tokens(source, where)
    changes = []
    i = 0
    while i < len(toks):
        at = scan.line_of(source, toks[i].start)
        shape = [t.text for t in toks[i:i + 5]]
        kinds = [t.kind for t in toks[i:i + 5]]
        if (len(shape) < 5 or kinds[0] != "ident" or shape[1] != "[" or kinds[2] != "number"
                or not shape[2].isdigit() or shape[3] != "]" or shape[4] != "="):
            raise Refused(f"{where}:{at}: expected TABLE[ROW] = ROW; (ROW a decimal "
                          f"number), found '{toks[i].text[:40]}'")
        j = i + 5
        depth = 0
        while j < len(toks) and not (depth == 0 and toks[j].text == ";"):
            if toks[j].kind == "directive":
                raise Refused(f"{where}:{scan.line_of(source, toks[j].start)}: "
                              "a preprocessor line inside a row")
            if toks[j].text in scan.OPENING:
                depth += 1
            elif toks[j].text in scan.CLOSING:
                depth -= 1
            j += 1
        if j >= len(toks) or j == i + 5:
            raise Refused(f"{where}:{at}: {shape[0]}[{shape[2]}] = has no row ending in ';'")
        first, last = toks[i + 5], toks[j - 1]
        text = scan.without_comments(source[first.start:last.end])
        changes.append(RowChange(shape[0], int(shape[2]), text,
                                 scan.line_of(source, first.start)))
        i = j + 1
    return changes


def apply_row_changes(files, path, changes):
    """Each change given to the row it names in `files`' tables/*.h (Texts
    by folder path), the row's lines then coming from `path`."""
    where = shown(path)
    seen = set()
    for c in changes:
        if (c.table, c.row) in seen:
            raise Refused(f"{where}:{c.line}: {c.table}[{c.row}] is changed twice")
        seen.add((c.table, c.row))
    defined: dict[str, list[tuple[str, Table]]] = {}
    for rel, text in _table_files(files):
        for table in tables_of(text.source(), rel):
            defined.setdefault(table.name, []).append((rel, table))
    edits: dict[str, list] = {}
    for c in changes:
        places = defined.get(c.table, [])
        if not places:
            raise Refused(f"{where}:{c.line}: the base has no table {c.table} "
                          "(an array of namespace model, or a macro list, in tables/*.h)")
        if len(places) > 1:
            raise Refused(f"{where}:{c.line}: {c.table} is defined in "
                          + " and ".join(rel for rel, _ in places))
        rel, table = places[0]
        if c.row >= len(table.rows):
            raise Refused(f"{where}:{c.line}: {c.table} has {len(table.rows)} rows "
                          f"(0 to {len(table.rows) - 1}): no row {c.row} to change "
                          "(a table of another length is a file of its own)")
        text = " ".join(c.text.split()) if table.macro else c.text
        edits.setdefault(rel, []).append((table.rows[c.row], text, c.line))
    for rel, changes_here in edits.items():
        for (start, end), text, line in sorted(changes_here, key=lambda e: -e[0][0]):
            files[rel].replace(start, end, text, (str(path), line))


def _table_files(files):
    return [(rel, text) for rel, text in sorted(files.items())
            if rel.startswith("tables/") and rel.endswith(".h") and rel.count("/") == 1
            and hasattr(text, "replace")]


def row_folders(text, rel, folders):
    """C++ that tells the row checks which folder each row of the file's
    arrays comes from (qx::row_folder, frame/table_checks.h)."""
    def folder_of(offset):
        origin = text.origin_at(offset)
        if origin is None:
            return None
        for folder in reversed(folders):
            if origin[0].startswith(str(folder) + "/"):
                return folder
        return None

    lines = []
    named = set()
    for table in tables_of(text.source(), rel):
        if not table.array or not table.rows:
            continue
        of_rows = [folder_of(start) for start, _ in table.rows]
        known = [f for f in of_rows if f is not None]
        if not known:
            continue
        most = max(set(known), key=known.count)
        named.update(known)
        lines.append(f"template <int Row> struct row_folder<model::{table.name}, Row> "
                     f"{{ using type = folder::{tag(most)}; }};")
        for row, folder in enumerate(of_rows):
            if folder is not None and folder != most:
                lines.append(f"template <> struct row_folder<model::{table.name}, {row}> "
                             f"{{ using type = folder::{tag(folder)}; }};")
    if not lines:
        return ""
    tags = [f"struct {tag(f)};" for f in folders if f in named]
    return "\n".join(["", "// The folder each row of these tables comes from, which a failing "
                      "row check names.", "namespace qx {", "namespace folder {", *tags,
                      "} // namespace folder", *lines, "} // namespace qx", ""])
