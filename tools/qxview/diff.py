"""The module diff: what a host would see change between two modules, as
lists of changes in three sections (exports, tables, resources), each change
a dict that the text report, the qxdump-diff/1 document and the diff page
all show. Entry point addresses and the module's path are not compared
(they move with any code change); which names share an entry point is."""
import difflib
import filecmp
import json

from family import RESOURCE_TYPES, number_of
from pictures import changed_pixels, png_chunks
from terminal import shown

SECTIONS = ("exports", "tables", "resources")
# Rows of tables whose counts differ are lined up as diff(1) lines up lines
# up to this many rows (the family's largest table has 34); longer tables,
# which only a hostile module has, pair by position, keeping the time bound.
MOST_ALIGNED_ROWS = 1024


def compare(a, b):
    return {"exports": export_changes(a, b), "tables": table_changes(a, b),
            "resources": resource_changes(a, b)}


def count(changes):
    return sum(len(changes[s]) for s in SECTIONS)


# ---- exports ------------------------------------------------------------
def _exports(module):
    """name -> {"ordinal", "shape", "entry"} over the family names present
    and the other entries of the export directory."""
    named = {e["name"]: e for e in module.exports if e["present"]}
    for o in module.other_exports:
        key = o.get("name") or f"(no name, ordinal {o['ordinal']})"
        named[key] = dict(o, name=key, shape="not a family name")
    return named


def _partners(exports):
    by_entry = {}
    for name, e in exports.items():
        if e.get("entry") is not None:  # a forwarder has none: it shares nothing
            by_entry.setdefault(e["entry"], []).append(name)
    return {name: sorted(n for n in by_entry.get(e.get("entry"), []) if n != name)
            for name, e in exports.items()}


def export_changes(a, b):
    ea, eb = _exports(a), _exports(b)
    pa, pb = _partners(ea), _partners(eb)
    ordinal = lambda n: (ea.get(n) or eb[n])["ordinal"]
    order = sorted(set(ea) | set(eb),
                   key=lambda n: (ordinal(n) is None, ordinal(n) or 0, n not in ea, n))
    # A name gone and another come at the same ordinal: the export was renamed.
    gone = {ea[n]["ordinal"]: n for n in ea if n not in eb and ea[n]["ordinal"] is not None}
    come = {eb[n]["ordinal"]: n for n in eb if n not in ea and eb[n]["ordinal"] is not None}
    renamed = {gone[o]: come[o] for o in gone.keys() & come.keys()}
    pa = {n: sorted(renamed.get(p, p) for p in partners) for n, partners in pa.items()}
    out = []
    for name in order:
        if name in renamed:
            out.append(_changed(name=name, field="name", ordinal=ea[name]["ordinal"],
                                old=name, new=renamed[name]))
        elif name in renamed.values():
            continue
        elif name not in eb:
            out.append({"name": name, "change": "removed",
                        "old": {"ordinal": ea[name]["ordinal"], "shape": ea[name]["shape"]}})
        elif name not in ea:
            out.append({"name": name, "change": "added",
                        "new": {"ordinal": eb[name]["ordinal"], "shape": eb[name]["shape"]}})
        else:
            out += _export(name, ea, eb, pa, pb, a, b)
    return out


def _export(name, ea, eb, pa, pb, a, b):
    """Changes of one export present in both modules."""
    out = []
    for field in ("ordinal", "shape"):
        if ea[name][field] != eb[name][field]:
            out.append(_changed(name=name, field=field, old=ea[name][field], new=eb[name][field]))
    if pa[name] != pb[name]:
        out.append(_changed(name=name, field="sharedWith", old=pa[name], new=pb[name]))
    sa, sb = a.doc["scalars"], b.doc["scalars"]
    if name in sa and name in sb and sa[name] != sb[name]:
        out.append(_changed(name=name, field="value", old=sa[name], new=sb[name]))
    ha, hb = a.doc["bitFieldHelpers"].get(name), b.doc["bitFieldHelpers"].get(name)
    if ha is not None and hb is not None:
        ra = {p["argument"]: p["result"] for p in ha}
        rb = {p["argument"]: p["result"] for p in hb}
        for argument in sorted(set(ra) | set(rb)):
            if ra.get(argument) != rb.get(argument):
                out.append(_changed(name=name, field="result", argument=argument,
                                    old=ra.get(argument), new=rb.get(argument)))
    return out


WHERE = ("name", "table", "type", "id", "row", "oldRow")


def _changed(**fields):
    """A change: where it is, then "change", then what changed."""
    where = {k: fields.pop(k) for k in WHERE if k in fields}
    return {**where, "change": "changed", **fields}


