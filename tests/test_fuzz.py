#!/usr/bin/python3
"""Every mode of tools/qxdump survives every module. Seeded random
mutations of the built module (one in each of its regions), and one
hostile module for each class of fault a module can carry, each go through
every mode: text, --json, --check, --status all, --json --export (the
export and the document from one inspection), --html, and the diff against
the built module (text and JSON) and against itself. Each run must exit
with a code its mode documents, by the one rule of tools/README.md; print
no traceback and no raw control character, valid UTF-8 only, nothing on
stdout when it refuses; stay within a memory bound (the largest process of
its tree); give valid JSON where it gives JSON; the same findings in
--check, --json and the page; the same document and messages from the
second inspection, --json --export, as from --json (the export's progress
aside); and "same" for a module against itself. Last, a stand-in inspector
fails in every way it can under the page and the diff, which must say why
and exit 2 (3 when Wine could not run it).

QX_FUZZ_SEEDS=FIRST-LAST runs those seeds in place of the suite's own, as a
campaign by hand, QX_FUZZ_JOBS=N with N runs at a time (default: one per
processor this test may use); the figures per mode are printed either way,
and the modules of failed runs are kept in $QX_FUZZ_KEEP when that names a
folder."""
import json
import os
import re
import shutil
import sys
import tempfile
from collections import Counter
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

import hostile
import standin
from mutations import mutate, regions
from qxtest import _checks, finish, ok
from qxrun import Run, check_lines, cores, front_end_failed, measured, page_findings

SOURCE = Path(os.environ["QX_SOURCE_DIR"])
# One seed for each region a mutation picks from (mutations.py).
SEEDS = range(1, 7)
# No process of a run may grow past this (Wine and Python included). The
# largest picture anything decodes is 16777216 pixels; the family's pictures
# and these variants stay far below.
MEMORY_BOUND_KB = 512 * 1024
# Text on a terminal: no control character but the newline, no C1 control.
RAW_CONTROL = re.compile("[\x00-\x09\x0b-\x1f\x7f\u0080-\u009f]")
# What the export says of its progress on stderr (tools/qxdump-src/reports/export.cpp):
# its start, a count once it takes seconds, its end.
EXPORT_PROGRESS = re.compile(rb"qxdump: (exporting \d+ pictures to |exported \d+ of \d+ pictures$"
                             rb"|wrote \d+ pictures and index\.json to )")
SINGLE_MODES = ("text", "--json", "--check", "--status all", "--json --export", "--html")
DIFF_MODES = ("--diff ORIGINAL M", "--diff --json ORIGINAL M", "--diff M M")


qxdump = measured


def mode_args(mode, module, original, scratch):
    return {"text": [module], "--json": ["--json", module], "--check": ["--check", module],
            "--status all": ["--status", "all", module],
            "--json --export": ["--json", "--export", scratch / "export", module],
            "--html": ["--html", scratch / "page", module],
            "--diff ORIGINAL M": ["--diff", original, module],
            "--diff --json ORIGINAL M": ["--diff", "--json", original, module],
            "--diff M M": ["--diff", module, module]}[mode]


def json_of(data):
    try:
        return json.loads(data)  # bytes: strictly UTF-8, as any strict reader
    except ValueError:
        return None


def check_run(name, mode, run, documented=(0, 1, 2)):
    """What every run of every mode owes, whatever the module (3, Wine not
    running the inspector, is no verdict on a module)."""
    where = f"{name}, {mode}"
    ok(run.code in documented, f"{where}: exit {run.code}, not one its mode documents: "
       f"{run.text('err')[-300:]!r}")
    for stream in ("out", "err"):
        try:
            text = getattr(run, stream).decode("utf-8")
        except UnicodeDecodeError as e:
            ok(False, f"{where}: std{stream} is not UTF-8 ({e})")
            continue
        raw = RAW_CONTROL.search(text)
        ok(not raw, f"{where}: std{stream} holds a raw control character "
                    f"{raw and repr(raw.group())} in {raw and text[max(0, raw.start() - 40):raw.end() + 10]!r}")
    err = run.text("err")
    ok(not front_end_failed(err),
       f"{where}: a fault of the front end: {err[-600:]!r}")
    ok(run.peak_kb <= MEMORY_BOUND_KB, f"{where}: a process took {run.peak_kb // 1024} MiB")
    ok(run.code != 2 or not run.out, f"{where}: exit 2 with output on stdout")


