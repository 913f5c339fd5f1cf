"""The module diff: what a host would see change between two modules, as
lists of changes in three sections (exports, tables, resources), each change
a dict that the text report, the qxdump-diff/1 document and the diff page
all show, and beside them the status roads those changes alter, as the
inspector followed them in each module. Entry point addresses and the module's path are not compared
(they move with any code change); which names share an entry point is."""
import difflib
import filecmp
import json

from qxview.family import RESOURCE_TYPES, number_of
from qxview.pictures import changed_pixels, rgba
from qxview.roads import MOST_ROWS, worded_road
from qxview.terminal import shown

SECTIONS = ("exports", "tables", "resources")
# The report's order: a road follows the tables it runs through. The roads
# count apart: they change only when tables or resources do, so they leave
# the verdict to those.
REPORTED = ("exports", "tables", "roads", "resources")
# Rows of tables whose counts differ are lined up as diff(1) lines up lines
# up to this many rows (the family's largest table has 34); longer tables,
# which only a hostile module has, pair by position, keeping the time bound.
MOST_ALIGNED_ROWS = 1024


def compare(a, b):
    """The changes a host would see, by section, and apart from them what
    differs in the files themselves (headers, sections), which no host sees.
    A renamed getter's table or fixed block changes with the rename: it is
    listed under the rename, not in the tables."""
    renamed = _renames(_exports(a), _exports(b))
    carried = set(renamed) | set(renamed.values())
    return {"exports": export_changes(a, b, renamed), "tables": table_changes(a, b, carried),
            "resources": resource_changes(a, b), "file": file_changes(a, b),
            **road_changes(a, b)}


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
    """name -> the other names at its entry point, as the inspector found them."""
    return {name: sorted(e["sharedWith"]) for name, e in exports.items()}


def _renames(ea, eb):
    """old name -> new name for each export renamed: a name gone and another
    come at its ordinal, or else, failing that, at its entry point (the only
    one of each there), when the ordinals were renumbered too."""
    gone = [n for n in ea if n not in eb]
    come = [n for n in eb if n not in ea]
    at_ordinal = {eb[n]["ordinal"]: n for n in come if eb[n]["ordinal"] is not None}
    renamed = {n: at_ordinal[ea[n]["ordinal"]] for n in gone
               if ea[n]["ordinal"] is not None and ea[n]["ordinal"] in at_ordinal}

    def by_entry(exports, names, taken):
        at: dict[str, list[str]] = {}
        for n in names:
            if n not in taken and exports[n].get("entry") is not None:
                at.setdefault(exports[n]["entry"], []).append(n)
        return at
    old_at = by_entry(ea, gone, renamed)
    new_at = by_entry(eb, come, set(renamed.values()))
    for entry, names in old_at.items():
        if len(names) == 1 and len(new_at.get(entry, [])) == 1:
            renamed[names[0]] = new_at[entry][0]
    return renamed


def export_changes(a, b, renamed):
    """renamed: old name -> new name, as _renames finds them."""
    ea, eb = _exports(a), _exports(b)
    pa = {n: sorted(renamed.get(p, p) for p in partners) for n, partners in _partners(ea).items()}
    pb = _partners(eb)
    ordinal = lambda n: (ea.get(n) or eb[n])["ordinal"]
    order = sorted(set(ea) | set(eb),
                   key=lambda n: (ordinal(n) is None, ordinal(n) or 0, n not in ea, n))
    out = []
    for name in order:
        if name in renamed:
            # One change: what the new name no longer (or now) gives is listed
            # under it, the table or fixed block either name's getter gives included.
            consequences = [{k: v for k, v in c.items() if k != "change"}
                            for c in _export(name, renamed[name], ea, eb, pa, pb, a, b)]
            consequences += [c for n in dict.fromkeys((name, renamed[name]))
                             for c in getter_table_changes(a, b, n)]
            out.append(_changed(name=name, field="name", ordinal=ea[name]["ordinal"], old=name,
                                new=renamed[name], consequences=consequences))
        elif name in renamed.values():
            continue
        elif name not in eb:
            out.append({"name": name, "change": "removed",
                        "old": {"ordinal": ea[name]["ordinal"], "shape": ea[name]["shape"]}})
        elif name not in ea:
            out.append({"name": name, "change": "added",
                        "new": {"ordinal": eb[name]["ordinal"], "shape": eb[name]["shape"]}})
        else:
            out += [dict(name=name, **c) for c in _export(name, name, ea, eb, pa, pb, a, b)]
    return out


