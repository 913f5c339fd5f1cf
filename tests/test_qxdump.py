#!/usr/bin/python3
"""The inspector, run under Wine through tools/qxdump, against the built
module and against broken modules: its JSON against the module's contract,
the status road, the cross-reference check, the PNG export (against
decoders of our own over the raw resource bytes) and the clear refusals of
bad input."""
import io
import json
import os
import struct
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent / "harness"))
from PIL import Image
from qxresources import resources_of
from qxtest import finish, ok

SOURCE = Path(os.environ["QX_SOURCE_DIR"])
FIXTURES = Path(os.environ["QXDUMP_FIXTURES"])
QXDUMP = SOURCE / "tools" / "qxdump"

def qxdump(*args):
    """Exit code, stdout and stderr of one run. Files, not pipes: Wine's
    helpers would hold a pipe open for seconds after the program ends."""
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        code = subprocess.call([str(QXDUMP), *map(str, args)], stdout=out, stderr=err)
        out.seek(0)
        err.seek(0)
        return code, out.read().decode(), err.read().decode()


# N, C and record size of every sized-table getter, from the module contract.
SIZES = {
    "GetCartColorCode": (8, 4, 2), "GetColorNotifyTable": (80, 5, 16),
    "GetCsicCheck": (60, 5, 12), "GetInkCartTable": (80, 5, 16),
    "GetInkConditionIDTable": (100, 5, 20), "GetInkCsicCartTable": (80, 5, 16),
    "GetInkErrReportIDTable": (672, 21, 32), "GetInkIOCartSxTable": (80, 5, 16),
    "GetInkIOCartTable": (48, 3, 16), "GetInkStatusInfo": (60, 5, 12),
    "GetInkWrnReportIDTable": (288, 9, 32), "GetMonitorSettingInfo": (64, 8, 8),
    "GetPrinterBmpTable": (80, 4, 20), "GetStatusCode": (928, 29, 32),
    "GetStatusInfo": (1768, 34, 52),
}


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


def test_json(dll, bitmaps):
    code, out, err = qxdump("--json", dll)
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


def test_text(dll):
    code, out, err = qxdump(dll)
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


def test_status(dll, bitmaps):
    code, out, err = qxdump("--status", "20", dll)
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

    code, out, err = qxdump("--json", "--status", "11", dll)
    road = json.loads(out)["statuses"][0] if code == 0 else {}
    expected = {"statusCode": 11, "statusCodeRows": [24, 25], "statusInfoRows": [
        {"row": r, "pictureClass": 1, "printerRow": 0, "bitmapId": 511,
         "bitmapPresent": 511 in bitmaps} for r in (16, 17)]}
    ok(road == expected, f"--json --status 11 gives {road}, expected {expected}")

    code, out, err = qxdump("--json", "--status", "all", dll)
    doc = json.loads(out) if code == 0 else {"statuses": [], "keyedNotYielded": []}
    ok([s["statusCode"] for s in doc["statuses"]] == YIELDED,
       f"--status all covers {[s['statusCode'] for s in doc['statuses']]}")
    ok(doc["keyedNotYielded"] == KEYED_NOT_YIELDED,
       f"keys never yielded: {doc['keyedNotYielded']}, expected {KEYED_NOT_YIELDED}")
    road21 = next((s for s in doc["statuses"] if s["statusCode"] == 21), {})
    ok(road21.get("statusCodeRows") == [0, 28] and
       [i["row"] for i in road21.get("statusInfoRows", [])] == [25],
       f"status 21 road {road21}, expected code rows 0 and 28, info row 25")

    code, out, err = qxdump("--status", "12345", dll)
    ok(code == 1 and "no status code row yields it" in err,
       f"--status 12345 exits {code} saying {err!r}, expected 1 and a clear message")
    code, out, err = qxdump("--status", "twenty", dll)
    ok(code == 2 and "--status takes a status code" in err,
       f"--status twenty exits {code} saying {err!r}, expected 2")


def test_check(dll, bitmaps):
    """Passes on a complete module; while pictures are still missing, the
    only complaints are about exactly the missing bitmaps the tables name."""
    code, out, err = qxdump("--check", dll)
    named = {510: "printer picture row 2 (picture class 3) names bitmap 510",
             511: "printer picture row 0 (picture class 1) names bitmap 511",
             512: "printer picture row 1 (picture class 2) names bitmap 512",
             501: "setting 1004 names bitmap 501"}
    missing = sorted(n for n in named if n not in bitmaps)
    problems = [line for line in err.splitlines() if line.startswith("qxdump: check failed: ")]
    if not missing:
        ok(code == 0 and out.startswith("check passed") and not problems,
           f"--check on the module exits {code}: {err}")
    else:
        ok(code == 1, f"--check with bitmaps {missing} missing exits {code}")
        expected = sorted(named[n] for n in missing)
        got = sorted(p.split(": ", 2)[2].split(", which")[0] for p in problems)
        ok(got == expected, f"--check complains {got}, expected {expected}")


