#!/usr/bin/python3
"""What the inspector's document states so that the front ends derive
nothing of the family: each finding's code beside its text (the kind it is,
on fixture and hostile modules alike, every code one that tools/README.md
lists), the family's tables and blocks with their records field by field
and where a model folder states each (checked against the model folder
under test), and the picture limit, the one the inspector applies and the
page's reader holds pictures to. The importer checks its document once, at
the door, naming what is wrong; past it a fault of its own is a traceback,
not "document unreadable"."""
import copy
import json
import os
import re
import struct
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

import hostile
from qxrun import fixture_modules, qxdump
from qxsource.facts import source_facts
from qxtest import finish, ok
from qxview.document import Broken
from qxview.pictures import PNG_SIGNATURE
from qxview.reader import Module

TOOLS = Path(__file__).resolve().parent.parent / "tools"
MODULE = Path(sys.argv[1]).resolve()
MODEL = Path(os.environ["QX_MODEL_DIR"])
# The sizes of C's fixed-width types.
C_SIZES = {"int8_t": 1, "uint8_t": 1, "int16_t": 2, "uint16_t": 2, "int32_t": 4,
           "uint32_t": 4, "int64_t": 8, "uint64_t": 8}

# (module: a fixture's name or a hostile case, {code: how a finding of it begins})
CODES = [
    ("qxdump_fault_status_road", {"status-code-unkeyed": "status code 2, yielded by",
                                  "picture-class-unresolved": "picture class 4, named by"}),
    ("qxdump_missing_exports", {"load": "GetStatusInfo is not exported",
                                "size-query-result": "GetCartColorCode size query returned 0",
                                "block-result": "GetCheckBeforePrintingTable returned 0",
                                "road-unchecked": "the status road and the bitmap numbers"}),
    ("qxdump_fault_stdcall", {"calling-convention": "GetStatusCode size query removed 12 bytes"}),
    ("qxdump_fault_direction_flag", {"direction-flag": "GetPaperPathInfoTypeID returned with"}),
    ("qxdump_fault_copy_overrun", {"wrote-past-buffer": "GetStatusInfo copy call wrote 8 bytes past"}),
    ("qxdump_fault_size_zero", {"empty-table": "GetCsicCheck size query reports N = 0"}),
    ("qxdump_fault_size_huge", {"table-too-large": "GetInkCartTable size query reports N = 16777216"}),
    ("qxdump_fault_copy_refused", {"copy-result": "GetStatusInfo copy call declaring 104 bytes"}),
    ("qxdump_fault_untouched_copy", {"copy-untouched": "GetInkStatusInfo copy call returned 1 but"}),
    ("qxdump_fault_writes_on_failure", {"oversize-copy-wrote": "GetCartColorCode copy call declaring 5"}),
    ("qxdump_fault_fixed_untouched", {"block-untouched": "GetCompileSw returned 1 but left"}),
    ("qxdump_fault_many_bitmaps", {"bitmap-missing": "printer picture row 0 (picture class 1)"}),
    ("qxdump_fault_reads_garbage", {"call-failed": "GetPaperPathInfoTypeID: access violation"}),
    ("qxdump_fault_detach_crash", {"after-calls": "DllMain on unloading (DLL_PROCESS_DETACH)"}),
    ("broken arrow backdrop", {"bitmap-broken": "bitmap 511: "}),
    ("huge RLE frame", {"bitmap-broken": "bitmap 510: 8192x8192 pixels, over the limit of"}),
    ("huge PNG frame", {"rcdata-broken": "rcdata (PNG) 17541: "}),
    ("resources listed twice", {"resource-directory": "the resource directory lists a resource"}),
]


def documented_codes():
    """The codes tools/README.md lists in its table of finding codes."""
    text = (TOOLS / "README.md").read_text(encoding="utf-8")
    table = text.partition("### Finding codes")[2].partition("\n### ")[0]
    return {code for row in table.splitlines() if row.startswith("| `")
            for code in re.findall(r"`([a-z-]+)`", row.split(" | ")[0])}