# ---- tables and fixed blocks --------------------------------------------
def table_changes(a, b):
    out = []
    for kind in ("tables", "fixedBlocks"):
        ta, tb = a.doc[kind], b.doc[kind]
        for name in list(ta) + [n for n in tb if n not in ta]:
            if name not in tb:
                out.append({"table": name, "change": "removed"})
            elif name not in ta:
                out.append({"table": name, "change": "added"})
            elif kind == "tables":
                out += _table(name, ta[name], tb[name])
            else:
                out += _block(name, ta[name], tb[name])
    return out


def _table(name, old, new):
    out = []
    for field in ("size", "rowCount", "recordSize", "problem", "fields"):
        if old.get(field) != new.get(field):
            out.append(_changed(table=name, field=field, old=old.get(field), new=new.get(field)))
    fields = [f for f in old["fields"] if f in new["fields"]]
    ra, rb = old["rows"], new["rows"]
    size = old["recordSize"] if old["recordSize"] == new["recordSize"] else 0
    for i, j in _aligned(ra, rb):
        if j is None:
            out.append({"table": name, "change": "removed", "row": i, "old": ra[i]})
        elif i is None:
            out.append({"table": name, "change": "added", "row": j, "new": rb[j]})
        else:
            where = {"table": name, "row": j, **({"oldRow": i} if i != j else {})}
            found = _fields(ra[i], rb[j], fields, **where)
            if not found and size:
                found = _bytes(old["image"][2 * i * size:2 * (i + 1) * size],
                               new["image"][2 * j * size:2 * (j + 1) * size], **where)
            out += found
    return out


def _aligned(old, new):
    """(old row, new row) pairs, None where a row was added or removed. Rows
    pair by position when the counts agree (a host reads row R); otherwise
    as diff(1) lines up lines, so one inserted row is one change."""
    if len(old) == len(new) or max(len(old), len(new)) > MOST_ALIGNED_ROWS:
        common = min(len(old), len(new))
        return ([(r, r) for r in range(common)] + [(r, None) for r in range(common, len(old))]
                + [(None, r) for r in range(common, len(new))])
    keys = lambda rows: [json.dumps(r, sort_keys=True) for r in rows]
    pairs = []
    matcher = difflib.SequenceMatcher(None, keys(old), keys(new), autojunk=False)
    for _, i0, i1, j0, j1 in matcher.get_opcodes():
        common = min(i1 - i0, j1 - j0)
        pairs += [(i0 + k, j0 + k) for k in range(common)]
        pairs += [(i, None) for i in range(i0 + common, i1)]
        pairs += [(None, j) for j in range(j0 + common, j1)]
    return pairs


def _block(name, old, new):
    out = []
    for field in ("size", "result"):
        if old.get(field) != new.get(field):
            out.append(_changed(table=name, field=field, old=old.get(field), new=new.get(field)))
    found = _fields(old["fields"], new["fields"],
                    [f for f in old["fields"] if f in new["fields"]], table=name)
    if not found:
        found = _bytes(old["image"], new["image"], table=name)
    return out + found


def _fields(old, new, fields, **where):
    """Changed fields of one row; an array field element by element."""
    out = []
    for f in fields:
        x, y = old.get(f), new.get(f)
        if isinstance(x, list) and isinstance(y, list) and len(x) == len(y):
            out += [_changed(**where, field=f"{f}[{i}]", old=p, new=q)
                    for i, (p, q) in enumerate(zip(x, y)) if p != q]
        elif x != y:
            out.append(_changed(**where, field=f, old=x, new=y))
    return out


def _unhex(text):
    try:
        return bytes.fromhex(text)
    except ValueError:  # not the hex the schema says: compared as text
        return text.encode("utf-8", "backslashreplace")


def _bytes(old_hex, new_hex, **where):
    """Bytes that differ where no field shows it (text after a NUL)."""
    x, y = _unhex(old_hex), _unhex(new_hex)
    if x == y:
        return []
    first = next((i for i in range(min(len(x), len(y))) if x[i] != y[i]), min(len(x), len(y)))
    return [_changed(**where, field="bytes", offset=first, old=x[first:].hex(" ").upper(),
                     new=y[first:].hex(" ").upper())]