def _export(old_name, new_name, ea, eb, pa, pb, a, b):
    """What differs between the export old_name of OLD and new_name of NEW
    (one name, or the two names of a rename), without the name."""
    x, y = ea[old_name], eb[new_name]
    out = [{"change": "changed", "field": f, "old": x[f], "new": y[f]}
           for f in ("ordinal", "shape") if x[f] != y[f]]
    if pa[old_name] != pb[new_name]:
        out.append({"change": "changed", "field": "sharedWith", "old": pa[old_name],
                    "new": pb[new_name]})
    sa, sb = a.doc["scalars"], b.doc["scalars"]
    if (old_name in sa or new_name in sb) and sa.get(old_name) != sb.get(new_name):
        out.append({"change": "changed", "field": "value", "old": sa.get(old_name),
                    "new": sb.get(new_name)})
    ha, hb = a.doc["bitFieldHelpers"].get(old_name), b.doc["bitFieldHelpers"].get(new_name)
    if ha is not None and hb is not None:
        ra = {p["argument"]: p["result"] for p in ha}
        rb = {p["argument"]: p["result"] for p in hb}
        for argument in sorted(set(ra) | set(rb)):
            if ra.get(argument) != rb.get(argument):
                out.append({"change": "changed", "field": "result", "argument": argument,
                            "old": ra.get(argument), "new": rb.get(argument)})
    elif ha is not None or hb is not None:
        # A bit-field helper under one name only: its answers, against none.
        answers = lambda h: [p["result"] for p in h] if h is not None else None
        out.append({"change": "changed", "field": "results", "old": answers(ha),
                    "new": answers(hb)})
    return out


WHERE = ("name", "table", "type", "id", "groups", "row", "oldRow", "key")


def _changed(**fields):
    """A change: where it is, then "change", then what changed."""
    where = {k: fields.pop(k) for k in WHERE if k in fields}
    return {**where, "change": "changed", **fields}


# ---- tables and fixed blocks --------------------------------------------
TABLE_KINDS = ("tables", "fixedBlocks")


def table_changes(a, b, carried):
    """The changes of every table and fixed block but those of the getters
    named in carried (a rename lists them)."""
    out = []
    for kind in TABLE_KINDS:
        ta, tb = a.doc[kind], b.doc[kind]
        out += [c for name in list(ta) + [n for n in tb if n not in ta] if name not in carried
                for c in _getter_table(kind, name, ta, tb)]
    return out


def getter_table_changes(a, b, name):
    """The changes of the table or fixed block the getter `name` gives, if it is one's."""
    return [c for kind in TABLE_KINDS if name in a.doc[kind] or name in b.doc[kind]
            for c in _getter_table(kind, name, a.doc[kind], b.doc[kind])]


def _getter_table(kind, name, ta, tb):
    if name not in tb:
        return [{"table": name, "change": "removed"}]
    if name not in ta:
        return [{"table": name, "change": "added"}]
    return _table(name, ta[name], tb[name]) if kind == "tables" else _block(name, ta[name], tb[name])