def check_variant(name, runs, scratch):
    for mode, run in runs.items():
        check_run(name, mode, run)
    check = runs["--check"].code
    # One rule: every mode on one module says what --check says.
    codes = {mode: runs[mode].code for mode in SINGLE_MODES}
    ok(all(code == check for code in codes.values()),
       f"{name}: the modes disagree: {codes}")
    doc = json_of(runs["--json"].out) if runs["--json"].code != 2 else None
    ok(runs["--json"].code == 2 or doc is not None, f"{name}: --json printed no JSON document")
    if doc is not None:
        lines = check_lines(runs["--check"].text("err"))
        ok(doc.get("findings") == lines,
           f"{name}: --json findings {doc.get('findings')} but --check {lines}")
        ok((check == 0) == (not lines), f"{name}: --check exits {check} with findings {lines}")
        if runs["--html"].code in (0, 1):
            items, passed = page_findings(scratch / "page")
            ok(items == lines and passed == (not lines),
               f"{name}: the page's check lists {items} (passed: {passed}), --check {lines}")
    if runs["--json --export"].code in (0, 1):
        index = scratch / "export" / "index.json"
        ok(index.is_file() and json_of(index.read_bytes()) is not None,
           f"{name}: --json --export wrote no valid index.json")
    page = runs["--html"]
    written = (scratch / "page" / "index.html").is_file()
    ok(written == (page.code in (0, 1)) and (not written or page.text("out").strip()
                                             == str((scratch / "page" / "index.html").resolve())),
       f"{name}: --html exits {page.code}, page written: {written}, prints {page.text('out')!r}")
    # The second inspection, which exports as well: the same document, and
    # the same messages but for the export's progress.
    alone, again = runs["--json"], runs["--json --export"]
    messages = [line for line in again.err.split(b"\n") if not EXPORT_PROGRESS.match(line)]
    ok((again.code, again.out, messages) == (alone.code, alone.out, alone.err.split(b"\n")),
       f"{name}: --json --export gave another report than --json: exit {again.code} and "
       f"{alone.code}, {again.text('err')[-300:]!r} and {alone.text('err')[-300:]!r}")
    diff, diff_json, itself = (runs[m] for m in DIFF_MODES)
    unusable = check == 2
    ok((diff.code == 2) == unusable and diff_json.code == diff.code,
       f"{name}: the diff exits {diff.code}, as JSON {diff_json.code}, --check {check}")
    document = json_of(diff_json.out) if diff_json.code != 2 else None
    ok(diff_json.code == 2 or (document is not None and document.get("same") == (diff_json.code == 0)),
       f"{name}: --diff --json exits {diff_json.code} with {diff_json.out[:200]!r}")
    last = itself.text("out").rstrip("\n").split("\n")[-1]
    ok(itself.code == 2 if unusable else (itself.code == 0 and last.startswith("same: ")),
       f"{name}: --diff M M exits {itself.code}: {itself.text('out')[-400:]!r}")
    return doc


def resources_named(doc, text):
    return [r for kind in ("bitmaps", "icons", "iconGroups", "rcdata", "stringBlocks", "others")
            for r in doc["resources"].get(kind, []) if r.get("name") == text]


def exported(scratch, file_name):
    index = json_of((scratch / "export" / "index.json").read_bytes()) \
        if (scratch / "export" / "index.json").is_file() else {"files": []}
    return any(f.get("file") == file_name for f in index["files"])


def finds(doc, *pieces):
    return any(all(p in f for p in pieces) for f in doc["findings"])