# ---- resources ----------------------------------------------------------
def resource_changes(a, b):
    ra, rb = a.resources, b.resources
    out = []
    for kind, label in RESOURCE_TYPES.items():
        if kind == "version":
            out += _version(ra.get("version"), rb.get("version"))
            continue
        old = {number_of(r): r for r in ra.get(kind, [])}
        new = {number_of(r): r for r in rb.get(kind, [])}
        for number in list(old) + [n for n in new if n not in old]:
            where = {"type": label, "id": number}
            if number not in new:
                out.append(dict(where, change="removed"))
            elif number not in old:
                out.append(dict(where, change="added"))
            else:
                out += _resource(kind, old[number], new[number], a, b, where)
    others_a = {_other_key(r): r for r in ra.get("others", [])}
    others_b = {_other_key(r): r for r in rb.get("others", [])}
    for key in list(others_a) + [k for k in others_b if k not in others_a]:
        where = {"type": key[0], "id": key[1]}
        if key not in others_b:
            out.append(dict(where, change="removed"))
        elif key not in others_a:
            out.append(dict(where, change="added"))
        else:
            old, new = others_a[key], others_b[key]
            out += _stored(old, new, where, _header(old, new, where))
    return out


def _other_key(r):
    kind = r.get("type", r.get("typeName"))
    return (f"type {kind}" if isinstance(kind, int) else str(kind), number_of(r))


COMPARED_APART = {"id", "name", "images", "strings", "type", "typeName", "sha256"}
# What the diff compares of each type, for a resource whose stored bytes
# differ where none of it does (an unused colour-table entry, another RLE4
# encoding of the same pixels, padding).
DECODED = {"RT_BITMAP": "header fields and pixels", "RT_ICON": "header fields and pixels",
           "RT_GROUP_ICON": "header fields and entries",
           "RT_RCDATA": "header fields, PNG chunks and pixels", "RT_STRING": "strings",
           "RT_VERSION": "fields and strings"}


def _header(old, new, where):
    return [_changed(**where, field=f, old=old.get(f), new=new.get(f))
            for f in list(old) + [f for f in new if f not in old]
            if f not in COMPARED_APART and old.get(f) != new.get(f)]


def _stored(old, new, where, out):
    """The changes found, or else the stored bytes' when only they differ."""
    if out or old.get("sha256") == new.get("sha256"):
        return out
    return [_changed(**where, field="sha256", old=old.get("sha256"), new=new.get("sha256"))]


def _resource(kind, old, new, a, b, where):
    out = _header(old, new, where)
    picture_kind = {"bitmaps": "bitmap", "icons": "icon", "rcdata": "rcdata"}.get(kind)
    if picture_kind:
        if kind == "rcdata":
            out += _chunks(a.picture_file("rcdata", where["id"]),
                           b.picture_file("rcdata", where["id"]), where)
        out += _pixels(a, b, picture_kind, where)
    if kind == "iconGroups":
        ia, ib = old["images"], new["images"]
        if [i["id"] for i in ia] != [i["id"] for i in ib]:
            out.append(_changed(**where, field="images", old=[i["id"] for i in ia],
                                new=[i["id"] for i in ib]))
        else:
            for x, y in zip(ia, ib):
                out += [_changed(**where, field=f"image {x['id']} {f}", old=x.get(f), new=y.get(f))
                        for f in x if x.get(f) != y.get(f)]
    if kind == "stringBlocks":
        sa = {s["id"]: s["text"] for s in old["strings"]}
        sb = {s["id"]: s["text"] for s in new["strings"]}
        for sid in sorted(set(sa) | set(sb)):
            if sa.get(sid) != sb.get(sid):
                out.append(_changed(**where, field="string", string=sid,
                                    old=sa.get(sid), new=sb.get(sid)))
    return _stored(old, new, where, out)


def _pixels(a, b, kind, where):
    files = a.picture_file(kind, where["id"]), b.picture_file(kind, where["id"])
    if all(f is not None and f.is_file() for f in files) and filecmp.cmp(*files, shallow=False):
        return []  # the same file: the same pixels, nothing to decode
    old, new = a.picture(kind, where["id"]), b.picture(kind, where["id"])
    if (old is None) != (new is None):
        return [_changed(**where, field="decoded", old=old is not None, new=new is not None)]
    if old is None:
        return []
    found = changed_pixels(old, new)
    if not found or not found[0]:
        return []  # the same, or of another size (the header says so)
    return [_changed(**where, field="pixels", pixels=found[0], box=list(found[1]))]


def _chunks(old_file, new_file, where):
    if not all(f is not None and f.is_file() for f in (old_file, new_file)):
        return []
    ca, cb = png_chunks(old_file.read_bytes()), png_chunks(new_file.read_bytes())
    describe = lambda c: {"type": c[0], "length": c[1], "crc": c[2]} if c else None
    return [_changed(**where, field="chunk", chunk=i, old=describe(x), new=describe(y))
            for i, (x, y) in enumerate(_pad(ca, cb)) if x != y]