def inspected(label, scratch):
    """[the --json document, the --json --status all document (None where
    the roads cannot be followed)] of a fixture or of the built module made
    hostile."""
    module = fixture_modules().get(label)
    if module is None:
        module = hostile.make(MODULE, label, Path(scratch) / (re.sub(r"\W+", "_", label) + ".dll"))
    return [json.loads(qxdump("--json", *status, module, timeout=300)[1] or "null")
            for status in ([], ["--status", "all"])]


def codes():
    documented = documented_codes()
    ok(len(documented) > 30, f"tools/README.md lists the finding codes: {sorted(documented)}")
    with tempfile.TemporaryDirectory(prefix="test_document-") as scratch, ThreadPoolExecutor(8) as pool:
        runs = list(zip(CODES, pool.map(lambda case: inspected(case[0], scratch), CODES)))
    statuses = [status for _, (_, status) in runs if status is not None]
    ok(len(statuses) > len(runs) // 2, f"{len(statuses)} of the modules give a status document")
    for (label, expected), (doc, status) in runs:
        for doc in [doc] + ([status] if status is not None else []):
            if not ok(isinstance(doc, dict) and len(doc.get("findingCodes", [])) == len(doc["findings"]),
                      f"{label}: a code for each finding: {doc and doc.get('findingCodes')}"):
                continue
            pairs = list(zip(doc["findingCodes"], doc["findings"]))
            for code, start in expected.items():
                ok(any(c == code and f.startswith(start) for c, f in pairs),
                   f"{label} ({doc['schema']}): a finding {start!r}... coded {code}: {pairs}")
            unlisted = {c for c, _ in pairs} - documented
            ok(not unlisted, f"{label}: codes tools/README.md does not list: {unlisted}")
    limit = runs[0][1][0]["limits"]["picturePixels"]
    huge = [f for (label, _), (doc, _) in runs if label == "huge RLE frame" for f in doc["findings"]]
    ok(any(f.endswith(f"over the limit of {limit} pixels to decode") for f in huge),
       f"the limit the document states, {limit}, is the one the inspector applies: {huge}")


def family(doc):
    """The family's tables and blocks: each of the export list's once, their
    fields those of the table's facts, filling the record, and each where
    the model folder under test states it."""
    shapes = {"sized-table getter": "tables", "fixed-copy getter": "blocks"}
    for kind in shapes.values():
        placed = [p["getter"] for p in doc["family"][kind]]
        listed = [e["name"] for e in doc["exports"] if shapes.get(e["shape"]) == kind]
        ok(sorted(placed) == sorted(listed), f"family.{kind} places each getter once: {placed}")
    header = (MODEL / "include" / f"{MODEL.name.lower()}.h").read_text()
    family_header = (TOOLS.parent / "include" / "qx_family.h").read_text()
    for kind, facts, size, name in (("tables", doc["tables"], "recordSize", "array"),
                                    ("blocks", doc["fixedBlocks"], "size", "variable")):
        for p in doc["family"][kind]:
            where = f"family.{kind} {p['getter']}"
            filled = sum(C_SIZES[f["type"]] * (f["count"] or 1) for f in p["fields"])
            ok(filled == p[size] and p[size] == facts[p["getter"]]["size" if kind == "blocks" else size],
               f"{where}: its fields fill {filled} bytes of its {p[size]}")
            if kind == "tables":
                ok([f["name"] for f in p["fields"]] == facts[p["getter"]]["fields"],
                   f"{where}: the fields of its facts, in order")
            source = MODEL / "tables" / f"{p['file']}.h"
            text = source.read_text() if source.is_file() else ""
            ok(f"{p['record']} {p[name]}" in text, f"{where}: {source} states {p['record']} {p[name]}")
            sizes = ([f"{MODEL.name}_{p['sizeStem']}_SIZE ", f"{MODEL.name}_{p['sizeStem']}_ROWS "]
                     if kind == "tables" else [f"QX_{p['sizeStem']}_SIZE {p[size]}\n"])
            ok(all(s in (header if kind == "tables" else family_header) for s in sizes),
               f"{where}: its size names {sizes} are the headers'")


def reader_limit(module, scratch):
    """The page's reader decodes no exported picture of more pixels than the
    document's limit, and any other."""
    limit = module.doc["limits"]["picturePixels"]
    ok(module.picture_pixels == limit, f"the reader holds pictures to {module.picture_pixels}")
    for width, height, refused in ((4096, 4096, False), (4096, 4097, True)):
        path = Path(scratch) / f"{width}x{height}.png"
        path.write_bytes(PNG_SIGNATURE + struct.pack(">I4sII", 13, b"IHDR", width, height))
        why = module.undecodable(path)
        ok(bool(why) == refused and (not why or str(limit) in why),
           f"a {width}x{height} PNG file against the limit of {limit}: {why}")


def mutated(facts, change):
    doc = copy.deepcopy(facts)
    change(doc)
    return json.dumps(doc)


def inspection(change):
    return lambda doc: change(doc["inspection"])


def first_table(change):
    return inspection(lambda doc: change(doc["family"]["tables"][0]))


# (what is wrong, how the document is changed, what the refusal names)
DOOR = [
    ("another schema", lambda d: d.update(schema="qxdump/1"), "is not qxdump-source/1"),
    ("no finding codes", inspection(lambda d: d.pop("findingCodes")),
     "schema at inspection.findingCodes (missing)"),
    ("a code too many", inspection(lambda d: d["findingCodes"].append("load")), "not one list"),
    ("a field of no C type", first_table(lambda t: t["fields"][0].update(type="int128_t")),
     "schema at inspection.family.tables[0].fields[0].type"),
    ("a file that is no C name", first_table(lambda t: t.update(file="../x")),
     "schema at inspection.family.tables[0].file"),
    ("a record size its fields do not fill", first_table(lambda t: t.update(recordSize=3)),
     "do not fill its 3 bytes"),
    ("a field of no elements", first_table(lambda t: t["fields"][0].update(count=0)),
     "counts no elements"),
    ("a table placed without its facts",
     inspection(lambda d: d["tables"].pop(d["family"]["tables"][0]["getter"])),
     "which it gives no facts of"),
    ("an image that is no hex",
     inspection(lambda d: next(iter(d["tables"].values())).update(image="0G")),
     ".image"),
    ("an entry that is no address", inspection(lambda d: d["exports"][0].update(entry="0x1")),
     "schema at inspection.exports[0].entry"),
    ("stored bytes that are no hex", lambda d: d["stored"][0].update(bytes="ABC"),
     "schema at stored[0].bytes"),
]


def door(text):
    """The importer's check of its document: the inspector's own passes, and
    each thing wrong is named."""
    try:
        facts = source_facts(text)
    except Broken as e:
        ok(False, f"the inspector's --source-facts document is refused: {e}")
        return
    for what, change, named in DOOR + [("not JSON", None, "is not JSON"), ("nothing", None, "is empty")]:
        given = {"not JSON": "{", "nothing": ""}.get(what) if change is None else mutated(facts, change)
        try:
            source_facts(given)
            got = "taken"
        except Broken as e:
            got = str(e)
        ok(named in got, f"{what}: refused naming {named!r}, got {got!r}")


def own_fault(scratch):
    """A fault of the importer's own past the door surfaces as itself."""
    program = ("import runpy\n"
               "from qxsource import model\n"
               "def broken(self, name, facts): raise KeyError('the importer lost a key')\n"
               "model.Model.__init__ = broken\n"
               "runpy.run_module('qxsource', run_name='__main__')\n")
    env = {**os.environ, "PYTHONPATH": f"{TOOLS}{os.pathsep}{os.environ.get('PYTHONPATH', '')}"}
    done = subprocess.run([sys.executable, "-c", program, "--source", str(Path(scratch) / "model"),
                           str(MODULE)], capture_output=True, text=True, env=env, timeout=300)
    ok(done.returncode == 1 and "Traceback" in done.stderr and "the importer lost a key" in done.stderr
       and "cannot be read" not in done.stderr,
       f"a KeyError of the importer's own is a traceback (exit {done.returncode}):\n{done.stderr[-2000:]}")


def main():
    codes()
    with tempfile.TemporaryDirectory(prefix="test_document-") as scratch:
        module = Module(MODULE, Path(scratch) / "export", timeout=60)
        family(module.doc)
        reader_limit(module, scratch)
        code, out, err = qxdump("--source-facts", MODULE, timeout=300)
        ok(code == 0, f"--source-facts exits {code}: {err}")
        door(out)
        own_fault(scratch)
    return finish("document")


if __name__ == "__main__":
    sys.exit(main())
