#!/usr/bin/python3
"""The inspector, run under Wine through tools/qxdump, against the built
module and against broken modules: its JSON against the module's contract,
the status road, the cross-reference check, the PNG export (against
decoders of our own over the raw resource bytes), the command line, and a
table of hostile modules (built with one fault, or patched) with what every
mode must do about each. The test functions run side by side and share
their runs: a command that several of them read runs once."""
import hashlib
import itertools
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zlib
from pathlib import Path

from PIL import Image
from contract import sized_tables
from qxdib import decode_dib, decode_icon
import qxrun
from patches import (EXPORT_DIRECTORY, RESOURCE_DIRECTORY, RT_BITMAP, RT_GROUP_ICON, RT_ICON, RT_RCDATA,
                     RT_VERSION, Patch, utf16)
from qxresources import parse as parse_module, resource_type, resources_of
from qxtest import finish
import side_by_side
from inspections import DOCUMENT, FOLDER, Inspections, command, each, in_turn
from side_by_side import ok, skip

SOURCE = Path(os.environ["QX_SOURCE_DIR"])
FIXTURES = Path(os.environ["QXDUMP_FIXTURES"])
QXDUMP = qxrun.QXDUMP

# The fixtures whose code hangs, and the deadline their runs are given: a
# sound call takes a few milliseconds even with 16 runs on 2 busy
# processors (--timeout 0.01 passes there), so this is ample, and each hang
# costs no more.
HANGS = {"qxdump_fault_dllmain_hang", "qxdump_fault_getter_hang", "qxdump_fault_calls_hang"}
HANG_TIMEOUT = "0.2"


def hang_options(module):
    return ("--timeout", HANG_TIMEOUT) if Path(module).stem in HANGS else ()


# N, C and record size of every sized-table getter, from the module contract.
SIZES = sized_tables()


def cart(cid, index, code, pos):
    return dict(cartridgeId=cid, colorIndex=index, colorCode=code, inkPosition=pos)


def report(mask, ink, code, a, b, c):
    return dict(conditionMask=f"0x{mask:016X}", inkId=ink, reportCode=code, flagA=a, flagB=b,
                flagC=c, reserved1=0)


def keys(*k):
    return dict(zip(("key0", "key1", "key2", "key3", "key4", "key5"), k))


INFO_FIELDS = ("group", "statusCode", "kindA", "kindB", "numberA", "numberB", "pictureClass",
               "valueA", "valueB", "reserved1", "reserved2", "numberC", "numberD")

# Rows by table, each row a few or all of its fields.
ROWS = {
    "GetCartColorCode": {0: dict(colorCode=1, colorOrder=0), 1: dict(colorCode=5, colorOrder=3),
                         2: dict(colorCode=4, colorOrder=2), 3: dict(colorCode=3, colorOrder=1)},
    "GetColorNotifyTable": {
        1: dict(inkPosition=1, colorOrder=3, colorCode=5, filler0=0, pairedColorOrder=3, colorRank=4),
        4: dict(inkPosition=-1, colorOrder=-1, colorCode=255, filler0=0, pairedColorOrder=-1,
                colorRank=0)},
    "GetCsicCheck": {3: dict(inkBit=8, inkPosition=3, checkIndex=3),
                     4: dict(inkBit=-1, inkPosition=-2, checkIndex=0)},
    "GetInkCartTable": {0: cart(4150, 0, 1, 0), 4: cart(-1, 17, 0, -1)},
    "GetInkConditionIDTable": {2: dict(inkId=392, codeA=13, codeB=14, codeC=100, inkCode=361),
                               4: dict(inkId=0, codeA=0, codeB=0, codeC=0, inkCode=0)},
    "GetInkCsicCartTable": {3: cart(30668, 2, 3, 3)},
    "GetInkErrReportIDTable": {3: report(0x02000000, 393, 18, 1, 1, 1),
                               4: report(0x01, 390, 16, 0, 0, 1),
                               20: report(0, 0, 0, 0, 0, 0)},
    "GetInkIOCartSxTable": {1: cart(31401, 4, 5, 1)},
    "GetInkIOCartTable": {0: cart(31398, 17, 0, -1), 1: cart(31398, 17, 0, -1),
                          2: cart(-1, 17, 0, -1)},
    "GetInkStatusInfo": {0: dict(colorCode=1, label="BK"), 1: dict(colorCode=5, label="Y"),
                         4: dict(colorCode=0, label="")},
    "GetInkWrnReportIDTable": {3: report(0x2000, 393, 15, 1, 0, 0),
                               5: report(0x10, 391, 15, 1, 0, 0)},
    "GetMonitorSettingInfo": {3: dict(settingId=1004, settingValue=501),
                              6: dict(settingId=1005, settingValue=13),
                              7: dict(settingId=0, settingValue=0)},
    "GetPrinterBmpTable": {
        r: dict(pictureClass=c, bitmapId=b, pictureValue=1, reserved1=0, reserved2=0)
        for r, (c, b) in enumerate([(1, 511), (2, 512), (3, 510), (0, 0)])},
    "GetStatusCode": {
        0: {**keys(0, -1, -1, -2, -2, -1), "reserved1": 0, "detail": [0] * 8, "statusCode": 21,
            "reserved2": 0},
        4: {**keys(0, 5, -2, -2, -2, -1), "detail": [0x10] * 8, "statusCode": 63},
        10: {**keys(0, 16, -2, -2, -2, -1), "detail": [13] + [0] * 7, "statusCode": 31},
        19: {**keys(-2, -2, 16, -2, -2, -1), "statusCode": 20},
        28: {**keys(-2, -2, -2, -2, -2, -1), "statusCode": 21},
    },
    "GetStatusInfo": {
        0: dict(zip(INFO_FIELDS, (1, 14, 12, 12, 3506, 3006, 2, 0, 3, 0, 0, 1612, 0))),
        1: dict(zip(INFO_FIELDS, (1, 18, 999, 12, 3507, 3007, 1, 65535, 0, 0, 0, 1612, 0))),
        8: dict(zip(INFO_FIELDS, (1, 5, 3, 12, 3512, 3012, 2, 65535, 0, 0, 0, 1606, 1608))),
        22: dict(zip(INFO_FIELDS, (1, 20, 9, 9, 3555, 3051, 3, 1, 1, 0, 0, 1601, 0))),
        33: dict(zip(INFO_FIELDS, (0, -1, 11, 1, 3528, 2002, 2, 65535, 0, 0, 0, 1600, 0))),
    },
}

# Whole images where the contract gives them byte for byte.
IMAGE_STARTS = {
    "GetCartColorCode": "0100050304020301",
    "GetInkStatusInfo": "01000000" "42004B0000000000",
    "GetStatusInfo": "01000000" "0E000000" "0C000000" "0C000000" "B20D0000" "BE0B0000"
                     "02000000" "00000000" "03000000" + "00" * 8 + "4C060000" "00000000",
}

SCALARS = {"GetPrinterTypeID": 705, "GetCountryID": 1, "GetInkCount": 4, "GetInkCountMax": 4,
           "GetInkCountRemain": 4, "RCALLCOLOR": 15, "GetInkGrayOut": 18,
           "GetPaperPathInfoTypeID": 1}

# (argument, GETW3RDPARTY, GETWRCMASK) for arguments qxdump probes.
HELPERS = [(0x00000F00, 15, 0), (0xFFFFF0FF, 0, 15), (0xFFFFFFFF, 15, 15),
           (0x12345678, 6, 8), (0xFFFFFFF0, 15, 0)]

YIELDED = [1, 2, 5, 6, 9, 10, 11, 14, 18, 19, 20, 21, 30, 31, 58, 60, 61, 63, 66, 67, 89, 90,
           91, 94]
KEYED_NOT_YIELDED = [-1, 16, 22, 59, 72, 73, 1000]