# Hostile class -> what its runs must show beyond what every module owes.
def expect(name, doc, runs, scratch):
    if doc is None:
        ok(False, f"{name}: no --json document to check")
        return
    code = runs["--check"].code
    if name in ("looping resource entries", "long names of many named types",
                "a thousand exports at one entry point"):
        # What is kept of them is small: the built module's own run takes 10 MiB.
        for mode in ("--check", "--json"):
            ok(runs[mode].peak_kb <= 64 * 1024,
               f"{name}, {mode}: a process took {runs[mode].peak_kb // 1024} MiB")
    if name == "broken arrow backdrop":
        page = (scratch / "page" / "index.html").read_text() if runs["--html"].code != 2 else ""
        ok(code == 1 and finds(doc, "bitmap 511") and 'id="bitmap-511"' in page
           and 'src="bitmap-511.png"' not in page,
           f"{name}: exit {code}, findings {doc['findings']}, page shows bitmap 511 as broken")
    elif name == "huge PNG frame":
        ok(code == 1 and finds(doc, "8192", "8190") and not exported(scratch, "rcdata-17541.png"),
           f"{name}: exit {code}, findings {doc['findings']}: the frame's size is no finding")
    elif name == "huge RLE frame":
        ok(code == 1 and finds(doc, "bitmap 510", "8192") and not exported(scratch, "bitmap-510.png"),
           f"{name}: exit {code}, findings {doc['findings']}: the frame's size is no finding")
    elif name == "export name not UTF-8":
        names = [o["name"] for o in doc["otherExports"]]
        ok(code == 1 and "GetMonitorSettingI\\xEEfo" in names,
           f"{name}: exit {code}, other exports {names}: the byte is not shown as \\xEE")
    elif name == "control characters in an export name":
        names = [o["name"] for o in doc["otherExports"]]
        ok(code == 1 and "GetInkGr\\x1B[2J\\n" in names,
           f"{name}: exit {code}, other exports {names}")
    elif name == "control characters in version strings":
        company = ((doc["resources"].get("version") or {}).get("strings") or {}).get("CompanyName")
        ok(company == "\\x1B[2J\\x1B]0;pwned\\x07\\n\\t!xxx", f"{name}: CompanyName is {company!r}")
    elif name == "lower-case resource name":
        found = resources_named(doc, "logo")
        ok(code == 1 and found and all(r.get("problem") for r in found),
           f"{name}: exit {code}, resources named logo: {found}")
    elif name == "looping resource entries":
        # The loops past the 4096 listed are counted, not sent.
        ok(code == 1 and finds(doc, "the resource directory: loops start at 4096 type or name "
                                    "entries and 1 more, not listed")
           and finds(doc, "the resource directory loops: type 16 leads back to the directory "
                          "at offset 0x00000000 that holds it")
           and finds(doc, "the resource directory: 4081 more such problems"),
           f"{name}: exit {code}, findings {doc['findings'][:20]}")
    elif name == "a thousand exports at one entry point":
        others = doc["otherExports"]
        ok(code == 1 and len(others) == 1000
           and all(len(o["sharedWith"]) == 64 and o["sharedWithMore"] == 935 for o in others)
           and others[0]["sharedWith"][:2] == ["(no name, ordinal 10)", "(no name, ordinal 100)"],
           f"{name}: exit {code}, {len(others)} other exports, the first {others[:1]}")
    elif name == "imports past those listed":
        text = runs["text"].out.decode("utf-8")
        line = next((row for row in text.splitlines() if row.startswith("Imports: ")), "")
        ok(doc["imports"] == ["KERNEL32.dll"] * 64 and doc["importsMore"] == 6
           and line == "Imports: " + ", ".join(["KERNEL32.dll"] * 64) + " and 6 more",
           f"{name}: exit {code}, imports {len(doc['imports'])} and {doc['importsMore']} more")
    elif name == "long names of many named types":
        # 800 keys of whole names would be 100 MiB in one reply: each name is
        # kept as its first 512 letters, and the resource is not read.
        others = [r for r in doc["resources"]["others"] if "typeName" in r]
        ok(code == 1 and finds(doc, 'resource of type "' + "A" * 512 + '..." (65535 characters) 1: '
                                    "not read: its type name holds 65535 characters, over the "
                                    "limit of 512")
           and [(r["typeName"], r["id"], len(r["languages"]), r["sha256"]) for r in others]
           == [("A" * 512, 1, 800, None)],
           f"{name}: exit {code}, findings {[f[:120] for f in doc['findings']]}, "
           f"{[(len(r['typeName']), len(r['languages'])) for r in others]}")
    elif name == "a resource name over the limit":
        others = [(r["type"], r["name"], r["sha256"]) for r in doc["resources"]["others"]
                  if "name" in r]
        ok(code == 1 and finds(doc, 'resource of type 2 "' + "N" * 512 + '..." (600 characters): '
                                    "not read: its name holds 600 characters, over the limit of "
                                    "512")
           and others == [(2, "N" * 512, None)],
           f"{name}: exit {code}, findings {[f[:100] for f in doc['findings']]}, "
           f"{[(t, len(n), h) for t, n, h in others]}")
    elif name == "resources listed twice":
        # 20 of them: 16 named, the rest counted; each listed once, in one language.
        twice = [f for f in doc["findings"]
                 if f.startswith("the resource directory lists a resource 2 times: type 2 "
                                 "(RT_BITMAP), name ")]
        bitmaps = doc["resources"]["bitmaps"]
        numbers = [b["id"] for b in bitmaps]
        ok(code == 1 and len(twice) == 16
           and finds(doc, "the resource directory: 4 more resources listed more than once")
           and len(numbers) == len(set(numbers)) and all(b["languages"] == [1033] for b in bitmaps),
           f"{name}: exit {code}, {len(twice)} named, findings {[f[:80] for f in doc['findings']]}, "
           f"bitmaps {[(b['id'], b['languages']) for b in bitmaps][:8]}")
    elif name == "lower-case resource type":
        others = [r for r in doc["resources"]["others"] if r.get("typeName") == "bmp"]
        ok(code == 1 and doc["resources"]["version"] is not None and len(others) == 43,
           f"{name}: exit {code}, version {doc['resources']['version'] is not None}, "
           f"{len(others)} resources of type bmp listed, expected 43")