def _key(table, row):
    """The fields that tell which row it is (the inspector names them for
    each table of the family), with the row's values: context for a change."""
    names = table["keyFields"]
    return {"key": {f: row[f] for f in names if f in row}} if names else {}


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
            where = {"table": name, "row": j, **({"oldRow": i} if i != j else {}),
                     **_key(new, rb[j])}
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
    pairs: list[tuple[int | None, int | None]] = []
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
    # One side may have no bytes from there on (a copy that gave nothing):
    # its text is then empty, and the report says "none".
    return [_changed(**where, field="bytes", offset=first, old=x[first:].hex(" ").upper(),
                     new=y[first:].hex(" ").upper())]


# ---- status roads -------------------------------------------------------
ROAD_FIELDS = ("problem", "bitmapsUnchecked", "arrowBackdrop", "keyedNotYielded")


def road_changes(a, b):
    """The roads that differ: the fields of the roads as a whole, then each
    status whose road differs, by code; at most MOST_ROWS statuses listed
    (as the page shows), the rest counted in "roadsNotShown"."""
    ra, rb = a.doc["roads"], b.doc["roads"]
    out = [{"change": "changed", "field": f, "old": ra[f], "new": rb[f]}
           for f in ROAD_FIELDS if ra[f] != rb[f]]
    old = {s["statusCode"]: s for s in ra["statuses"]}
    new = {s["statusCode"]: s for s in rb["statuses"]}
    statuses = []
    for code in sorted(set(old) | set(new)):
        x, y = old.get(code), new.get(code)
        if x == y:
            continue
        change = "added" if x is None else "removed" if y is None else "changed"
        statuses.append({"statusCode": code, "change": change,
                         **({"old": x} if x is not None else {}),
                         **({"new": y} if y is not None else {})})
    return {"roads": out + statuses[:MOST_ROWS], "roadsNotShown": max(0, len(statuses) - MOST_ROWS)}


def _rows(rows):
    return ", ".join(str(r) for r in rows)


def _road_text(road, other):
    """A status's road as the page words it, with the rows it runs through
    where they differ from the other side's (else nothing would tell two
    roads apart that differ only in them)."""
    parts = []
    rows = road["statusCodeRows"]
    if rows != (other or {}).get("statusCodeRows", rows):
        parts.append(f"yielded by status code rows {_rows(rows)}" if rows
                     else "yielded by no status code row")
    steps = road["statusInfoRows"]
    keyed = [s["row"] for s in steps]
    if other is not None and keyed != [s["row"] for s in other["statusInfoRows"]]:
        parts.append(f"keys status information rows {_rows(keyed)}" if keyed
                     else "keys no status information row")
    parts += [line for line, _ in worded_road(steps)] or ["no status information row keys it"]
    return "; ".join(parts)


def _road(c):
    old, new = c.get("old"), c.get("new")
    if c["change"] != "changed":
        return f"status {c['statusCode']} {c['change']}: {_road_text(new or old, None)}"
    x, y = _road_text(old, new), _road_text(new, old)
    if x == y:  # what else the document holds of them: its own steps
        x, y = value(old["statusInfoRows"]), value(new["statusInfoRows"])
    return f"status {c['statusCode']}: {x}  =>  {y}"


ROAD_WORDS = {"problem": "why the roads cannot be followed",
              "bitmapsUnchecked": "why no bitmap can be checked",
              "arrowBackdrop": "the arrows' backdrop",
              "keyedNotYielded": "status information keys no status code row yields"}


def _road_field(c):
    old, new = c.get("old"), c.get("new")
    if c["field"] == "arrowBackdrop":
        shown_as = lambda v: "none" if v is None else f"bitmap {v}"
    elif c["field"] == "keyedNotYielded":
        shown_as = lambda v: _rows(v) if isinstance(v, list) and v else "none"
    else:
        shown_as = value
    return f"{ROAD_WORDS[c['field']]}: {shown_as(old)} -> {shown_as(new)}"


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
            where = {"type": label, "id": number, **_groups(kind, new.get(number) or old[number])}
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