def test_json(runs, dll, bitmaps):
    code, out, err = runs.document(dll)
    if not ok(code == 0, f"--json exits {code}, expected 0: {err}"):
        return None
    doc = json.loads(out)
    ok(doc["schema"] == "qxdump/1", f"schema {doc['schema']!r}, expected 'qxdump/1'")
    for name, value in SCALARS.items():
        ok(doc["scalars"].get(name) == value,
           f"scalar {name} is {doc['scalars'].get(name)}, expected {value}")
    helpers = doc["bitFieldHelpers"]
    for argument, third, mask in HELPERS:
        got = {name: next((p["result"] for p in helpers[name]
                           if p["argument"] == f"0x{argument:08X}"), None)
               for name in ("GETW3RDPARTY", "GETWRCMASK", "GETWREFILLED")}
        ok(got == {"GETW3RDPARTY": third, "GETWRCMASK": mask, "GETWREFILLED": mask},
           f"helpers at 0x{argument:08X} give {got}, expected {third}, {mask}, {mask}")
    entries = {}
    for e in doc["exports"]:
        entries.setdefault(e["entry"], set()).add(e["name"])
    ok(len(doc["exports"]) == 28 and len(entries) == 25,
       f"{len(doc['exports'])} exports over {len(entries)} entries, expected 28 over 25")
    for shared in ({"GetInkCount", "GetInkCountMax", "GetInkCountRemain"},
                   {"GETWRCMASK", "GETWREFILLED"}):
        ok(shared in entries.values(), f"{sorted(shared)} do not share one entry point")

    blocks = doc["fixedBlocks"]
    ok(blocks["GetCheckBeforePrintingTable"]["fields"] ==
       {"checkCount": 13, "checkValues": [1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 1]},
       f"pre-print check block reads {blocks['GetCheckBeforePrintingTable']['fields']}")
    ok(blocks["GetCompileSw"]["fields"] == {"switchValues": [4, 1, 0, 1, 0, 0, 0, 0, 0]},
       f"build switch block reads {blocks['GetCompileSw']['fields']}")

    tables = doc["tables"]
    ok(sorted(tables) == sorted(SIZES), f"tables {sorted(tables)}, expected {sorted(SIZES)}")
    for getter, (size, rows, record) in SIZES.items():
        t = tables.get(getter, {})
        got = (t.get("size"), t.get("rowCount"), t.get("recordSize"), len(t.get("rows", [])),
               len(t.get("image", "")) // 2)
        ok(got == (size, rows, record, rows, size),
           f"{getter}: N, C, record, rows listed, image bytes are {got}, "
           f"expected {(size, rows, record, rows, size)}")
        ok(t.get("problem") is None, f"{getter}: qxdump reports {t.get('problem')!r}")
        for index, fields in ROWS.get(getter, {}).items():
            row = t["rows"][index] if index < len(t.get("rows", [])) else {}
            got = {k: row.get(k) for k in fields}
            ok(got == fields, f"{getter} row {index} reads {got}, expected {fields}")
        start = IMAGE_STARTS.get(getter)
        if start:
            ok(t.get("image", "").startswith(start),
               f"{getter} image starts {t.get('image', '')[:len(start)]}, expected {start}")
    settings = [r["settingId"] for r in tables["GetMonitorSettingInfo"]["rows"]]
    ok(settings == [1001, 1002, 1003, 1004, 1008, 1010, 1005, 0],
       f"setting order {settings}")

    listed = sorted(b["id"] for b in doc["resources"]["bitmaps"])
    ok(listed == sorted(bitmaps), f"bitmaps listed {listed}, the file has {sorted(bitmaps)}")
    return doc


def test_text(runs, dll):
    code, out, err = runs.run(dll)
    ok(code == 0, f"the text dump exits {code}: {err}")
    for getter, (size, rows, record) in SIZES.items():
        header = f"{getter}: N {size} bytes, C {rows} rows, record {record} bytes"
        ok(header in out, f"the text dump lacks the header line {header!r}")
    lines = out.splitlines()
    names = "row  group  statusCode  kindA  kindB  numberA  numberB  pictureClass"
    ok(any(names in line for line in lines), "no status information header with field names")
    row = next((line.split() for line in lines if line.split()[:3] == ["22", "1", "20"]), None)
    ok(row == ["22", "1", "20", "9", "9", "3555", "3051", "3", "1", "1", "0", "0", "1601", "0"],
       f"status information row 22 prints as {row}")


def test_status(runs, dll, bitmaps):
    road_20, road_11, roads, none = runs.all([(dll, "--status", "20"), (dll, "--json", "--status", "11"),
                                             (dll, "--json", "--status", "all"),
                                             (dll, "--status", "12345")])
    code, out, err = road_20
    ok(code == 0, f"--status 20 exits {code}: {err}")
    ok("status code rows that yield it (GetStatusCode): 19, 20, 21, 22" in out,
       f"--status 20 does not name rows 19 to 22:\n{out}")
    ok("status information rows it keys (GetStatusInfo): 22" in out,
       f"--status 20 does not name status information row 22:\n{out}")
    picture = next((line.split() for line in out.splitlines()
                    if line.split()[:2] == ["22", "3"]), [])
    ok(picture[2:4] == ["2", "510"], f"--status 20 picture line reads {picture}, expected "
                                     "class 3, printer row 2, bitmap 510")
    present = "(present," if 510 in bitmaps else "(missing:"
    ok(present in " ".join(picture), f"--status 20 says {picture} about bitmap 510")

    code, out, err = road_11
    road = json.loads(out)["statuses"][0] if code == 0 else {}
    expected = {"statusCode": 11, "statusCodeRows": [24, 25], "statusInfoRows": [
        {"row": r, "pictureClass": 1, "printerRow": 0, "bitmapId": 511,
         "bitmapPresent": 511 in bitmaps} for r in (16, 17)]}
    ok(road == expected, f"--json --status 11 gives {road}, expected {expected}")

    code, out, err = roads
    doc = json.loads(out) if code == 0 else {"statuses": [], "keyedNotYielded": []}
    ok([s["statusCode"] for s in doc["statuses"]] == YIELDED,
       f"--status all covers {[s['statusCode'] for s in doc['statuses']]}")
    ok(doc["keyedNotYielded"] == KEYED_NOT_YIELDED,
       f"keys never yielded: {doc['keyedNotYielded']}, expected {KEYED_NOT_YIELDED}")
    road21 = next((s for s in doc["statuses"] if s["statusCode"] == 21), {})
    ok(road21.get("statusCodeRows") == [0, 28] and
       [i["row"] for i in road21.get("statusInfoRows", [])] == [25],
       f"status 21 road {road21}, expected code rows 0 and 28, info row 25")

    code, out, err = none
    ok(code == 1 and "no status code row yields it" in err,
       f"--status 12345 exits {code} saying {err!r}, expected 1 and a clear message")


def test_check(runs, dll):
    code, out, err = runs.run(dll, "--check")
    problems = [line for line in err.splitlines() if line.startswith("qxdump: check failed: ")]
    ok(code == 0 and out.startswith("check passed") and not problems,
       f"--check on the module exits {code}: {err}")


def test_export(runs, dll, resources):
    export = runs.run(dll, "--export", FOLDER)
    code, out, err = export
    folder = export.folder
    if not ok(code == 0, f"--export exits {code}: {err}"):
        return
    index = json.loads((folder / "index.json").read_text())
    files = {(f["kind"], f["id"]): f for f in index["files"]}
    want = ({("bitmap", n) for (t, n) in resources if t == 2} |
            {("icon", n) for (t, n) in resources if t == 3} |
            {("rcdata", n) for (t, n) in resources if t == 10})
    ok(set(files) == want, f"exported {sorted(set(files) ^ want)} wrongly "
                           "(missing or extra against the file's resources)")
    for (kind, number), entry in sorted(files.items()):
        png = folder / entry["file"]
        if kind == "rcdata":
            ok(png.read_bytes() == resources[(10, number)],
               f"rcdata {number} was not written byte for byte")
            continue
        raw = resources[(2 if kind == "bitmap" else 3, number)]
        dib = decode_dib(raw) if kind == "bitmap" else decode_icon(raw)
        width, height, rgba = dib.width, dib.height, dib.rgba()
        image = Image.open(png)
        got = image.convert("RGBA").tobytes()
        if got != rgba:
            first = next(i for i in range(0, min(len(got), len(rgba)), 4)
                         if got[i:i + 4] != rgba[i:i + 4]) // 4 if len(got) == len(rgba) else 0
            ok(False, f"{kind} {number}: exported {image.size}, expected {(width, height)}; "
                      f"first differing pixel ({first % width}, {first // width})")
        else:
            ok(True, f"{kind} {number}")
    ok("exporting" in err, f"--export printed no progress line: {err!r}")
    check_created_new(dll)


# qxdump.exe run without its wrapper, which lists what the folder holds:
# what Wine does not show (a dangling link) or shows as something else (a
# link as its file) is still never written through, since every output is
# created new. One folder each: the entry, how it is made, the refusal.
UNLISTED = [("bitmap-510.png", "dangling", "bitmap-510.png already exists (a symbolic link to nothing)"),
            ("index.json", "link", "index.json already exists (a file)"),
            ("bitmap-30500.png", "fifo", "bitmap-30500.png already exists (not a regular file)")]


def check_created_new(dll):
    exe = Path(os.environ["QXDUMP_EXE"])
    # The sandbox the wrapper names, so that only the writer is bare.
    env = dict(os.environ, QXDUMP_SANDBOX="sandbox",
               QXDUMP_LAUNCHER=str(SOURCE / "tools" / "sandbox" / "launch-worker"))
    with tempfile.TemporaryDirectory() as scratch:
        scratch = Path(scratch)

        def export_over(case):
            i, (name, how, message) = case
            folder, target = scratch / str(i), scratch / f"target-{i}"
            folder.mkdir()
            entry = folder / name
            if how == "fifo":
                os.mkfifo(entry)
            else:
                if how == "link":
                    target.write_text("the user's own\n")
                entry.symlink_to(target)
            try:  # a FIFO opened for writing blocks until a reader comes: a bound, not a time asserted
                with in_turn():
                    code, out, err = qxrun.run(SOURCE / "scripts" / "wine-run.sh", exe, "--export",
                                               folder, dll, env=env, timeout=120)
            except subprocess.TimeoutExpired:
                code, err = None, "hung"
            kept = (target.read_text() == "the user's own\n" if how == "link"
                    else not target.exists())
            return folder, code, err, kept, entry.is_symlink()
        for (name, how, message), (folder, code, err, kept, linked) in zip(
                UNLISTED, each(export_over, enumerate(UNLISTED))):
            ok(code == 2 and f"{folder}/{message}" in err and kept and linked == (how != "fifo"),
               f"qxdump.exe --export over {how} {name}: exit {code}, {err[-300:]!r}, "
               f"{'the target kept' if kept else 'written through'}; expected 2 and {message!r}")


def test_bad_input(runs, dll):
    with tempfile.TemporaryDirectory() as scratch:
        text = Path(scratch) / "notes.dll"
        text.write_text("not a module\n")
        exe = Path(os.environ["QXDUMP_EXE"])
        cases = [
            ("missing path", Path(scratch) / "absent.dll", "no such file"),
            ("a text file", text, "not a Windows module"),
            ("a program", exe, "a program, not a DLL"),
            ("a folder", Path(scratch), "a folder, not a DLL"),
        ]
        module64 = FIXTURES / "qxdump_module64.dll"
        if module64.exists():
            cases.append(("a 64-bit DLL", module64, "a 64-bit module (machine 0x8664)"))
        else:
            skip("a 64-bit DLL: no 64-bit fixture (x86_64-w64-mingw32-gcc not installed)")
        jobs = [(what, path, message, mode) for what, path, message in cases
                for mode in ([], ["--json"], ["--check"])]
        done = runs.all([(path, *mode) for _, path, _, mode in jobs])
        for (what, path, message, mode), (code, out, err) in zip(jobs, done):
            ok(code == 2 and message in err and out == "",
               f"{what} {mode}: exit {code}, stderr {err!r}, stdout {out[:60]!r}; "
               f"expected exit 2 and {message!r}")


# The command line, one case a row: arguments (SCRATCH and MODULE stand
# for a scratch folder, also the working folder, and the module), the exit
# code and what stderr (or, for exit 0, stdout) must contain.
COMMAND_LINES = [
    ([], 2, "no module named"),
    (["--bogus", "MODULE"], 2, "unknown option --bogus"),
    (["--check", "--export", "SCRATCH/out", "MODULE"], 2, "one at a time"),
    (["--json", "--check", "MODULE"], 2, "--json goes with the dump, --status or --export"),
    (["--json", "--export", "SCRATCH/both", "MODULE"], 0, '"schema": "qxdump/1"'),
    (["--json", "--export", "SCRATCH/notes.txt", "MODULE"], 2, "cannot export to SCRATCH/notes.txt: it is a file"),
    (["--status", "MODULE"], 2, '--status needs a status code or "all"'),
    (["--status", "20", "--status", "21", "MODULE"], 2, "--status given twice"),
    (["--json", "--json", "MODULE"], 2, "--json given twice"),
    (["--status", "0x14", "MODULE"], 2, 'takes a decimal status code or "all", not "0x14"'),
    (["--status", "twenty", "MODULE"], 2, 'takes a decimal status code or "all", not "twenty"'),
    (["--timeout", "0", "MODULE"], 2, "--timeout takes seconds"),
    (["--export", "SCRATCH/notes.txt", "MODULE"], 2, "cannot export to SCRATCH/notes.txt: it is a file"),
    (["--export", "SCRATCH/absent/out", "MODULE"], 2, "its parent folder does not exist"),
    (["--check", "SCRATCH/version.dll"], 0, "check passed: SCRATCH/version.dll"),
    (["--check", "SCRATCH/m\u00f6dule \u00e9t\u00e9.dll"], 0, "check passed: SCRATCH/m\u00f6dule"),
    (["--check", "SCRATCH/" + "d" * 120 + "/" + "e" * 120 + "/QX_TBL07.dll"], 0, "check passed"),
    (["--timeout", "2.5", "--status", "-1", "MODULE"], 0, "Status -1"),
    # Names Windows cannot open, and paths that are no regular file.
    (["--check", "--", "-x.dll"], 0, "check passed: -x.dll"),
    (["--check", "-x.dll"], 2, "unknown option -x.dll"),
    (["--check", 'odd "*?<|\\:.dll'], 0, 'check passed: odd "*?<|\\:.dll'),
    (["--check", "dot.dll."], 0, "check passed: dot.dll."),
    (["--json", "AUX.dll"], 0, '"module": "AUX.dll"'),
    (["--check", "CON"], 0, "check passed: CON"),
    (["--check", "new\nline.dll"], 0, "check passed: new\\nline.dll\n"),
    (["--check", "fifo.dll"], 2, "fifo.dll: not a regular file"),
    (["--json", "/dev/zero"], 2, "/dev/zero: not a regular file"),
    (["--check", ""], 2, "an empty module path"),
    (["--export", "/dev/null", "MODULE"], 2, "cannot export to /dev/null: it is not a folder"),
    (["--export", "SCRATCH/dangling", "MODULE"], 2, "SCRATCH/dangling: it is not a folder"),
    (["--export", "", "MODULE"], 2, "not an empty folder name"),
    (["--timeout", "0x10", "MODULE"], 2, 'from 0.001 to 3600, not "0x10"'),
    (["--timeout", " 2", "MODULE"], 2, 'from 0.001 to 3600, not " 2"'),
    (["--timeout", "0.0001", "MODULE"], 2, 'seconds in decimal, from 0.001 to 3600'),
    (["--budget", "0", "MODULE"], 2, "--budget takes seconds in decimal, from 0.001 to 3600"),
    (["--budget", "1e1", "MODULE"], 2, 'from 0.001 to 3600, not "1e1"'),
    (["--budget", "3601", "MODULE"], 2, 'from 0.001 to 3600, not "3601"'),
    (["--budget", "30", "--budget", "30", "MODULE"], 2, "--budget given twice"),
    (["--budget", "30.5", "--check", "MODULE"], 0, "check passed"),
    # A deadline is told as it was given, not rounded to a tenth.
    (["--timeout", "0.25", "--check", str(FIXTURES / "qxdump_fault_dllmain_hang.dll")], 2,
     "DllMain did not return within 0.25 s"),
    (["--help"], 0, "3 Wine could not run qxdump.exe"),
    (["--diff", "--", "MODULE", "-x.dll"], 0, "same: every export"),
    (["--export", 'SCRATCH/new "?', "MODULE"], 2, "a name Windows cannot use (create the folder"),
    # A folder holding anything of an output's name is refused before anything
    # is written, with what it is (TAKEN below: each is left as it was).
    (["--export", "SCRATCH/linked", "MODULE"], 2,
     "SCRATCH/linked/bitmap-510.png already exists (a symbolic link), as does 1 other name it "
     "would write: qxdump writes only files it creates"),
    (["--json", "--export", "SCRATCH/linked", "MODULE"], 2,
     "SCRATCH/linked/bitmap-510.png already exists (a symbolic link)"),
    (["--export", "SCRATCH/piped", "MODULE"], 2,
     "SCRATCH/piped/bitmap-30500.png already exists (a FIFO): qxdump writes only files it creates"),
    (["--export", "SCRATCH/exported", "MODULE"], 2,
     "SCRATCH/exported/index.json already exists (a file): qxdump writes only files it creates"),
    (["--export", "SCRATCH/dangling-icon", "MODULE"], 2,
     "SCRATCH/dangling-icon/Icon-1.png already exists (a symbolic link)"),
    (["--export", "SCRATCH/foldered", "MODULE"], 2,
     "SCRATCH/foldered/index.json already exists (a folder)"),
]

# The folders of those rows: entry name -> how it is made (the victim file
# a link points at lies outside, in SCRATCH).
TAKEN = {"linked": {"bitmap-510.png": "link", "index.json": "link"},
         "piped": {"bitmap-30500.png": "fifo"},
         "exported": {"index.json": "file"},
         "dangling-icon": {"Icon-1.png": "dangling"},
         "foldered": {"index.json": "folder"}}


def make_taken(scratch):
    victim = scratch / "victim.txt"
    victim.write_text("the user's own\n")
    for folder, entries in TAKEN.items():
        (scratch / folder).mkdir()
        for name, how in entries.items():
            path = scratch / folder / name
            {"link": lambda: path.symlink_to(victim), "fifo": lambda: os.mkfifo(path),
             "file": lambda: path.write_text("the user's own\n"), "folder": path.mkdir,
             "dangling": lambda: path.symlink_to(scratch / "absent")}[how]()


def snapshot(folder):
    """What a folder holds, without opening a FIFO: each entry's type, a
    link's target, a file's bytes; and the bytes of the file a link names."""
    found = {}
    for entry in sorted(folder.iterdir()):
        facts = entry.lstat()
        if entry.is_symlink():
            target = Path(os.readlink(entry))
            found[entry.name] = ("link", str(target),
                                 target.read_bytes() if target.is_file() else None)
        elif entry.is_file():
            found[entry.name] = ("file", entry.read_bytes())
        else:
            found[entry.name] = (oct(facts.st_mode >> 12), sorted(os.listdir(entry))
                                 if entry.is_dir() else None)
    return found


def test_command_line(dll):
    with tempfile.TemporaryDirectory() as scratch:
        (Path(scratch) / "notes.txt").write_text("a file\n")
        shutil.copy(dll, Path(scratch) / "version.dll")  # the name of a DLL Wine has
        shutil.copy(dll, Path(scratch) / "m\u00f6dule \u00e9t\u00e9.dll")
        deep = Path(scratch) / ("d" * 120) / ("e" * 120)
        deep.mkdir(parents=True)
        shutil.copy(dll, deep / "QX_TBL07.dll")
        for name in ("-x.dll", 'odd "*?<|\\:.dll', "dot.dll.", "AUX.dll", "CON", "new\nline.dll"):
            shutil.copy(dll, Path(scratch) / name)
        os.mkfifo(Path(scratch) / "fifo.dll")  # never opened: it would block
        (Path(scratch) / "dangling").symlink_to(Path(scratch) / "absent")
        make_taken(Path(scratch))
        before = {folder: snapshot(Path(scratch) / folder) for folder in TAKEN}
        c_locale = dict(os.environ, LC_ALL="C")

        def run(case):
            args, expected, message = case
            argv = [a.replace("SCRATCH", scratch).replace("MODULE", str(dll)) for a in args]
            return command(*argv, env=c_locale, cwd=scratch)
        for (args, expected, message), (code, out, err) in zip(COMMAND_LINES,
                                                               each(run, COMMAND_LINES)):
            message = message.replace("SCRATCH", scratch)
            text = out if expected == 0 else err
            ok(code == expected and message in text and (expected != 2 or out == ""),
               f"qxdump {args}: exit {code}, {text[:300]!r}, stdout {out[:80]!r}; "
               f"expected {expected} and {message!r}")
        for folder in TAKEN:
            after = snapshot(Path(scratch) / folder)
            ok(after == before[folder], f"--export {folder}: the folder changed from "
                                        f"{before[folder]} to {after}")
        # A relative path is echoed as given, and a relative build folder works.
        build = Path(os.environ["QX_BUILD_DIR"])
        env = {k: v for k, v in os.environ.items() if k != "QXDUMP_EXE"}
        env["QX_BUILD"] = build.name
        code, out, err = command("--check", os.path.relpath(dll, build.parent), env=env,
                                 cwd=build.parent)
        want = f"check passed: {os.path.relpath(dll, build.parent)}"
        ok(code == 0 and out.startswith(want), f"QX_BUILD={build.name}: exit {code}, {out[:80]!r}"
                                               f" {err[:200]!r}; expected {want!r}")
        # An existing folder whose name Windows cannot use takes the export.
        odd = Path(scratch) / 'pictures "*?|'
        odd.mkdir()
        code, out, err = command("--export", odd, dll)
        files = json.loads((odd / "index.json").read_text())["files"] if code == 0 else []
        pictures = len(list(odd.glob("*.png")))
        ok(code == 0 and f"index.json to {odd}" in err and len(files) == pictures > 0,
           f"--export into {odd.name!r}: exit {code}, {len(files)} files listed, {err[-200:]!r}")
        # A qxdump.exe Wine cannot run is not a failed check.
        bogus = Path(scratch) / "bogus.exe"
        bogus.write_text("not a program\n")
        code, out, err = command("--check", dll, env=dict(os.environ, QXDUMP_EXE=str(bogus)))
        ok(code == 3 and "Wine could not run" in err and out == "",
           f"an unrunnable qxdump.exe: exit {code}, stdout {out[:200]!r}, {err[-200:]!r}; "
           "expected 3 and Wine's message on stderr")


# The modes every module is run in: "json" is the one run of --json and
# --export (DOCUMENT), whose checks it answers for both.
MODES = {"text": (), "json": DOCUMENT, "check": ("--check",), "status": ("--status", "all")}


def every(code, fragment):
    """The same exit code and message fragment in every mode."""
    return {mode: (code, fragment) for mode in MODES}


def fixture(name):
    return lambda scratch, dll: FIXTURES / name


def patched(source, change):
    """A copy of `source` (the built module when None) with change(patch)
    applied to it."""
    def make(scratch, dll):
        patch = Patch(source or dll)
        change(patch)
        return patch.save(Path(scratch) / "patched.dll")
    return make


def resource_bytes(kind, offset, fmt, value, number=None, pick=None):
    def change(p):
        p.pack(p.leaf(kind, number, pick).offset + offset, fmt, value)
    return change


def resource_size(kind, new_size, number=None):
    def change(p):
        leaf = p.leaf(kind, number)
        p.pack(leaf.data.get_file_offset() + 4, "<I", new_size(leaf.size))
    return change


def is_rle4(raw):
    return struct.unpack_from("<I", raw, 16)[0] == 2


def is_uncompressed(raw):
    return struct.unpack_from("<I", raw, 16)[0] == 0


def is_png(raw):
    return raw[:4] == b"\x89PNG"


def rle4_without_end(p):
    leaf = p.leaf(RT_BITMAP, pick=is_rle4)
    size_image = struct.unpack_from("<I", leaf.bytes, 20)[0]
    p.pack(leaf.offset + 20, "<I", size_image - 2)


def group_entry(field_offset, fmt, value):
    def change(p):
        p.pack(p.leaf(RT_GROUP_ICON).offset + 6 + field_offset, fmt, value)
    return change


def png_chunk(name, edit, fix_crc):
    """Edits a chunk of the banner's PNG, fixing its CRC or not."""
    def change(p):
        leaf = p.leaf(RT_RCDATA, pick=is_png)
        raw, at = leaf.bytes, 8
        while raw[at + 4:at + 8] != name:
            at += 12 + struct.unpack_from(">I", raw, at)[0]
        length = struct.unpack_from(">I", raw, at)[0]
        chunk = bytearray(raw[at:at + 12 + length])
        edit(chunk)
        if fix_crc:
            struct.pack_into(">I", chunk, 8 + length, zlib.crc32(bytes(chunk[4:8 + length])))
        p.pack(leaf.offset + at, f"{len(chunk)}s", bytes(chunk))
    return change


def version_child(key, value):
    """Sets the wLength of the version block's node of `key`."""
    def change(p):
        leaf = p.leaf(RT_VERSION)
        p.pack(leaf.offset + leaf.bytes.index(key.encode("utf-16-le")) - 6, "<H", value)
    return change


def export_directory(offset, value):
    def change(p):
        p.poke(p.data_directory(EXPORT_DIRECTORY).VirtualAddress + offset, "<I", value)
    return change


def forwarded(name, to):
    """Points `name`'s export address at the export name `to`, inside the
    export directory: the loader reads it as a forwarder."""
    def change(p):
        at = bytes(p.data).index(b"\0" + to.encode() + b"\0") + 1
        p.pack(p.export_slot(name), "<I", p.pe.get_rva_from_offset(at))
    return change


def name_table(edit):
    """Edits the export directory's name pointers and their ordinal
    indexes: edit(names, indexes), lists in the table's order."""
    def change(p):
        d = p.pe.DIRECTORY_ENTRY_EXPORT.struct
        names_at, indexes_at = p.offset(d.AddressOfNames), p.offset(d.AddressOfNameOrdinals)
        names = list(struct.unpack_from(f"<{d.NumberOfNames}I", p.data, names_at))
        indexes = list(struct.unpack_from(f"<{d.NumberOfNames}H", p.data, indexes_at))
        text = [p.pe.get_string_at_rva(rva).decode() for rva in names]
        edit(text, names, indexes)
        p.pack(names_at, f"<{d.NumberOfNames}I", *names)
        p.pack(indexes_at, f"<{d.NumberOfNames}H", *indexes)
    return change


def swap_ordinals(a, b):
    def edit(text, names, indexes):
        i, j = text.index(a), text.index(b)
        indexes[i], indexes[j] = indexes[j], indexes[i]
    return name_table(edit)


def name_twice(text, names, indexes):
    names[1] = names[0]


def entry_point(rva):
    def change(p):
        p.pack(p.pe.OPTIONAL_HEADER.get_file_offset() + 16, "<I", rva)
    return change


def import_renamed(p):
    p.replace(b"KERNEL32.dll", b"NOSUCH32.dll")


def resource_root_count(p):
    p.poke(p.data_directory(RESOURCE_DIRECTORY).VirtualAddress + 14, "<H", 0x7FFF)


def version_type_named(length, text):
    """The RT_VERSION type entry made named: its name (a count of `length`,
    then `text`) written over the version data, the root's named count left
    at 0."""
    def change(p):
        root = p.data_directory(RESOURCE_DIRECTORY).VirtualAddress
        data = p.leaf(RT_VERSION).data
        name = struct.pack("<H", length) + text.encode("utf-16-le")
        p.poke(data.OffsetToData, f"{len(name)}s", name)
        p.pack(resource_type(p.pe, RT_VERSION).struct.get_file_offset(), "<I",
               0x80000000 | (data.OffsetToData - root))
    return change


def language_entry_to_root(p):
    language = resource_type(p.pe, RT_BITMAP).directory.entries[0].directory.entries[0]
    p.pack(language.struct.get_file_offset() + 4, "<I", 0x80000000)


def rsrc_raw_size(p):
    """The resource section's SizeOfRawData made far larger than the file."""
    section = p.section_of(p.data_directory(RESOURCE_DIRECTORY).VirtualAddress)
    p.pack(section.get_file_offset() + 16, "<I", 0x10000000)


def named_entry(p, directory, entry, text):
    """Makes `entry` of `directory` named `text` (written over the data of
    its first resource), the counts kept true and the entry moved first, as
    a resource compiler lays out a named entry."""
    root = p.data_directory(RESOURCE_DIRECTORY).VirtualAddress
    leaf = entry
    while hasattr(leaf, "directory"):
        leaf = leaf.directory.entries[0]
    data = leaf.data.struct
    name = struct.pack("<H", len(text.encode("utf-16-le", "surrogatepass")) // 2)
    name += text.encode("utf-16-le", "surrogatepass")
    p.poke(data.OffsetToData, f"{len(name)}s", name)
    d = directory.struct
    base = d.get_file_offset()
    p.pack(base + 12, "<HH", d.NumberOfNamedEntries + 1, d.NumberOfIdEntries - 1)
    first = base + 16
    entries = [bytes(p.data[first + 8 * i:first + 8 * i + 8]) for i in range(len(directory.entries))]
    k = directory.entries.index(entry)
    moved = struct.pack("<I", 0x80000000 | (data.OffsetToData - root)) + entries[k][4:]
    p.data[first:first + 8 * len(entries)] = b"".join([moved] + entries[:k] + entries[k + 1:])


def type_named(kind, text):
    def change(p):
        named_entry(p, p.pe.DIRECTORY_ENTRY_RESOURCE, resource_type(p.pe, kind), text)
    return change


def resource_named(kind, text):
    def change(p):
        t = resource_type(p.pe, kind)
        named_entry(p, t.directory, t.directory.entries[0], text)
    return change


# Every byte value in an export name (in descending order, so that the name
# table is out of order and a finding quotes it), and a forwarder string of
# control characters, a backslash and high bytes.
EVERY_BYTE = bytes(range(255, 0, -1))
FORWARDER_BYTES = bytes(range(1, 0x20)) + b"\\\x7f" + bytes(range(0x80, 0x100, 3))
# UTF-16 code units of every kind: every value below 0x100, a backslash,
# lone surrogates, a pair, the line and paragraph separators and a
# non-character.
EVERY_UNIT = ("".join(map(chr, range(1, 0x100))) + "\\\ud800x\udfff" + "\U0001F600" +
              "\u2028\u2029\uffff")


def every_byte_exports(p):
    """GetInkCount forwarded to FORWARDER_BYTES and FixtureNamed renamed to
    EVERY_BYTE, each written past a section's virtual size, where the file
    holds bytes nothing reads: the forwarder in the section of the export
    directory (found by its data directory entry, wherever the linker put
    it), which grows over it, as a forwarder lies within the directory; the
    name in the first section with room left."""
    exports = p.data_directory(EXPORT_DIRECTORY)
    forwarder = p.append(p.section_of(exports.VirtualAddress), FORWARDER_BYTES + b"\0")
    p.pack(exports.get_file_offset() + 4, "<I",
           forwarder + len(FORWARDER_BYTES) + 1 - exports.VirtualAddress)
    p.pack(p.export_slot("GetInkCount"), "<I", forwarder)
    name = p.append(p.section_with_room(len(EVERY_BYTE) + 1), EVERY_BYTE + b"\0")

    def rename(text, names, indexes):
        names[text.index("FixtureNamed")] = name
    name_table(rename)(p)


def rle8_only_end_mark(p):
    """An RLE4 bitmap rewritten as an 8192 x 8192 RLE8 one whose stream is
    only its end-of-bitmap mark: a few bytes that claim 64 Mi pixels."""
    leaf = p.leaf(RT_BITMAP, pick=is_rle4)
    colours = struct.unpack_from("<I", leaf.bytes, 32)[0] or 16
    header = struct.pack("<IiiHHIIiiII", 40, 8192, 8192, 1, 8, 1, 2, 0, 0, colours, 0)
    p.pack(leaf.offset, f"{len(header)}s", header)
    p.pack(leaf.offset + 40 + 4 * colours, "2s", b"\0\1")


def png_frame(width, height):
    """The banner replaced by a sound grey PNG of 1 bit per pixel and the
    given frame, a few kilobytes that decode to width x height pixels."""
    def change(p):
        leaf = p.leaf(RT_RCDATA, pick=is_png)

        def chunk(kind, body):
            return (struct.pack(">I", len(body)) + kind + body +
                    struct.pack(">I", zlib.crc32(kind + body)))
        rows = zlib.compress(b"\0" * ((1 + (width + 7) // 8) * height), 9)
        header = struct.pack(">IIBBBBB", width, height, 1, 0, 0, 0, 0)
        png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", rows) +
               chunk(b"IEND", b""))
        assert len(png) <= leaf.size
        p.pack(leaf.offset, f"{len(png)}s", png)
        p.pack(leaf.data.get_file_offset() + 4, "<I", len(png))
    return change


# The number the duplicate resources below are stored under: below every
# bitmap of the module, so that the name directory stays in order.
TWICE = 7


def bitmaps_listed_twice(p):
    """The first two bitmaps both numbered TWICE: one resource listed twice
    in the name directory, each with bytes of its own."""
    for entry in resource_type(p.pe, RT_BITMAP).directory.entries[:2]:
        p.pack(entry.struct.get_file_offset(), "<I", TWICE)


def language_listed_twice(p):
    """The first bitmap numbered TWICE, with a language directory of its own
    listing 1033 twice: its own bytes, then the second bitmap's. The
    directory is written over pixels of an uncompressed bitmap, which no
    check reads."""
    root = p.data_directory(RESOURCE_DIRECTORY).VirtualAddress
    first, second = resource_type(p.pe, RT_BITMAP).directory.entries[:2]
    data = [e.directory.entries[0].struct.OffsetToData for e in (first, second)]
    directory = struct.pack("<IIHHHH", 0, 0, 0, 0, 0, 2)
    directory += b"".join(struct.pack("<II", 1033, d) for d in data)
    host = p.leaf(RT_BITMAP, pick=is_uncompressed)
    raw = host.bytes
    bits, colours = struct.unpack_from("<H", raw, 14)[0], struct.unpack_from("<I", raw, 32)[0]
    colours = colours or (1 << bits if bits <= 8 else 0)
    at = (host.data.OffsetToData + 40 + 4 * colours + 3) & ~3
    assert at + len(directory) <= host.data.OffsetToData + host.size
    p.poke(at, f"{len(directory)}s", directory)
    p.pack(first.struct.get_file_offset(), "<II", TWICE, 0x80000000 | (at - root))


def sparse(size):
    """The built module grown to `size` bytes by a sparse tail (no disk
    taken): nothing past its sections is mapped by the loader."""
    def make(scratch, dll):
        path = Path(scratch) / "sparse.dll"
        shutil.copyfile(dll, path)
        os.truncate(path, size)
        return path
    return make


# A named type of lower-case letters (test_named_resources reads it too).
LOWER_CASE_TYPE = patched(None, type_named(6, "mytype"))
# A row: what, how the module is made, what each mode must give (exit
# code, a fragment of stderr), and options of its own; a hang fixture's runs
# take hang_options().
HOSTILE = [
    ("the fixture module", fixture("qxdump_fixture.dll"), every(0, "")),
    ("the module under the name of a loaded DLL",
     lambda scratch, dll: Path(shutil.copy(dll, Path(scratch) / "version.dll")), every(0, "")),
    ("DllMain hangs", fixture("qxdump_fault_dllmain_hang.dll"),
     every(2, f"DllMain did not return within {HANG_TIMEOUT} s")),
    ("DllMain faults", fixture("qxdump_fault_dllmain_crash.dll"),
     every(2, "DllMain: access violation reading 0x00000000 at module + 0x")),
    ("DllMain fails", fixture("qxdump_fault_dllmain_false.dll"), every(2, "DllMain returned FALSE")),
    ("lacking two exports", fixture("qxdump_missing_exports.dll"),
     every(1, "GetStatusInfo is not exported")),
    ("a getter hangs", fixture("qxdump_fault_getter_hang.dll"),
     every(1, f"GetPrinterTypeID: did not return within {HANG_TIMEOUT} s")),
    ("a scalar reads null", fixture("qxdump_fault_scalar_null.dll"),
     every(1, "GetInkGrayOut: access violation reading 0x00000000")),
    ("a getter ends the process", fixture("qxdump_fault_exit_process.dll"),
     every(1, "GetCountryID: ended the process")),
    ("a copy writes 8 bytes past", fixture("qxdump_fault_copy_overrun.dll"),
     every(1, "GetStatusInfo copy call wrote 8 bytes past the 104 bytes it declared")),
    ("a copy writes 64 KiB past", fixture("qxdump_fault_copy_overrun_64k.dll"),
     every(1, "GetStatusCode copy call wrote 65536 bytes past the 96 bytes it declared")),
    ("a fixed copy writes 8 KiB past", fixture("qxdump_fault_fixed_overrun.dll"),
     every(1, "GetCompileSw wrote 8192 bytes past its 36-byte block")),
    ("a fixed copy returns 0", fixture("qxdump_fault_fixed_returns_0.dll"),
     every(1, "GetCheckBeforePrintingTable returned 0, expected 1")),
    ("a getter pops its arguments", fixture("qxdump_fault_stdcall.dll"),
     every(1, "GetStatusCode size query removed 12 bytes of arguments itself")),
    ("a size query of 16 MiB", fixture("qxdump_fault_size_huge.dll"),
     every(1, "GetInkCartTable size query reports N = 16777216, over the limit")),
    ("a size query of N = 0", fixture("qxdump_fault_size_zero.dll"),
     every(1, "GetCsicCheck size query reports N = 0")),
    ("a refused copy writes", fixture("qxdump_fault_writes_on_failure.dll"),
     every(1, "(N + 1) failed but wrote 4 bytes of its buffer")),
    ("a broken status road", fixture("qxdump_fault_status_road.dll"),
     every(1, "status code 2, yielded by status code table row 2, keys no status information row")),
    ("export arrays outside the image", patched(FIXTURES / "qxdump_fixture.dll", export_directory(32, 0x7FFFFFF0)),
     every(1, "lies outside the image: none of the 28 names can be resolved")),
    ("export counts that lie", patched(FIXTURES / "qxdump_fixture.dll", export_directory(24, 0x7FFFFFFF)),
     every(1, "the export directory claims")),
    ("a bitmap of absurd size", patched(None, resource_bytes(2, 4, "<i", 100000)),
     every(1, "header claims a 100000x")),
    ("a bitmap of negative width", patched(None, resource_bytes(2, 4, "<i", -8)),
     every(1, "header claims a -8x")),
    ("a bitmap of 7 bits per pixel", patched(None, resource_bytes(2, 14, "<H", 7)),
     every(1, "7 bits per pixel")),
    ("an RLE4 stream past its picture", patched(None, resource_bytes(2, 8, "<i", 1, pick=is_rle4)),
     every(1, "RLE4 stream runs past the picture's last row")),
    ("an RLE4 stream without its end", patched(None, rle4_without_end),
     every(1, "RLE4 stream has no end-of-bitmap mark")),
    ("an icon its group entry misdescribes", patched(None, group_entry(8, "<I", 1)),
     every(1, "its group entry says 1")),
    ("a group naming a missing image", patched(None, group_entry(12, "<H", 999)),
     every(1, "lists image 999, which is no RT_ICON resource")),
    ("a PNG with a bad signature", patched(None, resource_bytes(10, 4, "B", 0x0A)),
     every(1, "the PNG signature reads 89 50 4E 47 0A")),
    ("a PNG with a bad CRC", patched(None, png_chunk(b"IDAT", lambda c: c.__setitem__(20, c[20] ^ 0x55), False)),
     every(1, "chunk IDAT: CRC")),
    ("a PNG chunk type holding ESC", patched(None, png_chunk(b"IDAT", lambda c: c.__setitem__(6, 0x1B), False)),
     every(1, "chunk ID\\x1BT: CRC")),
    ("a PNG with a bad IDAT", patched(None, png_chunk(b"IDAT", lambda c: c.__setitem__(8, 0x79), True)),
     every(1, "IDAT: not a zlib stream")),
    ("a PNG cut short", patched(None, resource_size(10, lambda n: n - 12)),
     every(1, "no IEND chunk (the file is cut short)")),
    # Every picture's size capped before any memory is taken, in every mode.
    ("an RLE8 picture of 64 Mi pixels in 2 bytes", patched(None, rle8_only_end_mark),
     every(1, ": 8192x8192 pixels, over the limit of 16777216 pixels to decode")),
    ("a PNG of 64 Mi pixels in a few kilobytes", patched(None, png_frame(8192, 8190)),
     every(1, "rcdata (PNG) 17541: 8192x8190 pixels, over the limit of 16777216 pixels")),
    ("a PNG of 4 billion pixels",
     patched(None, png_chunk(b"IHDR", lambda c: struct.pack_into(">II", c, 8, 65536, 65536), True)),
     every(1, "a 65536x65536 frame needs")),
    ("a version block cut short", patched(None, resource_size(16, lambda n: 400)),
     every(1, "claims 792 bytes, 400 remain")),
    ("a version block whose lengths lie", patched(None, version_child("StringFileInfo", 0x7000)),
     every(1, "version block 1: the node at byte")),
    ("a string block whose lengths lie", patched(None, resource_bytes(6, 0, "<H", 0x0100)),
     every(1, "string block 1096: string 17520 claims 256 characters")),
    ("a resource directory whose counts lie", patched(None, resource_root_count),
     every(1, "the resource directory")),
    # The resource directory walked before it is enumerated; the file's sections.
    ("a resource name running past the directory",
     patched(None, version_type_named(0xFFFF, "UNENDED")),
     {**every(1, "has a name of 65535 characters"),
      "check": (1, "the bitmap numbers named by tables cannot be checked: the resource "
                   "directory is not enumerated")}),
    ("a named entry among the numbered ones", patched(None, version_type_named(3, "ABC")),
     every(1, "counts 0 named and 6 numbered entries, but its entry 5 (\"ABC\") is named")),
    ("a language entry leading back to the root", patched(None, language_entry_to_root),
     {**every(1, "language 1033 leads back to the directory at offset 0x00000000"),
      "check": (1, "FindResourceExW does not find it (the resource directory loops there)")}),
    (".rsrc raw data past the end of the file", patched(None, rsrc_raw_size),
     every(1, "(.rsrc): its raw data, 268435456 bytes from offset")),
    ("a bitmap whose biSizeImage disagrees",
     patched(None, resource_bytes(2, 20, "<I", 7, pick=is_uncompressed)),
     every(1, "biSizeImage 7 disagrees with the")),
    ("calls that hang one after another", fixture("qxdump_fault_calls_hang.dll"),
     {"check": (1, f"the module's calls hang: 3 in a row did not return within {HANG_TIMEOUT} s; "
                   "49 further calls not made")}),
    ("a copy that returns 1 and writes nothing", fixture("qxdump_fault_untouched_copy.dll"),
     every(1, "GetInkStatusInfo copy call returned 1 but left its buffer of 12 bytes untouched")),
    ("30 rows naming missing bitmaps", fixture("qxdump_fault_many_bitmaps.dll"),
     every(1, "printer picture row 19 (picture class 20) names bitmap 919")
     | {"json": (1, "... and 10 more like it")}),
    # Whether the loader has run such a thread by the time the load returns
    # is the machine's timing: seen then, it kills every process that loads
    # the module (2); seen during the calls, it is a finding (1). Named the
    # same either way.
    ("a thread of DllMain's faults later", fixture("qxdump_fault_thread_crash.dll"),
     every((1, 2), "a thread the module started: access violation reading 0x00000000 at module + 0x")),
    ("a thread of DllMain's faults at once", fixture("qxdump_fault_thread_crash_now.dll"),
     every((1, 2), "a thread the module started: access violation reading 0x00000000 at module + 0x")),
    ("a forwarded export", patched(FIXTURES / "qxdump_fixture.dll", forwarded("GetInkCount", "GetInkCountMax")),
     every(1, "GetInkCount is forwarded to GetInkCountMax")),
    ("a getter ends its thread", fixture("qxdump_fault_exit_thread.dll"),
     every(1, "GetInkCountRemain: ended its thread")),
    ("a getter leaves the direction flag set", fixture("qxdump_fault_direction_flag.dll"),
     every(1, "GetPaperPathInfoTypeID returned with the direction flag set")),
    ("a getter reads registers and stack it was not given", fixture("qxdump_fault_reads_garbage.dll"),
     every(1, "GetPaperPathInfoTypeID: access violation reading 0xCDCDCDCD at module + 0x")),
    ("a getter recurses without end", fixture("qxdump_fault_stack_overflow.dll"),
     every(1, "GetInkCountRemain: stack overflow at module + 0x")),
    ("a copy writes 64 KiB before its buffer", fixture("qxdump_fault_underflow_far.dll"),
     every(1, "GetInkCsicCartTable copy call: access violation writing 0x")
     | {"json": (1, ", 65536 bytes before the 32 bytes it declared")}),
    ("two names trading ordinals",
     patched(FIXTURES / "qxdump_fixture.dll", swap_ordinals("GetCartColorCode", "GetPrinterTypeID")),
     every(1, "GetCartColorCode is exported at ordinal 25; the family's is 4")),
    ("a name listed twice", patched(FIXTURES / "qxdump_fixture.dll", name_table(name_twice)),
     every(1, "the export name table lists FixtureNamed more than once")),
    ("DllMain faults on unloading", fixture("qxdump_fault_detach_crash.dll"),
     every(1, "DllMain on unloading (DLL_PROCESS_DETACH): access violation reading 0x00000000")),
    ("an entry point in no section", patched(FIXTURES / "qxdump_fixture.dll", entry_point(0x7FFF0000)),
     every(2, "its entry point (RVA 0x7FFF0000) lies in no section")),
    ("an import from a missing DLL", patched(FIXTURES / "qxdump_fault_exit_process.dll", import_renamed),
     every(2, "error 126: Module not found (it imports from NOSUCH32.dll)")),
    # Named as stored, and never lost: the resource API upper-cases the
    # names it is asked for.
    ("a named type in lower case", LOWER_CASE_TYPE,
     every(1, 'resource of type "mytype" 1096: the resource API cannot find it: it upper-cases '
              'the type name "mytype"')),
    ("a resource named in lower case", patched(None, resource_named(10, "banner")),
     every(1, 'resource of type 10 "banner": the resource API cannot find it: it upper-cases the '
              'name "banner"')),
    # Imports are listed, not found: a module that imports and is otherwise sound passes.
    ("a module that imports", fixture("qxdump_fault_imports.dll"), every(0, "")),
    # A host finds one of a resource listed twice; a module rebuilt from
    # what it sees lacks the other.
    ("a resource listed twice", patched(None, bitmaps_listed_twice),
     every(1, f"the resource directory lists a resource 2 times: type 2 (RT_BITMAP), name "
              f"{TWICE}, language 1033; a host finds only one of them")),
    ("a language listed twice", patched(None, language_listed_twice),
     every(1, f"the resource directory lists a resource 2 times: type 2 (RT_BITMAP), name "
              f"{TWICE}, language 1033; a host finds only one of them")),
    # Refused before anything is copied; a sparse tail under the limit is
    # not copied at all (test_private_copies).
    ("a module of 3 GiB", sparse(3 << 30),
     every(2, "the file is 3221225472 bytes, over the limit of 268435456 bytes (256 MiB)")),
    ("a module with a sparse tail of 200 MiB", sparse(200 << 20), every(0, "")),
    # Each call in time (0.5 s of 1 s), the run's calls together not.
    ("calls that together outlast the budget", fixture("qxdump_fault_slow_calls.dll"),
     every(1, "the run's budget of 2.5 s is spent: "), ["--timeout", "1", "--budget", "2.5"]),
]
WINE_NOISE = ("wine:", "Unhandled", "page fault", "Backtrace", "err:")
# Characters no module may put on a terminal or in a line: control
# characters and line separators ...
RAW_CONTROL = re.compile("[\x00-\x09\x0b-\x1f\x7f-\x9f\u2028\u2029]")
# ... or bytes that are not UTF-8 (lone surrogates in an Inspection).
NOT_SHOWN = re.compile("[\x00-\x09\x0b-\x1f\x7f-\x9f\u2028\u2029\udc80-\udcff]")


def run_hostile(runs, dll, case, mode):
    name, make, modes, *options = case
    module = runs.module(make, dll)
    return runs.run(module, *hang_options(module), *(options[0] if options else ()), *MODES[mode])


def test_hostile(runs, dll):
    """Every mode on every hostile module: the documented exit code, the
    finding or refusal named, nothing of Wine's on stderr, no report on
    stdout for a module that is refused, and the findings in the JSON
    document and at the end of the text report."""
    jobs = [(case, mode) for case in HOSTILE for mode in case[2]]
    done = each(lambda job: run_hostile(runs, dll, *job), jobs)
    for (case, mode), (code, out, err) in zip(jobs, done):
        name, (expected, fragment) = case[0], case[2][mode]
        allowed = expected if isinstance(expected, tuple) else (expected,)
        ok(code in allowed and fragment in err,
           f"{name}, {mode}: exit {code}, stderr {err[-400:]!r}; expected {expected} and {fragment!r}")
        ok(not any(noise in err for noise in WINE_NOISE),
           f"{name}, {mode}: Wine's own messages reached stderr: {err[-400:]!r}")
        ok(not NOT_SHOWN.search(out + err),
           f"{name}, {mode}: raw control characters or bytes that are not UTF-8: "
           f"{NOT_SHOWN.findall(out + err)[:5]}")
        if code not in allowed:
            continue
        if code == 2:
            ok(out == "", f"{name}, {mode}: a refused module still printed {out[:80]!r}")
        elif mode == "json":
            try:
                findings = json.loads(out)["findings"]
            except (ValueError, KeyError):
                findings = None
            ok(findings is not None and (not fragment or any(fragment in f for f in findings)),
               f"{name}, json: findings {findings}, none with {fragment!r}")
        elif mode == "text":
            ok(f"\nFindings: {'none' if code == 0 else ''}" in out,
               f"{name}, text: the report lacks its findings: {out[-300:]!r}")


# Sizes either side of SHA-256's block and padding boundaries, given to icon
# images (which then are broken, but their bytes are still read and hashed).
HASHED_SIZES = [0, 1, 55, 56, 57, 63, 64, 65, 119, 120, 128]


def shrunk_icons(p):
    icons = resource_type(p.pe, RT_ICON).directory.entries
    for size, item in zip(HASHED_SIZES, icons):
        p.pack(item.directory.entries[0].data.struct.get_file_offset() + 4, "<I", size)


def test_hashes(runs, dll, resources):
    """Every resource's sha256 is that of its bytes in the file, read with
    pefile and hashed by hashlib: the inspector's own SHA-256 against a
    reference, on the module and on icon images cut to sizes around the
    block boundaries."""
    kinds = {"bitmaps": 2, "icons": 3, "iconGroups": 14, "rcdata": 10, "stringBlocks": 6}
    shrunk = runs.module(patched(None, shrunk_icons), dll)
    code, out, err = runs.document(shrunk)
    shrunk_resources = json.loads(out)["resources"] if out.strip() else {}
    for path, listing in ((dll, resources), (shrunk, shrunk_resources)):
        listed = {(kinds[k], e.get("id")): e.get("sha256") for k in kinds
                  for e in listing.get(k, [])}
        listed[16, 1] = (listing.get("version") or {}).get("sha256")
        stored = resources_of(path)
        expected = {key: hashlib.sha256(data).hexdigest() for key, data in stored.items()}
        wrong = [(key, len(stored[key])) for key in expected
                 if listed.get(key) != expected[key]]
        ok(not wrong and set(listed) == set(expected),
           f"{path.name}: resources whose sha256 is not that of their bytes: {wrong[:5]} "
           f"(listed {len(listed)}, in the file {len(expected)})")
    sizes = sorted(e.get("bytes") for e in shrunk_resources.get("icons", [])
                   if e.get("bytes") in HASHED_SIZES)
    ok(sizes == HASHED_SIZES, f"icon images cut to {sizes}, expected {HASHED_SIZES}")


def test_json_additions(runs, dll):
    """The keys the explorer and the module diff read: findings, presence,
    other exports and every resource's problem."""
    module, missing, fixture, roads = runs.all([
        (dll, *DOCUMENT), (FIXTURES / "qxdump_missing_exports.dll", *DOCUMENT),
        (FIXTURES / "qxdump_fixture.dll", *DOCUMENT), (dll, "--json", "--status", "all")])
    code, out, err = module
    doc = json.loads(out) if code == 0 else {}
    ok(doc.get("findings") == [], f"findings of the module: {doc.get('findings')}")
    ok(all(e.get("present") is True for e in doc.get("exports", [])) and
       doc.get("otherExports") == [], "exports not all present, or other exports listed")
    resources = doc.get("resources", {})
    entries = [e for kind in ("bitmaps", "icons", "iconGroups", "rcdata", "stringBlocks", "others")
               for e in resources.get(kind, [])] + [resources.get("version") or {}]
    ok(all("problem" in e and e["problem"] is None for e in entries),
       "a resource of the module lacks \"problem\": null")
    ordinals = [(e.get("name"), e.get("ordinal")) for e in doc.get("exports", [])]
    expected = [(name, i + 1) for i, (name, _) in enumerate(ordinals)]
    ok(ordinals == expected and len(ordinals) == 28,
       f"exports and their ordinals {ordinals}, expected 1 to 28 in order")
    test_hashes(runs, dll, resources)
    code, out, err = missing
    doc = json.loads(out) if out else {}
    absent = sorted(e["name"] for e in doc.get("exports", []) if not e["present"])
    ok(code == 1 and absent == ["GetStatusInfo", "RCALLCOLOR"] and
       "GetStatusInfo is not exported" in doc.get("findings", []),
       f"missing exports in JSON: exit {code}, absent {absent}, findings {doc.get('findings')}")
    code, out, err = fixture
    others = [(e["ordinal"], e["name"]) for e in json.loads(out)["otherExports"]] if out else []
    ok(code == 0 and others == [(29, None), (30, "FixtureNamed")],
       f"the fixture's other exports: exit {code}, {others}")
    code, out, err = roads
    doc = json.loads(out) if code == 0 else {}
    ok(doc.get("schema") == "qxdump-status/1" and doc.get("findings") == [],
       f"--json --status all: schema {doc.get('schema')!r}, findings {doc.get('findings')}")


def unshown(text):
    """The stored bytes or UTF-16 code units back from text the inspector
    shows by its one rule (tools/README.md)."""
    units, i = [], 0
    while i < len(text):
        if text[i] == "\\":
            kind = text[i + 1]
            if kind in "ntr\\":
                units.append({"n": 10, "t": 9, "r": 13, "\\": 92}[kind])
                i += 2
            else:
                digits = 2 if kind == "x" else 4
                units.append(int(text[i + 2:i + 2 + digits], 16))
                i += 2 + digits
            continue
        code = ord(text[i])
        units.extend([0xD800 + ((code - 0x10000) >> 10), 0xDC00 + ((code - 0x10000) & 0x3FF)]
                     if code > 0xFFFF else [code])
        i += 1
    return units


def utf16_units(text):
    data = text.encode("utf-16-le", "surrogatepass")
    return list(struct.unpack(f"<{len(data) // 2}H", data))


def test_module_text(runs, dll):
    """Names and strings of every byte value and every kind of UTF-16 code
    unit, in every mode: the output is UTF-8 with no raw control character,
    every finding one line, and the JSON gives back the stored text by the
    stated rule; the text report shows it the same way."""
    exports = runs.module(patched(FIXTURES / "qxdump_fixture.dll", every_byte_exports), dll)
    units = runs.module(patched(None, type_named(16, EVERY_UNIT)), dll)
    jobs = [(module, mode) for module in (exports, units) for mode in MODES]
    done = dict(zip(jobs, runs.all([(module, *MODES[mode]) for module, mode in jobs])))
    for module in (exports, units):
        outputs = {}
        for mode in MODES:
            run = done[module, mode]
            try:
                text = [r.decode() for r in run.raw]
            except UnicodeDecodeError as e:
                ok(False, f"{module.name}, {mode}: output is not UTF-8: {e}")
                continue
            ok(run.code == 1 and not any(RAW_CONTROL.search(t) for t in text),
               f"{module.name}, {mode}: exit {run.code}, raw control characters: "
               f"{[RAW_CONTROL.findall(t)[:5] for t in text]}")
            outputs[mode] = run.raw, text
        if set(outputs) != set(MODES):
            continue
        check = outputs["check"][1][1].split("\n")
        failed = [line for line in check if line.startswith("qxdump: check failed: ")]
        counted = next((line for line in check if line.endswith((" problem", " problems"))), "")
        ok(counted.endswith(f": {len(failed)} problem" + ("s" if len(failed) > 1 else "")),
           f"{module.name}: {len(failed)} findings listed, the count line says {counted!r}")
        doc = json.loads(outputs["json"][0][0])
        ok(doc["findings"] == [line[len("qxdump: check failed: "):] for line in failed],
           f"{module.name}: --json findings differ from --check's")
        report = outputs["text"][1][0]
        if module == exports:
            name = next(x["name"] for x in doc["otherExports"] if x["ordinal"] == 30)
            forwarder = next(e["forwarder"] for e in doc["exports"]
                             if e["name"] == "GetInkCount")
            ok(unshown(name) == list(EVERY_BYTE) and
               unshown(forwarder) == list(FORWARDER_BYTES),
               f"every byte: the name reads back as {unshown(name)[:8]}..., the forwarder "
               f"as {unshown(forwarder)[:8]}...")
            ok(any(name in f for f in doc["findings"]) and name in report and
               f"forwarded to {forwarder}" in report,
               f"every byte: the findings or the text report do not show {name[:40]!r}")
        else:
            other = next((o for o in doc["resources"]["others"] if "typeName" in o), {})
            ok(unshown(other.get("typeName", "")) == utf16_units(EVERY_UNIT) and
               other.get("typeName") in report,
               f"every code unit: the type name reads back as "
               f"{unshown(other.get('typeName', ''))[:8]}...")


# Text of every width, as the Unicode standard gives it: a wide and a
# fullwidth character take two columns, a combining mark none, a Latin-1
# and a halfwidth character one; one character outside the BMP (a pair of
# UTF-16 units, four bytes of UTF-8). The version key CompanyName (11
# units) made KEY, 19 bytes of UTF-8 in 12 columns, longer in bytes than
# the longest key (16) and shorter on a terminal; ink label "BK" made
# LABEL (4 units).
WIDE, COMBINING = set("\uff21\u4e2d\u540d\U0001F600"), set("\u0301")
KEY = "F\u00efrm\u4e2d\u540de\u0301\U0001F600x"
LABEL = "\u4e2de\u0301\uff21"
INK_ROW_0 = bytes.fromhex("01000000" "42004B00" "00000000")


def columns(text):
    """The columns text takes on a terminal, for the characters above."""
    return sum(2 if ch in WIDE else 0 if ch in COMBINING else 1 for ch in text)


def table_lines(report, title):
    """The header and rows of the text report's table under the line that
    starts with `title`, up to the line after them."""
    lines = report.splitlines()
    start = next((i + 1 for i, line in enumerate(lines) if line.startswith(title)), len(lines))
    end = next((i for i in range(start, len(lines)) if not lines[i].startswith("  ")
                or lines[i].endswith("terminator row")), len(lines))
    return lines[start:end]


def misaligned(lines):
    """The columns of a table (by its header) whose cells neither start nor
    end in one column on a terminal: cells stand apart by two blanks or more."""
    grid = [[(columns(line[:m.start()]), columns(line[:m.end()]))
             for m in re.finditer(r"\S+(?: \S+)*", line)] for line in lines]
    if any(len(row) != len(grid[0]) for row in grid):
        return ["the rows have other numbers of cells than the header"]
    return [re.findall(r"\S+", lines[0])[k] for k in range(len(grid[0]))
            if len({row[k][0] for row in grid}) > 1 and len({row[k][1] for row in grid}) > 1]


def test_text_columns(dll):
    """Columns of the text report line up on a terminal where a cell holds
    wide, fullwidth and combining characters (a version key, an ink
    label): by display width, not by bytes; so do the line check's rows of
    a file of such a name."""
    with tempfile.TemporaryDirectory() as scratch:
        patch = Patch(dll)
        version, size = patch.resource(16, 1)
        patch.replace(utf16("CompanyName\0"), utf16(KEY + "\0"), version, version + size)
        patch.replace(INK_ROW_0, INK_ROW_0[:4] + utf16(LABEL))
        module = patch.save(Path(scratch) / "columns.dll")
        code, out, err = qxrun.qxdump(module, errors="surrogateescape")
        # The line check's path column, of the module under a wide name and a plain one.
        shutil.copyfile(module, Path(scratch) / f"{KEY}.dll")
        line_code, line_out, line_err = qxrun.qxdump("--check", f"{KEY}.dll", "columns.dll", cwd=scratch,
                                                     errors="surrogateescape")
    ok(code in (0, 1), f"the text report of wide names exits {code}: {err}")
    rows = line_out.splitlines()[:2]
    ok(line_code == code and rows[:1] and rows[0].startswith(f"{KEY}.dll  ") and not misaligned(rows),
       f"the line check of a wide file name: exit {line_code}, rows do not line up:\n{line_out}{line_err}")
    # (the table, the line that starts it, the text one of its rows starts with)
    for table, title, text in (("RT_VERSION", "  translation ", KEY),
                               ("GetInkStatusInfo", "GetInkStatusInfo: ", f'"{LABEL}"')):
        lines = table_lines(out, title)
        shown = [line for line in lines if text in line]
        ok(len(lines) > 2 and shown, f"{table}: no row shows the wide text: {lines[:4]}")
        ok(not misaligned(lines), f"{table}: columns {misaligned(lines)} do not line up:\n"
                                  + "\n".join(lines[:1] + shown))


def test_named_resources(runs, dll):
    """A named type beside the numbered ones hides none of them, in the
    JSON as in the text report."""
    module = runs.module(LOWER_CASE_TYPE, dll)
    (code, out, err), (_, report, _) = runs.all([(module, *DOCUMENT), (module,)])
    doc = json.loads(out) if out else {"resources": {}}
    res = doc["resources"]
    others = [(o.get("typeName"), o.get("id")) for o in res.get("others", [])]
    ok(code == 1 and res.get("version") and
       len(res.get("bitmaps", [])) == sum(1 for (t, n) in resources_of(dll) if t == 2) and
       others == [("mytype", 1096)] and res.get("stringBlocks") == [],
       f"a lower-case named type: exit {code}, others {others}, version "
       f"{bool(res.get('version'))}, {len(res.get('bitmaps', []))} bitmaps")
    ok('type "mytype"  1096  lang 1033' in report and "RT_VERSION: 1" in report,
       f"a lower-case named type: the text report lacks it or RT_VERSION: {report[-600:]!r}")


# The fixture whose tables' cross-references the tools once read apart: a
# printer picture table whose last row names a picture (no terminator), a
# class-0 row before it, bitmap 502 only in German, setting 1004 naming 502.
ROADS_MODULE = "qxdump_fault_roads_disagree.dll"
MISSING_502 = "502 (missing: no RT_BITMAP 502 in language 1033)"
MISSING_0 = "0 (missing: no RT_BITMAP 0 in language 1033)"
# status: its status code rows, its picture steps (information row, class,
# printer row, bitmap, present), the page's line and --status N's line for it.
ROADS = [
    (1, [0, 1], [(0, 1, 0, 501, True)],
     "picture class 1 \u2192 printer picture row 0 \u2192 bitmap 501", "0 1 0 501 (present, 2x1, 24 bits)"),
    (2, [2], [(1, 2, 2, 502, False)],
     f"picture class 2 \u2192 printer picture row 2 \u2192 bitmap {MISSING_502}", f"1 2 2 {MISSING_502}"),
    (3, [3], [(2, 0, 1, 0, False)],
     f"picture class 0 \u2192 printer picture row 1 \u2192 bitmap {MISSING_0}", f"2 0 1 {MISSING_0}"),
]
ROADS_BITMAPS = [
    {"bitmapId": 0, "present": False, "printerRows": [{"row": 1, "pictureClass": 0}],
     "statuses": [3], "settings": []},
    {"bitmapId": 501, "present": True, "printerRows": [{"row": 0, "pictureClass": 1}],
     "statuses": [1], "settings": []},
    {"bitmapId": 502, "present": False, "printerRows": [{"row": 2, "pictureClass": 2}],
     "statuses": [2], "settings": [0]},
]
ROADS_FINDINGS = [
    "printer picture row 1 (picture class 0) names bitmap 0, which is no RT_BITMAP resource in "
    "language 1033",
    "printer picture row 2 (picture class 2) names bitmap 502, which is no RT_BITMAP resource in "
    "language 1033",
    "setting 1004 names bitmap 502, which is no RT_BITMAP resource in language 1033",
]
# The summary of --status all and of the text dump, blanks squeezed.
ROADS_SUMMARY = ["1 0, 1 0 1 501", "2 2 1 2 502 missing", "3 3 2 0 0 missing"]
CHECK_FAILED = "qxdump: check failed: "


def squeezed(text):
    return [" ".join(line.split()) for line in text.splitlines()]


def page_of(run):
    """(exit status, the page's HTML or "") of a run of tools/qxdump --html FOLDER."""
    index = run.folder / "index.html"
    return run.code, index.read_text(encoding="utf-8") if index.is_file() else ""


def page_section(page, anchor):
    found = re.search(rf'<section[^>]* id="{re.escape(anchor)}">(.*?)</section>', page, re.S)
    return found.group(1) if found else None


def page_items(section):
    """The list items of a piece of the page as plain text."""
    import html
    return [html.unescape(re.sub(r"<[^>]+>", "", item))
            for item in re.findall(r"<li[^>]*>(.*?)</li>", section or "", re.S)]


def test_one_road(runs, dll):
    """One module, one road: the JSON's roads, --status N and all, the text
    dump, the page and the diff tell each status the same way, and every
    mode names the same findings (the rule for terminator rows, class-0
    rows and language 1033 written once, in the inspector)."""
    module = FIXTURES / ROADS_MODULE
    document, status_json, status_all, text, check, html, same, against, *status_each = runs.all([
        (module, *DOCUMENT), (module, "--json", "--status", "all"), (module, "--status", "all"),
        (module,), (module, "--check"), (module, "--html", FOLDER), (module, "--diff", module),
        (module, "--diff", FIXTURES / "qxdump_fixture.dll"),
        *[(module, "--status", status) for status, *_ in ROADS]])
    code, out, err = document
    doc = json.loads(out) if code == 1 else {}
    roads = doc.get("roads", {})
    want = [{"statusCode": s, "statusCodeRows": rows, "statusInfoRows": [
        {"row": i, "pictureClass": c, "printerRow": p, "bitmapId": b, "bitmapPresent": present}
        for i, c, p, b, present in steps]} for s, rows, steps, _, _ in ROADS]
    ok(code == 1 and roads.get("statuses") == want,
       f"--json roads: exit {code}, {roads.get('statuses')}, expected {want}")
    ok(roads.get("bitmaps") == ROADS_BITMAPS,
       f"--json bitmaps reached: {roads.get('bitmaps')}, expected {ROADS_BITMAPS}")
    ok([roads.get(k) for k in ("problem", "bitmapsUnchecked", "keyedNotYielded", "arrowBackdrop")]
       == [None, None, [], 501], f"--json roads: {roads}")
    ok(doc.get("findings") == ROADS_FINDINGS, f"--json findings {doc.get('findings')}")

    code, out, err = status_json
    statuses = json.loads(out)["statuses"] if code == 1 else None
    ok(statuses == want, f"--json --status all: exit {code}, {statuses}, expected {want}")
    code, out, err = status_all
    ok(code == 1 and all(line in squeezed(out) for line in ROADS_SUMMARY),
       f"--status all: exit {code}, {out!r}, expected the lines {ROADS_SUMMARY}")
    for (status, _, _, _, line), (code, out, err) in zip(ROADS, status_each):
        ok(code == 1 and line in squeezed(out),
           f"--status {status}: exit {code}, no line {line!r} in {out!r}")

    code, out, err = text
    lines = squeezed(out)
    ok(code == 1 and all(line in lines for line in ROADS_SUMMARY),
       f"the text dump: exit {code}, its roads lack {ROADS_SUMMARY}")
    ok(out.rstrip("\n").endswith("\n".join(["Findings: 3"] + [f"  {f}" for f in ROADS_FINDINGS])),
       f"the text dump's findings: {out[-600:]!r}")
    code, out, err = check
    ok(code == 1 and [line.removeprefix(CHECK_FAILED) for line in err.splitlines()
                      if line.startswith(CHECK_FAILED)] == ROADS_FINDINGS,
       f"--check: exit {code}, {err!r}")

    code, page = page_of(html)
    ok(code == 1 and page_items(page_section(page, "check")) == ROADS_FINDINGS,
       f"the page: exit {code}, its check lists {page_items(page_section(page, 'check'))}")
    for status, _, _, line, _ in ROADS:
        items = page_items(page_section(page, f"status-{status}"))
        ok(items == [line], f"the page's road of status {status}: {items}, expected {[line]}")
    printer = page_section(page, "table-GetPrinterBmpTable") or ""
    ok("no terminator row" in printer and 'class="terminator"' not in printer,
       "the page marks a terminator in a printer picture table that has none")

    code, out, err = same
    ok(code == 0 and "same:" in out, f"--diff of the module with itself: exit {code}, {out!r}")
    code, out, err = against
    ok(code == 1 and "GetPrinterBmpTable: row 2" in out,
       f"--diff against the fixture: exit {code}, {out[-600:]!r}")


def test_roads_agree(runs, dll):
    """On every fixture module and the built one, the document's roads are
    --json --status all's: the same road for each yielded status, the same
    keys never yielded, the same findings."""
    modules = [dll] + [m for name, m in qxrun.fixture_modules().items() if name not in qxrun.TIMED]
    done = runs.all([command for m in modules for command in (
        (m, *hang_options(m), *DOCUMENT), (m, *hang_options(m), "--json", "--status", "all"))])
    for module, (code, out, _), (status_code, status_out, _) in zip(modules, done[::2], done[1::2]):
        if code not in (0, 1):
            continue
        doc = json.loads(out)
        if doc["roads"]["problem"]:
            ok(status_code == 1 and status_out == "",
               f"{module.name}: the roads cannot be followed, --status all exits {status_code}")
            continue
        status = json.loads(status_out) if status_out else {}
        codes = [s["statusCode"] for s in status.get("statuses", [])]
        mine = [s for s in doc["roads"]["statuses"] if s["statusCode"] in codes]
        ok(status_code == code and mine == status.get("statuses")
           and doc["roads"]["keyedNotYielded"] == status.get("keyedNotYielded")
           and doc["findings"] == status.get("findings"),
           f"{module.name}: the document's roads of {codes} differ from --status all's")


# Each table's terminator row as its last row holds the family's terminator:
# the built module's (its row count less one, where it has one), and the
# fixture's, where tables of one data row and a printer table ending in a
# picture have none.
TERMINATORS = [
    ("the built module", None, {
        "GetCartColorCode": None, "GetColorNotifyTable": 4, "GetCsicCheck": 4, "GetInkCartTable": 4,
        "GetInkConditionIDTable": 4, "GetInkCsicCartTable": 4, "GetInkErrReportIDTable": 20,
        "GetInkIOCartSxTable": 4, "GetInkIOCartTable": 2, "GetInkStatusInfo": 4,
        "GetInkWrnReportIDTable": 8, "GetMonitorSettingInfo": 7, "GetPrinterBmpTable": 3,
        "GetStatusCode": None, "GetStatusInfo": None}),
    ("the roads fixture", ROADS_MODULE, {
        "GetCartColorCode": None, "GetColorNotifyTable": None, "GetCsicCheck": 1,
        "GetInkCartTable": 1, "GetInkConditionIDTable": None, "GetInkErrReportIDTable": None,
        "GetInkStatusInfo": None, "GetMonitorSettingInfo": 1, "GetPrinterBmpTable": None,
        "GetStatusCode": None, "GetStatusInfo": None}),
]


def test_terminators(runs, dll):
    documents = runs.all([(FIXTURES / fixture_name if fixture_name else dll, *DOCUMENT)
                          for _, fixture_name, _ in TERMINATORS])
    for (name, fixture_name, expected), (code, out, err) in zip(TERMINATORS, documents):
        tables = json.loads(out)["tables"] if code in (0, 1) else {}
        got = {t: tables.get(t, {}).get("terminatorRow", "absent") for t in expected}
        ok(got == expected, f"{name}: terminator rows {got}, expected {expected}")


# Entry points the built module's exports share, by name.
SHARED = {"GetInkCount": ["GetInkCountMax", "GetInkCountRemain"],
          "GetInkCountMax": ["GetInkCount", "GetInkCountRemain"],
          "GetInkCountRemain": ["GetInkCount", "GetInkCountMax"],
          "GETWRCMASK": ["GETWREFILLED"], "GETWREFILLED": ["GETWRCMASK"]}


def test_facts(runs, dll):
    """Facts are not findings: the exports sharing an entry point and the
    imports, listed in the document, the text and the page; a module that
    imports KERNEL32.dll and is otherwise sound passes --check."""
    module = FIXTURES / "qxdump_fault_imports.dll"
    built, check, document, text, html = runs.all([
        (dll, *DOCUMENT), (module, "--check"), (module, *DOCUMENT), (module,),
        (module, "--html", FOLDER)])
    code, out, err = built
    doc = json.loads(out) if code == 0 else {"exports": [], "imports": None}
    shared = {e["name"]: e["sharedWith"] for e in doc["exports"] if e["sharedWith"]}
    ok(shared == SHARED, f"sharedWith of the built module: {shared}, expected {SHARED}")
    ok(doc["imports"] == [], f"the built module's imports: {doc['imports']}")
    code, out, err = check
    ok(code == 0 and out.startswith("check passed") and CHECK_FAILED not in err,
       f"a module that imports KERNEL32.dll: --check exits {code}: {err!r}")
    code, out, err = document
    doc = json.loads(out) if code == 0 else {}
    ok(code == 0 and doc.get("imports") == ["KERNEL32.dll"] and doc.get("findings") == [],
       f"its --json: exit {code}, imports {doc.get('imports')}, findings {doc.get('findings')}")
    code, out, err = text
    ok(code == 0 and "\nImports: KERNEL32.dll\n" in out, f"its text dump: exit {code}, {out[:300]!r}")
    code, page = page_of(html)
    ok(code == 0 and "<dt>imports</dt><dd><code>KERNEL32.dll</code></dd>" in page,
       f"its page: exit {code}, no imports fact")


# Copies that give nothing of the module's: what each mode shows of them is
# no value at all, never the 0xCD fill read as data. The fixture, the getter,
# whether it is a fixed block, and the finding.
UNWRITTEN = [
    ("qxdump_fault_fixed_returns_0.dll", "GetCheckBeforePrintingTable", True,
     "GetCheckBeforePrintingTable returned 0, expected 1"),
    ("qxdump_fault_fixed_untouched.dll", "GetCompileSw", True,
     "GetCompileSw returned 1 but left its block of 36 bytes untouched"),
    ("qxdump_fault_untouched_copy.dll", "GetInkStatusInfo", False,
     "GetInkStatusInfo copy call returned 1 but left its buffer of 12 bytes untouched"),
    ("qxdump_fault_copy_refused.dll", "GetStatusInfo", False,
     "GetStatusInfo copy call declaring 104 bytes returned 0, expected 1"),
]
FILL = ("-842150451", "52685", "CDCDCDCD")  # 0xCDCDCDCD, 0xCDCD, the bytes


def test_unwritten_copies(runs, dll):
    refused = FIXTURES / "qxdump_fault_copy_refused.dll"
    road_modes = (("--status", "1"), ("--status", "all"), ("--json", "--status", "all"))
    modes = (DOCUMENT, (), ("--html", FOLDER))
    done = runs.all([(FIXTURES / name, *args) for name, *_ in UNWRITTEN for args in modes] +
                    [(refused, *args) for args in road_modes])
    for (name, getter, block, finding), (document, text, html) in zip(
            UNWRITTEN, zip(*[iter(done)] * len(modes))):
        code, out, err = document
        doc = json.loads(out) if code == 1 else {}
        part = doc.get("fixedBlocks" if block else "tables", {}).get(getter, {})
        shown = part.get("fields") if block else part.get("rows")
        ok(code == 1 and any(finding in f for f in doc["findings"]) and not shown
           and part.get("image") == "",
           f"{name}: --json exit {code}, {getter} shows {shown}, image {part.get('image')!r}")
        code, out, err = text
        # Its header line, then at most its problem in brackets.
        lines = out[out.find(f"\n{getter}: ") + 1:].splitlines()[1:]
        below = [line for line in itertools.takewhile(lambda line: line.startswith(" "), lines)]
        ok(code == 1 and all(line.strip().startswith("(") for line in below)
           and not any(f in out for f in FILL),
           f"{name}: the text dump shows of {getter}: {below}")
        code, page = page_of(html)
        cells = page_section(page, f"table-{getter}")
        ok(code == 1 and cells is not None and "<td" not in cells
           and not any(f in page for f in FILL),
           f"{name}: the page shows values of {getter}: {(cells or '')[:300]!r}")
    # The roads need the status information rows: every mode says they cannot be followed.
    cannot = "the status road cannot be followed: GetStatusInfo: copy call declaring 104 bytes"
    for args, (code, out, err) in zip(road_modes, done[len(UNWRITTEN) * len(modes):]):
        ok(code == 1 and out == "" and cannot in err, f"{args}: exit {code}, {out!r}, {err!r}")
    code, out, err = runs.document(refused)
    doc = json.loads(out) if code == 1 else {"roads": {}, "findings": []}
    roads = doc["roads"]
    ok(cannot in (roads.get("problem") or "") and roads.get("statuses") == [],
       f"--json roads of a module whose status information copy fails: {roads}")
    unchecked = ("the status road and the bitmap numbers cannot be checked: GetStatusInfo, "
                 "which they need, is unreadable")
    ok(unchecked in doc["findings"], f"its findings {doc['findings']} lack {unchecked!r}")


# The banner's chunks as the module stores them.
BANNER_CHUNKS = [("IHDR", 13), ("pHYs", 9), ("iCCP", 2617), ("gAMA", 4), ("cHRM", 32),
                 ("PLTE", 768), ("tRNS", 256), ("IDAT", 25492), ("IEND", 0)]


def test_png_chunks(runs, dll, resources):
    """The chunks of the banner as the check walked them, each with its CRC
    as stored (against zlib's CRC of the resource bytes, read with pefile)."""
    code, out, err = runs.document(dll)
    banner = next((r for r in json.loads(out)["resources"]["rcdata"] if r.get("id") == 17541),
                  {}) if code == 0 else {}
    chunks = banner.get("chunks", [])
    ok([(c["type"], c["length"]) for c in chunks] == BANNER_CHUNKS,
       f"the banner's chunks: {[(c['type'], c['length']) for c in chunks]}, expected {BANNER_CHUNKS}")
    data, at, crcs = resources.get((10, 17541), b""), 8, []
    while at + 12 <= len(data):
        length = struct.unpack_from(">I", data, at)[0]
        crcs.append(zlib.crc32(data[at + 4:at + 8 + length]))
        at += 12 + length
    ok([c["crc"] for c in chunks] == crcs, f"the banner's chunk CRCs {[c['crc'] for c in chunks]}, "
       f"computed {crcs}")


def test_json_with_export(runs, dll):
    """--json --export DIR: one inspection gives the document of --json and
    the pictures and index of --export, byte for byte."""
    together, json_alone, export_alone = runs.all([(dll, *DOCUMENT), (dll, "--json"),
                                                   (dll, "--export", FOLDER)])
    (code, out, _), (code_json, out_json, _) = together, json_alone
    both, alone = together.folder, export_alone.folder
    files = lambda folder: {p.name: p.read_bytes() for p in sorted(folder.iterdir())}
    ok(code == code_json == export_alone.code == 0 and out == out_json,
       f"--json --export: exit {code}, its document {'is' if out == out_json else 'is not'} "
       "that of --json")
    ok(both.is_dir() and alone.is_dir() and files(both).keys() == files(alone).keys()
       and all(files(both)[n] == files(alone)[n] for n in files(alone) if n != "index.json"),
       "--json --export wrote other pictures than --export")


def test_same_report(runs, dll):
    """The same module gives the same bytes in every mode, run after run,
    even where its getters read registers, stack and buffer addresses that
    nobody set: those hold the documented fill, and a fault on a pointer
    read from them lies at the same address every time."""
    garbage = FIXTURES / "qxdump_fault_reads_garbage.dll"

    def run(job):
        mode, attempt = job
        done = runs.run(garbage, *MODES[mode], attempt=attempt)
        folder = done.folder
        files = {p.name: p.read_bytes() for p in folder.iterdir()} if folder and folder.is_dir() else {}
        return mode, (done.code, done.out, done.err.replace(str(folder), FOLDER), files)
    reports = each(run, [(mode, attempt) for mode in MODES for attempt in (1, 2)])
    for mode in MODES:
        first, second = [result for m, result in reports if m == mode]
        ok(first == second, f"{mode}: two runs of one module differ: exit {first[0]} and "
                            f"{second[0]}, stderr {first[2][-200:]!r} and {second[2][-200:]!r}")
    doc = json.loads(next(r for m, r in reports if m == "json")[1] or "{}")
    scalars = doc.get("scalars", {})
    fill = -842150451  # 0xCDCDCDCD
    ok([scalars.get(name) for name in ("GetInkGrayOut", "RCALLCOLOR", "GetInkCountMax")] ==
       [fill] * 3,
       f"the stack below the arguments and eax, ecx, edx do not hold the fill 0xCD: {scalars}")


def mapped_bytes(path):
    """How much of a module the loader maps, from its headers (read with
    pefile): the headers' pages and every section's raw data in whole
    512-byte sectors, no more than the file holds."""
    pe = parse_module(path)
    end = max(4096, -(-pe.OPTIONAL_HEADER.SizeOfHeaders // 4096) * 4096)
    for s in pe.sections:
        end = max(end, -(-(s.PointerToRawData + s.SizeOfRawData) // 512) * 512)
    return min(end, path.stat().st_size)


def copies_seen(module):
    """(how many private copies a --check of the module was seen to hold in
    its $QXDUMP_TEMP at once, the largest one's size, what it left there)."""
    with tempfile.TemporaryDirectory() as scratch, tempfile.TemporaryFile() as out, in_turn():
        env = dict(os.environ, QXDUMP_TEMP=scratch)
        run = subprocess.Popen([str(QXDUMP), *hang_options(module), "--check", str(module)],
                               stdout=out, stderr=out, env=env)
        seen, biggest = 0, 0
        while run.poll() is None:
            # The memory shared with the worker is a file there too (a
            # sparse one): not a copy, but deleted as well.
            names = [n for n in os.listdir(scratch) if not n.endswith(".shared")]
            seen = max(seen, len(names))
            for name in names:
                try:
                    biggest = max(biggest, os.path.getsize(Path(scratch) / name))
                except OSError:
                    pass  # deleted meanwhile
            time.sleep(0.02)
        return seen, biggest, os.listdir(scratch)


def test_private_copies(runs, dll):
    """The private copy of the module is made in $QXDUMP_TEMP, holds no more
    of the file than the loader maps, and is deleted on every way a run
    ends: a module refused (DllMain faults or hangs), one whose getter
    hangs, a sound one; a file over the size limit is never copied, and a
    sparse tail is left behind. Nothing of the run is left in the folder."""
    # (module, whether a copy is made, the largest copy allowed)
    cases = [(FIXTURES / f"qxdump_fault_{fault}.dll", True, None)
             for fault in ("dllmain_crash", "dllmain_hang", "getter_hang")]
    cases += [(dll, True, None), (runs.module(sparse(200 << 20), dll), True, mapped_bytes(dll)),
              (runs.module(sparse(3 << 30), dll), False, 0)]
    for (module, copied, largest), (seen, biggest, left) in zip(
            cases, each(copies_seen, [module for module, *_ in cases])):
        largest = mapped_bytes(module) if largest is None else largest
        ok((seen >= 1) == copied and not left and biggest <= largest,
           f"{module.name}: {seen} private copies seen in QXDUMP_TEMP (the largest "
           f"{biggest} bytes, allowed {largest}), left behind: {left}")


# The run's budget, one case a row: what, the module (a fixture, or None for
# the built one), the arguments (FOLDER a folder of the row's own; the module
# goes last), the exit status, texts that stdout, stderr or the page written
# to FOLDER hold, and texts none of them holds.
SLOW = "qxdump_fault_slow_calls.dll"
SOUND = FIXTURES / "qxdump_fixture.dll"
BUDGETS = [
    ("each call in time, all of them within the default budget", SLOW,
     ["--timeout", "1", "--check"], 0, ["check passed"], ["budget"]),
    ("each call in time, the calls together not", SLOW,
     ["--timeout", "1", "--budget", "2.5", "--check"], 1,
     ["check failed: the run's budget of 2.5 s is spent: ", " further calls not made"],
     ["did not return within"]),
    # A call's deadline is never past the budget's end.
    ("a hanging call cut at the budget's end", "qxdump_fault_getter_hang.dll",
     ["--timeout", "5", "--budget", "2", "--json"], 1,
     ["the run's budget of 2 s is spent: GetPrinterTypeID cut short, ",
      '"GetPrinterTypeID": null'], ["did not return within"]),
    ("a budget spent before DllMain returns", None, ["--budget", "0.001", "--check"], 2,
     ["DllMain did not return before the run's budget of 0.001 s was spent"], []),
    # The page, the diff and the importer pass it to each inspector run.
    ("the page", SLOW, ["--timeout", "1", "--budget", "2.5", "--html", FOLDER], 1,
     ["the run&#x27;s budget of 2.5 s is spent: "], []),
    ("the diff", SLOW, ["--timeout", "1", "--budget", "2.5", "--diff", SOUND], 1,
     ["differences"], []),
    ("the diff within the default budget", SLOW, ["--timeout", "1", "--diff", SOUND], 0,
     ["same: every export, table and resource"], []),
    ("the importer", SLOW, ["--timeout", "1", "--budget", "2.5", "--source", FOLDER], 1,
     ["qxdump: finding: the run's budget of 2.5 s is spent: "], []),
]


def test_budget(runs, dll):
    done = runs.all([(FIXTURES / module if module else dll, *args)
                     for _, module, args, *_ in BUDGETS])
    for (what, _, args, expected, shown, absent), run in zip(BUDGETS, done):
        page = run.folder / "index.html" if run.folder else None
        text = run.out + run.err + (page.read_text() if page and page.is_file() else "")
        missing = [t for t in shown if t not in text]
        there = [t for t in absent if t in text]
        ok(run.code == expected and not missing and not there,
           f"{what} ({args}): exit {run.code}, expected {expected}; missing {missing}, "
           f"yet there {there}: {text[-600:]!r}")


def main():
    dll = Path(sys.argv[1]).resolve()
    resources = resources_of(dll)
    bitmaps = {n for (t, n) in resources if t == 2}
    with Inspections() as runs:
        side_by_side.run([
            lambda: test_json(runs, dll, bitmaps),
            lambda: test_text(runs, dll),
            lambda: test_status(runs, dll, bitmaps),
            lambda: test_check(runs, dll),
            lambda: test_export(runs, dll, resources),
            lambda: test_bad_input(runs, dll),
            lambda: test_command_line(dll),
            lambda: test_json_additions(runs, dll),
            lambda: test_module_text(runs, dll),
            lambda: test_named_resources(runs, dll),
            lambda: test_text_columns(dll),
            lambda: test_same_report(runs, dll),
            lambda: test_budget(runs, dll),
            lambda: test_one_road(runs, dll),
            lambda: test_roads_agree(runs, dll),
            lambda: test_terminators(runs, dll),
            lambda: test_facts(runs, dll),
            lambda: test_unwritten_copies(runs, dll),
            lambda: test_json_with_export(runs, dll),
            lambda: test_png_chunks(runs, dll, resources),
            lambda: test_hostile(runs, dll),
        ])
        # Alone: its watch of a copy that lives a fraction of a second must
        # not wait for the interpreter behind the other tests' threads.
        test_private_copies(runs, dll)
    return finish("qxdump")


if __name__ == "__main__":
    sys.exit(main())