def rle4(data, width, height):
    """BI_RLE4 decoded by the published rules; rows bottom first."""
    pixels = [[0] * width for _ in range(height)]
    x = y = i = 0
    while i + 1 < len(data):
        count, value = data[i], data[i + 1]
        i += 2
        if count:
            for k in range(count):
                if x < width and y < height:
                    pixels[y][x] = value >> 4 if k % 2 == 0 else value & 15
                x += 1
        elif value == 0:
            x, y = 0, y + 1
        elif value == 1:
            break
        elif value == 2:
            x, y = x + data[i], y + data[i + 1]
            i += 2
        else:
            packed = data[i:i + (value + 1) // 2]
            for k in range(value):
                if x < width and y < height:
                    pixels[y][x] = packed[k // 2] >> 4 if k % 2 == 0 else packed[k // 2] & 15
                x += 1
            i += ((value + 1) // 2 + 1) & ~1
    return pixels


def dib_rgba(data, height_factor=1):
    """(width, height, RGBA top-down, header end) of a DIB; for an icon image
    also the AND mask applied as alpha."""
    size, width, height, _, bits, compression, _, _, _, used = struct.unpack_from("<IiiHHIIiiI",
                                                                                 data)
    height //= height_factor
    colours = used or (1 << bits if bits <= 8 else 0)
    palette = [data[size + 4 * k:size + 4 * k + 3][::-1] for k in range(colours)]
    at = size + 4 * colours
    stride = (width * bits + 31) // 32 * 4
    rows = []
    indices = rle4(data[at:], width, height) if compression == 2 else None
    for y in range(height):
        row = data[at + y * stride:at + (y + 1) * stride]
        line = []
        for x in range(width):
            if indices:
                line.append(palette[indices[y][x]] + b"\xff")
            elif bits == 4:
                line.append(palette[row[x // 2] >> 4 if x % 2 == 0 else row[x // 2] & 15] + b"\xff")
            elif bits == 8:
                line.append(palette[row[x]] + b"\xff")
            elif bits == 24:
                line.append(row[3 * x:3 * x + 3][::-1] + b"\xff")
            else:
                line.append(row[4 * x:4 * x + 3][::-1] + row[4 * x + 3:4 * x + 4])
        rows.append(line)
    if height_factor == 2:  # the AND mask follows the colour rows
        mask_at = at + height * stride
        mask_stride = (width + 31) // 32 * 4
        for y in range(height):
            mask = data[mask_at + y * mask_stride:mask_at + (y + 1) * mask_stride]
            for x in range(width):
                if mask[x // 8] >> (7 - x % 8) & 1:
                    rows[y][x] = rows[y][x][:3] + b"\x00"
    return width, height, b"".join(b"".join(r) for r in reversed(rows))


def test_export(dll, resources):
    with tempfile.TemporaryDirectory() as scratch:
        folder = Path(scratch) / "pictures"
        code, out, err = qxdump("--export", folder, dll)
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
            width, height, rgba = dib_rgba(raw, 1 if kind == "bitmap" else 2)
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


def test_bad_input(dll):
    with tempfile.TemporaryDirectory() as scratch:
        text = Path(scratch) / "notes.dll"
        text.write_text("not a module\n")
        exe = Path(os.environ["QXDUMP_EXE"])
        cases = [
            ("missing path", Path(scratch) / "absent.dll", "no such file"),
            ("a text file", text, "not a Windows module"),
            ("a program", exe, "a program, not a DLL"),
            ("a folder", Path(scratch), "a folder, not a DLL"),
            ("lacking two exports", FIXTURES / "qxdump_missing_exports.dll",
             "lacks 2 of the 28 exports: GetStatusInfo, RCALLCOLOR"),
        ]
        module64 = FIXTURES / "qxdump_module64.dll"
        if module64.exists():
            cases.append(("a 64-bit DLL", module64, "a 64-bit module (machine 0x8664)"))
        else:
            print("skipped: no 64-bit fixture (x86_64-w64-mingw32-gcc not installed)")
        for what, path, message in cases:
            for mode in ([], ["--json"], ["--check"]):
                code, out, err = qxdump(*mode, path)
                ok(code == 2 and message in err and out == "",
                   f"{what} {mode}: exit {code}, stderr {err!r}, stdout {out[:60]!r}; "
                   f"expected exit 2 and {message!r}")
        for args, message in ([[], "no module named"], [["--bogus", dll], "unknown option"],
                              [["--check", "--export", scratch, dll], "one at a time"]):
            code, out, err = qxdump(*args)
            ok(code == 2 and message in err, f"qxdump {args}: exit {code}, {err!r}")


def test_broken_status_info():
    """The module with a status information table that lacks key 58 and
    names picture class 4: readable, but --check names both faults."""
    broken = FIXTURES / "qxdump_broken_status.dll"
    code, out, err = qxdump("--json", broken)
    ok(code == 0 and json.loads(out)["tables"]["GetStatusInfo"]["rowCount"] == 24,
       f"the broken module dumps with exit {code}: {err}")
    code, out, err = qxdump("--check", broken)
    problems = [line for line in err.splitlines() if line.startswith("qxdump: check failed: ")]
    road = [p for p in problems if "status code" in p or "picture class" in p]
    expected = ["qxdump: check failed: status code 58, yielded by status code table row 18, "
                "keys no status information row",
                "qxdump: check failed: picture class 4, named by status information row 23, "
                "has no printer picture row"]
    ok(code == 1 and road == expected, f"--check exits {code} with {road}, expected {expected}")


def main():
    dll = Path(sys.argv[1]).resolve()
    resources = resources_of(dll)
    bitmaps = {n for (t, n) in resources if t == 2}
    test_json(dll, bitmaps)
    test_text(dll)
    test_status(dll, bitmaps)
    test_check(dll, bitmaps)
    test_export(dll, resources)
    test_bad_input(dll)
    test_broken_status_info()
    return finish("qxdump")


if __name__ == "__main__":
    sys.exit(main())