def _pad(x, y):
    n = max(len(x), len(y))
    return zip(x + [None] * (n - len(x)), y + [None] * (n - len(y)))


def _version(old, new):
    where = {"type": "RT_VERSION", "id": None}
    if old is None or new is None:
        if old is new:
            return []
        return [dict(where, change="removed" if new is None else "added")]
    out = _header(old, new, where)
    sa, sb = old.get("strings", {}), new.get("strings", {})
    for key in list(sa) + [k for k in sb if k not in sa]:
        if sa.get(key) != sb.get(key):
            out.append(_changed(**where, field="string", string=key,
                                old=sa.get(key), new=sb.get(key)))
    return _stored(old, new, where, out)


# ---- text ---------------------------------------------------------------
def value(v):
    if v is None:
        return "none"
    if isinstance(v, bool):
        return "true" if v else "false"
    if isinstance(v, str):
        return f'"{v}"'  # the inspector's text, its control characters already escaped
    if isinstance(v, list):
        return "[" + ", ".join(value(x) for x in v) + "]"
    if isinstance(v, dict):
        return ", ".join(f"{k} {value(x)}" for k, x in v.items())
    return str(v)


def describe(section, c):
    """One line of the report for one change."""
    old, new = c.get("old"), c.get("new")
    if section == "exports":
        name = c["name"]
        if c["change"] == "removed":
            return f"{name}: removed (ordinal {old['ordinal']}, {old['shape']})"
        if c["change"] == "added":
            return f"{name}: added (ordinal {new['ordinal']}, {new['shape']})"
        if c["field"] == "name":
            return f"{name}: renamed to {value(new)} (ordinal {c['ordinal']})"
        if c["field"] == "sharedWith":
            names = lambda v: ", ".join(v) or "no other name"
            return f"{name}: shares its entry point with {names(old)} -> {names(new)}"
        if c["field"] == "result":
            return f"{name}({c['argument']}): {value(old)} -> {value(new)}"
        return f"{name}: {c['field']} {value(old)} -> {value(new)}"
    if section == "tables":
        where = c["table"] + (f": row {c['row']}" if "row" in c else "")
        if "oldRow" in c:
            where += f" (was row {c['oldRow']})"
        if c["change"] in ("added", "removed"):
            row = c.get("new") if c["change"] == "added" else c.get("old")
            return f"{where} {c['change']}" + (f": {value(row)}" if row else "")
        if c["field"] == "bytes":
            return (f"{where} bytes from offset {c['offset']}: {old} -> {new}")
        return f"{where}{':' if 'row' not in c else ''} field {c['field']}: {value(old)} -> {value(new)}"
    where = c["type"] + (f" {c['id']}" if c.get("id") is not None else "")
    if c["change"] in ("added", "removed"):
        return f"{where}: {c['change']}"
    field = c["field"]
    if field == "pixels":
        x0, y0, x1, y1 = c["box"]
        plural = "s" if c["pixels"] != 1 else ""
        return f"{where}: {c['pixels']} pixel{plural} changed in ({x0}, {y0})-({x1}, {y1})"
    if field == "chunk":
        return f"{where}: chunk {c['chunk']}: {value(old)} -> {value(new)}"
    if field == "string":
        return f"{where}: string {c['string']}: {value(old)} -> {value(new)}"
    if field == "sha256":
        return f"{where}: stored bytes differ ({DECODED.get(c['type'], 'header fields')} the same)"
    return f"{where}: field {field}: {value(old)} -> {value(new)}"


def summary(changes):
    n = count(changes)
    if not n:
        return "same: every export, table and resource that a host sees"
    parts = ", ".join(f"{s} {len(changes[s])}" for s in SECTIONS if changes[s])
    return f"{n} difference{'s' if n > 1 else ''} ({parts})"


def identity(module):
    return f"{shown(module.path)} ({module.size} bytes, sha256 {module.sha256})"


def report(a, b, changes):
    lines = [f"--- {identity(a)}", f"+++ {identity(b)}"]
    for section in SECTIONS:
        if changes[section]:
            lines.append(f"{section}:")
            lines += [f"  {describe(section, c)}" for c in changes[section]]
    lines.append(summary(changes))
    # Whatever a module holds stays on its line and drives no terminal.
    return "".join(shown(line) + "\n" for line in lines)


def document(a, b, changes):
    about = lambda m: {"path": str(m.path), "bytes": m.size, "sha256": m.sha256}
    return {"schema": "qxdump-diff/1", "old": about(a), "new": about(b),
            "same": count(changes) == 0, **{s: changes[s] for s in SECTIONS}}