def _groups(kind, resource):
    """The icon groups that list an icon image, which name it for a reader."""
    groups = resource.get("groups") if kind == "icons" else None
    return {"groups": groups} if isinstance(groups, list) else {}


def _other_key(r):
    kind = r.get("type", r.get("typeName"))
    return (f"type {kind}" if isinstance(kind, int) else str(kind), number_of(r))


COMPARED_APART = {"id", "name", "images", "strings", "chunks", "type", "typeName", "sha256"}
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
            out += _chunks(old.get("chunks", []), new.get("chunks", []), where)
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
    count, box, samples = found
    return [_changed(**where, field="pixels", pixels=count, box=list(box),
                     samples=[{"x": x, "y": y, "old": rgba(p), "new": rgba(q)}
                              for x, y, p, q in samples])]


def _chunks(old, new, where):
    """A PNG's chunks as the inspector lists them, compared one by one."""
    return [_changed(**where, field="chunk", chunk=i, old=x, new=y)
            for i, (x, y) in enumerate(_pad(old, new)) if x != y]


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


# ---- the files ----------------------------------------------------------
FILE_FIELDS = ("timeDateStamp", "checkSum")
SECTION_FIELDS = ("name", "virtualSize", "rawSize", "characteristics", "sha256")


def file_changes(a, b):
    """What differs in the two files where no host looks: the size, header
    fields, each section's table entry and the hash of its bytes (sections
    pair by position); or, when none of that does, that other bytes do."""
    out = []
    if a.size != b.size:
        out.append({"change": "changed", "field": "bytes", "old": a.size, "new": b.size})
    fa, fb = a.doc["file"], b.doc["file"]
    if fa is not None and fb is not None:
        out += [{"change": "changed", "field": f, "old": fa[f], "new": fb[f]}
                for f in FILE_FIELDS if fa[f] != fb[f]]
        for i, (x, y) in enumerate(_pad(fa["sections"], fb["sections"]), 1):
            where = {"section": i, "name": (y or x)["name"]}
            if x is None or y is None:
                out.append(dict(where, change="added" if x is None else "removed"))
                continue
            out += [dict(where, change="changed", field=f, old=x[f], new=y[f])
                    for f in SECTION_FIELDS if x[f] != y[f]]
    if a.sha256 != b.sha256 and not out:
        out.append({"change": "changed", "field": "sha256", "old": a.sha256, "new": b.sha256})
    return out


def describe_file(c):
    """One line for one difference of the files."""
    old, new = c.get("old"), c.get("new")
    shown_as = lambda f, v: f"0x{v:08X}" if f in ("timeDateStamp", "checkSum", "characteristics") \
        and isinstance(v, int) else value(v)
    if "section" in c:
        where = f"section {c['section']} ({c['name']})"
        if c["change"] != "changed":
            return f"{where}: {c['change']}"
        if c["field"] == "sha256":
            return f"{where}: bytes differ"
        return f"{where}: {c['field']} {shown_as(c['field'], old)} -> {shown_as(c['field'], new)}"
    if c["field"] == "sha256":
        return "bytes differ outside the header fields and sections compared"
    return f"{c['field']} {shown_as(c['field'], old)} -> {shown_as(c['field'], new)}"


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
        return ", ".join(f"{k} {value(x)}" for k, x in v.items()) or "no fields"
    return str(v)


def _hex_text(text):
    """Bytes shown as hex; no bytes at all is said so, not left blank."""
    return text if text else "none"


def _export_change(c, name):
    """An export's change after its name (none for a rename's consequence)."""
    old, new = c.get("old"), c.get("new")
    head = f"{name}: " if name else ""
    if c["field"] == "sharedWith":
        names = lambda v: ", ".join(v) or "no other name"
        return f"{head}shares its entry point with {names(old)} -> {names(new)}"
    if c["field"] == "result":
        return f"{name or 'answer'}({c['argument']}): {value(old)} -> {value(new)}"
    if c["field"] == "results":
        answers = lambda v: f"answers {value(v)}" if v is not None else "not called"
        return f"{head}{answers(old)} -> {answers(new)}"
    return f"{head}{c['field']} {value(old)} -> {value(new)}"