def standin_cases(document):
    """name -> (the --json answer, the --export answer, exit status, a piece
    of the message) for a stand-in inspector."""
    good_json = standin.answer(0, document)
    empty_export = standin.answer(0, files={"index.json": b'{"files": [], "iconGroups": []}'})
    doc = json.loads(document)
    off_schema = json.dumps({k: v for k, v in doc.items() if k != "tables"}).encode()
    absent = {"index.json": json.dumps({"files": [
        {"file": "bitmap-511.png", "kind": "bitmap", "id": 511, "width": 111, "height": 88},
        {"file": "rcdata-17541.png", "kind": "rcdata", "id": 17541, "width": 575,
         "height": 120}]}).encode()}
    long_tables = dict(doc, tables={name: dict(t, rows=t["rows"] * (5000 // max(1, len(t["rows"]))),
                                               rowCount=5000)
                                    for name, t in doc["tables"].items()})
    huge = {"index.json": json.dumps({"files": [{"file": "bitmap-510.png", "kind": "bitmap",
                                                 "id": 510, "width": 8192, "height": 8190}]}).encode(),
            "bitmap-510.png": hostile.huge_png()}
    return {
        "no document": (standin.answer(1), empty_export, 2, "is empty"),
        "a document cut short": (standin.answer(1, document[:5000]), empty_export, 2, "not JSON"),
        "a document off its schema": (standin.answer(0, off_schema), empty_export, 2,
                                      "schema at tables"),
        "a document not UTF-8": (standin.answer(0, document.replace(b'"GetInkCount"', b'"Get\xeeInkCount"', 1)),
                                 empty_export, 2, "not UTF-8"),
        "the inspector crashes": (standin.answer(139, b"", "Segmentation fault\n"), empty_export, 2,
                                  "exit status 139"),
        "the module is refused": (standin.answer(2, b"", "qxdump: M.dll: not a PE image\n"),
                                  empty_export, 2, "not a PE image"),
        "Wine cannot run it": (standin.answer(3, b"", "qxdump: Wine could not run qxdump.exe\n"),
                               empty_export, 3, "Wine could not run"),
        # One run gives the document and the pictures: its export failing is the run's refusal.
        "the export fails": (good_json, standin.answer(2, b"", "qxdump: std::bad_alloc\n"), 2,
                             "std::bad_alloc"),
        "the export lacks its index": (good_json, standin.answer(0), 2, "no usable index.json"),
        "the index names a file elsewhere": (
            good_json, standin.answer(0, files={"index.json": json.dumps({"files": [
                {"file": "../../escape.png", "kind": "bitmap", "id": 1, "width": 1,
                 "height": 1}]}).encode()}), 2, "names a file"),
        "the index lists files that are not there": (good_json, standin.answer(0, files=absent), 0,
                                                     "is not there"),
        # Tables far past the family's: the page shows 1024 rows of each.
        "tables of thousands of rows": (standin.answer(0, json.dumps(long_tables).encode()),
                                        empty_export, 0, "rows 1024 to "),
        # Over the pixel limit, exported anyway: not decoded, the page still written.
        "an exported picture over the limit": (good_json, standin.answer(0, files=huge), 0,
                                               "8192x8190 pixels, over the limit"),
    }


STANDIN_MODES = {"--html": lambda page, dll: ["--html", page, dll],
                 "--diff": lambda page, dll: ["--diff", dll, dll],
                 "--diff --json": lambda page, dll: ["--diff", "--json", dll, dll]}


def run_standins(pool, dll, document, scratch):
    """Each stand-in's cases, and their runs under the page and the diff."""
    cases = standin_cases(document)
    runs = {}
    for name, (json_answer, export_answer, _, _) in cases.items():
        qxview = standin.install(SOURCE / "tools", scratch / "standin" / name, json_answer,
                                 export_answer)
        page = scratch / "standin" / name / "page"
        for mode, args in STANDIN_MODES.items():
            runs[name, mode] = pool.submit(Run, [*qxview, *args(page, dll)], measure=True)
    return cases, runs


def check_standins(cases, runs, scratch):
    for name, (_, _, code, message) in cases.items():
        page = scratch / "standin" / name / "page" / "index.html"
        for mode in STANDIN_MODES:
            run = runs[name, mode].result()
            check_run(f"stand-in: {name}", mode, run, documented=(0, 1, 2, 3))
            # A page names what it could not show; the diff of a module
            # with itself has nothing to decode.
            said = (page.read_text() if page.exists() else "") if code == 0 else run.text("err")
            ok(run.code == code and (message in said or mode != "--html" and code == 0),
               f"stand-in, {name}, {mode}: exit {run.code}, expected {code} "
               f"and {message!r}: {run.text('err')[-300:]!r}")
        ok(page.exists() == (code in (0, 1)), f"stand-in, {name}: page written {page.exists()}")
        if page.exists():
            text = page.read_text()
            missing = set(re.findall(r'href="#([^"]*)"', text)) - set(re.findall(r'id="([^"]*)"', text))
            ok(not missing, f"stand-in, {name}: links to missing anchors {sorted(missing)[:5]}")


def summary(figures):
    """Per mode: runs, exit codes, the largest process, the slowest run."""
    lines = []
    for mode in SINGLE_MODES + DIFF_MODES:
        runs = [(name, f[mode]) for name, f in figures.items()]
        codes = Counter(code for _, (code, _, _) in runs)
        slow_name, (_, _, slowest) = max(runs, key=lambda nf: nf[1][2])
        big_name, (_, peak, _) = max(runs, key=lambda nf: nf[1][1])
        lines.append(f"  {mode:<26} {len(runs):>5} runs  exit "
                     + ", ".join(f"{c}: {n}" for c, n in sorted(codes.items()))
                     + f"  peak {peak // 1024} MiB ({big_name})"
                     + f"  slowest {slowest:.2f} s ({slow_name})")
    return "\n".join(lines)


def seeds():
    wanted = os.environ.get("QX_FUZZ_SEEDS")
    if not wanted:
        return SEEDS
    first, _, last = wanted.partition("-")
    return range(int(first), int(last or first) + 1)


def variant(dll, source, table, key, folder):
    """Makes one variant in its folder: its name and path."""
    folder.mkdir()
    module = folder / "module.dll"
    if isinstance(key, str):
        hostile.make(dll, key, module)
        return f"hostile: {key}", module
    data, name = mutate(source, key, table)
    module.write_bytes(data)
    return name, module


def main(dll):
    source = dll.read_bytes()
    table = regions(source)
    keep = Path(os.environ["QX_FUZZ_KEEP"]) if os.environ.get("QX_FUZZ_KEEP") else None
    with tempfile.TemporaryDirectory(prefix="qxfuzz-") as scratch:
        scratch = Path(scratch)
        document = qxdump("--json", dll)
        ok(document.code == 0, f"the built module's --json exits {document.code}")
        figures = {}
        # Every run of every variant is a job of its own, so that the pool
        # stays full to the last; the variants are checked in order as they
        # end, each one's outputs let go after (a campaign runs hundreds).
        with ThreadPoolExecutor(int(os.environ.get("QX_FUZZ_JOBS", 0)) or cores()) as pool:
            jobs = []
            for i, key in enumerate([*hostile.CASES, *seeds()]):
                folder = scratch / f"variant-{i}"
                name, module = variant(dll, source, table, key, folder)
                jobs.append((name, folder, {mode: pool.submit(qxdump, *mode_args(mode, module, dll, folder))
                                            for mode in SINGLE_MODES + DIFF_MODES}))
            standins = run_standins(pool, dll, document.out, scratch)
            for name, folder, runs in jobs:
                runs = {mode: run.result() for mode, run in runs.items()}
                failed = _checks.failed
                doc = check_variant(name, runs, folder)
                if name.startswith("hostile: "):
                    expect(name.removeprefix("hostile: "), doc, runs, folder)
                if keep and _checks.failed > failed:
                    keep.mkdir(exist_ok=True)
                    shutil.copyfile(folder / "module.dll", keep / f"{folder.name}.dll")
                    print(f"test_fuzz: kept {name} as {keep / (folder.name + '.dll')}")
                figures[name] = {mode: (r.code, r.peak_kb, r.seconds) for mode, r in runs.items()}
                shutil.rmtree(folder)
            check_standins(*standins, scratch)
        print(f"fuzz: {len(figures)} modules, every mode:\n{summary(figures)}")
    return finish("test_fuzz")


if __name__ == "__main__":
    sys.exit(main(Path(sys.argv[1]).resolve()))