def _resource_where(c):
    where = c["type"] + (f" {c['id']}" if c.get("id") is not None else "")
    groups = c.get("groups")
    if groups:
        label = "group" if len(groups) == 1 else "groups"
        where += f" ({label} {', '.join(str(g) for g in groups)})"
    return where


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
        return _export_change(c, name)
    if section == "roads":
        return _road(c) if "statusCode" in c else _road_field(c)
    if section == "tables":
        where = c["table"] + (f": row {c['row']}" if "row" in c else "")
        if "oldRow" in c:
            where += f" (was row {c['oldRow']})"
        if c.get("key"):
            where += f" ({value(c['key'])})"
        if c["change"] in ("added", "removed"):
            row = c.get("new") if c["change"] == "added" else c.get("old")
            return f"{where} {c['change']}" + (f": {value(row)}" if row else "")
        if c["field"] == "bytes":
            return (f"{where}{':' if 'row' not in c else ''} bytes from offset {c['offset']}: "
                    f"{_hex_text(old)} -> {_hex_text(new)}")
        return f"{where}{':' if 'row' not in c else ''} field {c['field']}: {value(old)} -> {value(new)}"
    where = _resource_where(c)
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


def details(section, c):
    """The lines under a change's own: a rename's consequences (its table's
    changes as the tables section words them), the colours of a picture's
    first changed pixels."""
    if section == "exports" and c.get("field") == "name":
        return [describe("tables", x) if "table" in x else _export_change(x, None)
                for x in c.get("consequences", [])]
    if section == "resources" and c.get("field") == "pixels":
        return [f"({p['x']}, {p['y']}): {p['old']} -> {p['new']}" for p in c.get("samples", [])]
    return []


def roads_count(changes):
    return len(changes["roads"]) + changes["roadsNotShown"]


def not_shown(changes):
    """The line that counts the roads left out of the list, or None."""
    left = changes["roadsNotShown"]
    return f"{left} more status road{'s' if left != 1 else ''} differ, not listed" if left else None


def summary(changes):
    n = count(changes)
    roads = f"; roads {roads_count(changes)}" if roads_count(changes) else ""
    if not n:
        return "same: every export, table and resource that a host sees" + roads
    parts = ", ".join(f"{s} {len(changes[s])}" for s in SECTIONS if changes[s])
    return f"{n} difference{'s' if n > 1 else ''} ({parts}){roads}"


def identity(module):
    return f"{shown(module.path)} ({module.size} bytes, sha256 {module.sha256})"


def report(a, b, changes):
    lines = [f"--- {identity(a)}", f"+++ {identity(b)}"]
    for section in REPORTED:
        if changes[section]:
            lines.append(f"{section}:")
            for c in changes[section]:
                lines.append(f"  {describe(section, c)}")
                lines += [f"    {line}" for line in details(section, c)]
            if section == "roads" and not_shown(changes):
                lines.append(f"  {not_shown(changes)}")
    lines.append(summary(changes))
    if not count(changes) and changes["file"]:
        # The same to a host, yet not the same file: what a rebuild that
        # should give the same bytes must explain.
        lines.append("file:")
        lines += [f"  {describe_file(c)}" for c in changes["file"]]
    # Whatever a module holds stays on its line and drives no terminal.
    return "".join(shown(line) + "\n" for line in lines)


def document(a, b, changes):
    about = lambda m: {"path": str(m.path), "bytes": m.size, "sha256": m.sha256}
    return {"schema": "qxdump-diff/1", "old": about(a), "new": about(b),
            "same": count(changes) == 0, "file": changes["file"],
            **{s: changes[s] for s in REPORTED}, "roadsNotShown": changes["roadsNotShown"]}
