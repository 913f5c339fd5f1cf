#!/usr/bin/python3
"""The module diff, tools/qxdump --diff, on fixture modules that each differ
from the built module in exactly one thing (a table field, a picture pixel
of a bitmap or an icon image, a version string, an export name, two names'
ordinals, a colour-table entry no pixel uses): the text report, the
qxdump-diff/1 document and the diff page name exactly that change, with
what tells a reader where it is (a row's key fields, an image's groups, a
pixel's two colours, what a rename takes with it) and nothing else, and the
exit codes are diff(1)'s: 0 the same, 1 different, 2 either module
unusable. Rebuilds that no host tells apart (a time stamp, a checksum, a
code byte no call reaches, the DOS stub) are "same", exit 0, and name what
differs in the file. Every fixture module of the inspector, against the
built module and against itself, gets the same: never a traceback, "same"
for itself unless --check finds it unusable."""
import hashlib
import html
import json
import re
import shutil
import struct
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

import pefile
from PIL import Image
from hostile import Hostile
from qxresources import resources_of
from qxtest import finish, ok
from qxrun import TIMED, cores, fixture_modules, front_end_failed, measured, qxdump
from rebuilds import CHECK_SUM, TIME_DATE_STAMP, Rebuild

RT_BITMAP = 2
# A side at which a square picture has as many pixels as anything decodes.
AT_LIMIT = 4096
MEMORY_BOUND_KB = 512 * 1024


def stored_bytes(number):
    """The bitmap's changed stored bytes, as hashes of its bytes in each file."""
    sha = lambda path: hashlib.sha256(resources_of(path)[RT_BITMAP, number]).hexdigest()
    return lambda old, new: [{"type": "RT_BITMAP", "id": number, "change": "changed",
                              "field": "sha256", "old": sha(old), "new": sha(new)}]


def ordinal(name, old, new):
    return {"name": name, "change": "changed", "field": "ordinal", "old": old, "new": new}


def consequence(field, old, new):
    return {"field": field, "old": old, "new": new}


def renamed(name, new_name, ordinal, *consequences):
    return {"name": name, "change": "changed", "field": "name", "ordinal": ordinal,
            "old": name, "new": new_name, "consequences": list(consequences)}


def carried(table, field, old, new, **where):
    """A change of the table or fixed block a renamed getter gave, listed
    under the rename."""
    return {"table": table, "change": "changed", "field": field, "old": old, "new": new, **where}


def step(row, picture_class, printer_row, bitmap, present=True):
    """A status information row a road runs through, as qxdump/1 gives it."""
    return {"row": row, "pictureClass": picture_class, "printerRow": printer_row,
            "bitmapId": bitmap, "bitmapPresent": present}


def road(code, rows, *steps):
    return {"statusCode": code, "statusCodeRows": rows, "statusInfoRows": list(steps)}


def road_changed(code, old, new):
    return {"statusCode": code, "change": "changed", "old": old, "new": new}


# The built module's status 20: yielded by four status code rows, keying
# status information row 22 (class 3, printer row 2, bitmap 510).
STATUS_20 = [19, 20, 21, 22]
STATUS_20_ROAD = "picture class 3 \u2192 printer picture row 2 \u2192 bitmap 510"
# The codes whose status information rows (as code, rows) name class 1.
CLASS_1 = [(1, [26], [18]), (10, [27], [19]), (11, [24, 25], [16, 17]), (18, [2], [1]),
           (58, [18], [21]), (1000, [], [32])]
KEYED_NOT_YIELDED = [-1, 16, 22, 59, 72, 73]
CLASS_1_ROAD = "picture class 1 \u2192 printer picture row 0 \u2192 bitmap 511"

# The build switch block (nine 32-bit switches, 4, 1, 0, 1, then zeros) and
# the colour-code table's rows (colorCode, colorOrder), as the module's
# contract states them.
COMPILE_SW = " ".join(f"{b:02X}" for b in struct.pack("<9i", 4, 1, 0, 1, 0, 0, 0, 0, 0))
CART_COLOR_CODES = [(1, 0), (5, 3), (4, 2), (3, 1)]
NOT_FAMILY = ("shape", "scalar getter", "not a family name")
NOT_FAMILY_TEXT = '    shape "scalar getter" -> "not a family name"'

# name, patch, the report's lines (between its two header lines and its
# summary), the summary, and the changes of the document (or a function of
# the old and new module's paths giving them); the roads changed are in ROADS.
CASES = [
    ("one table field", lambda p: p.printer_table_field(row=2, field=1, value=589),
     ["tables:", "  GetPrinterBmpTable: row 2 (pictureClass 3) field bitmapId: 510 -> 589",
      "roads:", f"  status 20: {STATUS_20_ROAD}  =>  "
                "picture class 3 \u2192 printer picture row 2 \u2192 bitmap 589"],
     "1 difference (tables 1); roads 1",
     ("tables", [{"table": "GetPrinterBmpTable", "change": "changed", "row": 2,
                  "key": {"pictureClass": 3}, "field": "bitmapId", "old": 510, "new": 589}])),
    ("a bitmap no resource has", lambda p: p.printer_table_field(row=2, field=1, value=599),
     ["tables:", "  GetPrinterBmpTable: row 2 (pictureClass 3) field bitmapId: 510 -> 599",
      "roads:", f"  status 20: {STATUS_20_ROAD}  =>  picture class 3 \u2192 printer picture row 2 "
                "\u2192 bitmap 599 (missing: no RT_BITMAP 599 in language 1033)"],
     "1 difference (tables 1); roads 1",
     ("tables", [{"table": "GetPrinterBmpTable", "change": "changed", "row": 2,
                  "key": {"pictureClass": 3}, "field": "bitmapId", "old": 510, "new": 599}])),
    # Class 1 has no printer picture row any more: the arrows lose their
    # backdrop, and every status of class 1 its picture.
    ("a printer picture row's class", lambda p: p.printer_table_field(row=0, field=0, value=4),
     ["tables:", "  GetPrinterBmpTable: row 0 (pictureClass 4) field pictureClass: 1 -> 4",
      "roads:", "  the arrows' backdrop: bitmap 511 -> none",
      *(f"  status {code}: picture class 1 \u2192 printer picture row 0 \u2192 bitmap 511  =>  "
        "picture class 1: no printer picture row" for code, _, _ in CLASS_1)],
     "1 difference (tables 1); roads 7",
     ("tables", [{"table": "GetPrinterBmpTable", "change": "changed", "row": 0,
                  "key": {"pictureClass": 4}, "field": "pictureClass", "old": 1, "new": 4}])),
    ("a status information row's class", lambda p: p.status_info(22, "pictureClass", 2),
     ["tables:", "  GetStatusInfo: row 22 (statusCode 20) field pictureClass: 3 -> 2",
      "roads:", f"  status 20: {STATUS_20_ROAD}  =>  "
                "picture class 2 \u2192 printer picture row 1 \u2192 bitmap 512"],
     "1 difference (tables 1); roads 1",
     ("tables", [{"table": "GetStatusInfo", "change": "changed", "row": 22,
                  "key": {"statusCode": 20}, "field": "pictureClass", "old": 3, "new": 2}])),
    # Status 1 yielded by no status code row, status 18 by one more.
    ("a status code row's code", lambda p: p.status_code_26(18),
     ["tables:", "  GetStatusCode: row 26 (statusCode 18) field statusCode: 1 -> 18",
      "roads:", "  status information keys no status code row yields: "
                "-1, 16, 22, 59, 72, 73, 1000 -> -1, 1, 16, 22, 59, 72, 73, 1000",
      f"  status 1: yielded by status code rows 26; {CLASS_1_ROAD}  =>  "
      f"yielded by no status code row; {CLASS_1_ROAD}",
      f"  status 18: yielded by status code rows 2; {CLASS_1_ROAD}  =>  "
      f"yielded by status code rows 2, 26; {CLASS_1_ROAD}"],
     "1 difference (tables 1); roads 3",
     ("tables", [{"table": "GetStatusCode", "change": "changed", "row": 26,
                  "key": {"statusCode": 18}, "field": "statusCode", "old": 1, "new": 18}])),
    # A status information row keyed to a code no status had: one status
    # gone, one come, and what no status code row yields with them.
    ("a status information row's code", lambda p: p.status_info(32, "statusCode", 1204),
     ["tables:", "  GetStatusInfo: row 32 (statusCode 1204) field statusCode: 1000 -> 1204",
      "roads:", "  status information keys no status code row yields: "
                "-1, 16, 22, 59, 72, 73, 1000 -> -1, 16, 22, 59, 72, 73, 1204",
      "  status 1000 removed: picture class 1 \u2192 printer picture row 0 \u2192 bitmap 511",
      "  status 1204 added: picture class 1 \u2192 printer picture row 0 \u2192 bitmap 511"],
     "1 difference (tables 1); roads 3",
     ("tables", [{"table": "GetStatusInfo", "change": "changed", "row": 32,
                  "key": {"statusCode": 1204}, "field": "statusCode", "old": 1000,
                  "new": 1204}])),
    ("one monitor setting", lambda p: p.monitor_setting(row=3, value=502),
     ["tables:", "  GetMonitorSettingInfo: row 3 (settingId 1004) field settingValue: 501 -> 502"],
     "1 difference (tables 1)",
     ("tables", [{"table": "GetMonitorSettingInfo", "change": "changed", "row": 3,
                  "key": {"settingId": 1004}, "field": "settingValue", "old": 501, "new": 502}])),
    ("one picture pixel", lambda p: p.bitmap_pixel(510, x=5, y=7),
     ["resources:", "  RT_BITMAP 510: 1 pixel changed in (5, 7)-(5, 7)",
      "    (5, 7): FFFF73FF -> FFFF76FF"],
     "1 difference (resources 1)",
     ("resources", [{"type": "RT_BITMAP", "id": 510, "change": "changed", "field": "pixels",
                     "pixels": 1, "box": [5, 7, 5, 7],
                     "samples": [{"x": 5, "y": 7, "old": "FFFF73FF", "new": "FFFF76FF"}]}])),
    # Yellow (entry 11 of the 16-colour table) made blue (entry 12).
    ("one icon pixel", lambda p: p.icon_pixel(1, x=16, y=16, index=12),
     ["resources:", "  RT_ICON 1 (group 32124): 1 pixel changed in (16, 16)-(16, 16)",
      "    (16, 16): FFFF00FF -> 0000FFFF"],
     "1 difference (resources 1)",
     ("resources", [{"type": "RT_ICON", "id": 1, "groups": [32124], "change": "changed",
                     "field": "pixels", "pixels": 1, "box": [16, 16, 16, 16],
                     "samples": [{"x": 16, "y": 16, "old": "FFFF00FF", "new": "0000FFFF"}]}])),
    # The banner's gamma made 1.0 (its CRC with it): the same pixels, one
    # chunk of another CRC.
    ("one PNG chunk", lambda p: p.png_chunk(17541, b"gAMA", (100000).to_bytes(4, "big")),
     ["resources:", '  RT_RCDATA 17541: chunk 3: type "gAMA", length 4, crc 2096845203 -> '
                    'type "gAMA", length 4, crc 837326431'],
     "1 difference (resources 1)",
     ("resources", [{"type": "RT_RCDATA", "id": 17541, "change": "changed", "field": "chunk",
                     "chunk": 3, "old": {"type": "gAMA", "length": 4, "crc": 2096845203},
                     "new": {"type": "gAMA", "length": 4, "crc": 837326431}}])),
    ("one version string",
     lambda p: p.version_string("CompanyName", "Qellan Imaging Works", "Qellan Imaging Werks"),
     ["resources:",
      '  RT_VERSION: string CompanyName: "Qellan Imaging Works" -> "Qellan Imaging Werks"'],
     "1 difference (resources 1)",
     ("resources", [{"type": "RT_VERSION", "id": None, "change": "changed", "field": "string",
                     "string": "CompanyName", "old": "Qellan Imaging Works",
                     "new": "Qellan Imaging Werks"}])),
    # A host asking for the old name finds nothing; the new name is no
    # family name, so nothing calls it.
    ("one export name", lambda p: p.export_name("GetInkGrayOut", "GetInkGrayOff"),
     ["exports:", '  GetInkGrayOut: renamed to "GetInkGrayOff" (ordinal 17)', NOT_FAMILY_TEXT,
      "    value 18 -> none"],
     "1 difference (exports 1)",
     ("exports", [renamed("GetInkGrayOut", "GetInkGrayOff", 17, consequence(*NOT_FAMILY),
                          consequence("value", 18, None))])),
    # The name it shares its entry point with still shares it, under the
    # new name: no change of its own.
    ("a shared bit-field helper's name", lambda p: p.export_name("GETWREFILLED", "GETWREFILLEE"),
     ["exports:", '  GETWREFILLED: renamed to "GETWREFILLEE" (ordinal 3)',
      '    shape "bit-field helper" -> "not a family name"',
      "    answers [0, 15, 8, 0, 0, 15, 0, 15, 8] -> not called"],
     "1 difference (exports 1)",
     ("exports", [renamed("GETWREFILLED", "GETWREFILLEE", 3,
                          consequence("shape", "bit-field helper", "not a family name"),
                          consequence("results", [0, 15, 8, 0, 0, 15, 0, 15, 8], None))])),
    # Renamed and moved to another ordinal: found by its entry point.
    ("a name renamed and renumbered",
     lambda p: p.export_ordinals_swap("GetInkGrayOut", "RCALLCOLOR")
                .export_name("GetInkGrayOut", "GetInkGrayOff"),
     ["exports:", '  GetInkGrayOut: renamed to "GetInkGrayOff" (ordinal 17)',
      "    ordinal 17 -> 28", NOT_FAMILY_TEXT, "    value 18 -> none",
      "  RCALLCOLOR: ordinal 28 -> 17"],
     "2 differences (exports 2)",
     ("exports", [renamed("GetInkGrayOut", "GetInkGrayOff", 17, consequence("ordinal", 17, 28),
                          consequence(*NOT_FAMILY), consequence("value", 18, None)),
                  ordinal("RCALLCOLOR", 28, 17)])),
    # A getter renamed: its block (or table) is no longer read, the rename's
    # doing, so listed under it and counted with it.
    ("a fixed-copy getter's name", lambda p: p.export_name("GetCompileSw", "GetCompileSx"),
     ["exports:", '  GetCompileSw: renamed to "GetCompileSx" (ordinal 7)',
      '    shape "fixed-copy getter" -> "not a family name"',
      "    GetCompileSw: field result: 1 -> none",
      f"    GetCompileSw: bytes from offset 0: {COMPILE_SW} -> none"],
     "1 difference (exports 1)",
     ("exports", [renamed("GetCompileSw", "GetCompileSx", 7,
                          consequence("shape", "fixed-copy getter", "not a family name"),
                          carried("GetCompileSw", "result", 1, None),
                          carried("GetCompileSw", "bytes", COMPILE_SW, "", offset=0))])),
    ("a sized-table getter's name", lambda p: p.export_name("GetCartColorCode", "GetCartColorCodf"),
     ["exports:", '  GetCartColorCode: renamed to "GetCartColorCodf" (ordinal 4)',
      '    shape "sized-table getter" -> "not a family name"',
      "    GetCartColorCode: field size: 8 -> 0", "    GetCartColorCode: field rowCount: 4 -> 0",
      '    GetCartColorCode: field problem: none -> "not exported"',
      *(f"    GetCartColorCode: row {r} removed: colorCode {c}, colorOrder {o}"
        for r, (c, o) in enumerate(CART_COLOR_CODES))],
     "1 difference (exports 1)",
     ("exports", [renamed("GetCartColorCode", "GetCartColorCodf", 4,
                          consequence("shape", "sized-table getter", "not a family name"),
                          carried("GetCartColorCode", "size", 8, 0),
                          carried("GetCartColorCode", "rowCount", 4, 0),
                          carried("GetCartColorCode", "problem", None, "not exported"),
                          *({"table": "GetCartColorCode", "change": "removed", "row": r,
                             "old": {"colorCode": c, "colorOrder": o}}
                            for r, (c, o) in enumerate(CART_COLOR_CODES)))])),
    # Each name still reaches its own code; a host importing by ordinal does not.
    ("two names trade ordinals",
     lambda p: p.export_ordinals_swap("GetCartColorCode", "GetPrinterTypeID"),
     ["exports:", "  GetCartColorCode: ordinal 4 -> 25", "  GetPrinterTypeID: ordinal 25 -> 4"],
     "2 differences (exports 2)",
     ("exports", [ordinal("GetCartColorCode", 4, 25), ordinal("GetPrinterTypeID", 25, 4)])),
    # 255 entries stored, 253 of them used: a host reading the resource
    # sees the changed entry, the picture does not show it.
    ("an unused colour-table entry", lambda p: p.bitmap_unused_colour(589),
     ["resources:", "  RT_BITMAP 589: stored bytes differ (header fields and pixels the same)"],
     "1 difference (resources 1)",
     ("resources", stored_bytes(589))),
]


# The roads of the document of each case whose roads differ; every other
# case has none.
ROADS = {
    "one table field": [road_changed(20, road(20, STATUS_20, step(22, 3, 2, 510)),
                                     road(20, STATUS_20, step(22, 3, 2, 589)))],
    "a bitmap no resource has": [road_changed(20, road(20, STATUS_20, step(22, 3, 2, 510)),
                                              road(20, STATUS_20, step(22, 3, 2, 599, False)))],
    "a printer picture row's class": [
        {"change": "changed", "field": "arrowBackdrop", "old": 511, "new": None},
        *(road_changed(code, road(code, rows, *(step(r, 1, 0, 511) for r in info)),
                       road(code, rows, *(step(r, 1, None, None, False) for r in info)))
          for code, rows, info in CLASS_1)],
    "a status information row's class": [
        road_changed(20, road(20, STATUS_20, step(22, 3, 2, 510)),
                     road(20, STATUS_20, step(22, 2, 1, 512)))],
    "a status code row's code": [
        {"change": "changed", "field": "keyedNotYielded", "old": KEYED_NOT_YIELDED + [1000],
         "new": [-1, 1, 16, 22, 59, 72, 73, 1000]},
        road_changed(1, road(1, [26], step(18, 1, 0, 511)), road(1, [], step(18, 1, 0, 511))),
        road_changed(18, road(18, [2], step(1, 1, 0, 511)), road(18, [2, 26], step(1, 1, 0, 511)))],
    "a status information row's code": [
        {"change": "changed", "field": "keyedNotYielded", "old": KEYED_NOT_YIELDED + [1000],
         "new": KEYED_NOT_YIELDED + [1204]},
        {"statusCode": 1000, "change": "removed", "old": road(1000, [], step(32, 1, 0, 511))},
        {"statusCode": 1204, "change": "added", "new": road(1204, [], step(32, 1, 0, 511))}],
}


def code_section(path):
    """(number from 1, name) of the section that holds the entry point."""
    pe = pefile.PE(str(path), fast_load=True)
    code = pe.get_section_by_rva(pe.OPTIONAL_HEADER.AddressOfEntryPoint)
    return pe.sections.index(code) + 1, code.Name.rstrip(b"\0").decode()


def section_bytes(index, name):
    """The file list of a change to one section's bytes: the hashes of its
    raw data in each file."""
    def sha(path):
        section = pefile.PE(str(path), fast_load=True).sections[index - 1]
        return hashlib.sha256(section.get_data()).hexdigest()
    return lambda old, new: [{"section": index, "name": name, "change": "changed",
                              "field": "sha256", "old": sha(old), "new": sha(new)}]


def whole_file(old, new):
    sha = lambda path: hashlib.sha256(Path(path).read_bytes()).hexdigest()
    return [{"change": "changed", "field": "sha256", "old": sha(old), "new": sha(new)}]


def file_cases(dll):
    """Rebuilds a host cannot tell apart: name, patch, the report's lines
    after its "same" line, and the document's file list. The header fields
    and the code section as the built module's headers give them."""
    pe = pefile.PE(str(dll), fast_load=True)
    stamp, checksum = pe.FILE_HEADER.TimeDateStamp, pe.OPTIONAL_HEADER.CheckSum
    code, name = code_section(dll)
    return [
        ("a time stamp", lambda p: p.header_field(TIME_DATE_STAMP, 0x5F5E1000),
         ["file:", f"  timeDateStamp 0x{stamp:08X} -> 0x5F5E1000"],
         [{"change": "changed", "field": "timeDateStamp", "old": stamp, "new": 1600000000}]),
        ("a checksum", lambda p: p.header_field(CHECK_SUM, 0),
         ["file:", f"  checkSum 0x{checksum:08X} -> 0x00000000"],
         [{"change": "changed", "field": "checkSum", "old": checksum, "new": 0}]),
        # The other filler after DllMain's ret 12: code bytes no call reaches
        ("a code byte", lambda p: p.code_padding(),
         ["file:", f"  section {code} ({name}): bytes differ"], section_bytes(code, name)),
        ("a byte of the DOS stub", lambda p: p.dos_stub(b"DOS mode", b"DOS-mode"),
         ["file:", "  bytes differ outside the header fields and sections compared"], whole_file),
    ]


SAME = "same: every export, table and resource that a host sees"


def check_facts(dll, code, out):
    """What the diff reads of the built module's document beyond what a host
    sees: its file's header fields and sections (as pefile reads them from
    the headers: name, virtual size, raw size, characteristics, the hash of
    the raw data), and each table's key fields, which must be fields of the
    table."""
    doc = json.loads(out) if code == 0 and out.strip().startswith("{") else {}
    facts = doc.get("file") or {}
    sections = [(s.get("name"), s.get("virtualSize"), s.get("rawSize"), s.get("characteristics"),
                 s.get("sha256")) for s in facts.get("sections", [])]
    pe = pefile.PE(str(dll))
    expected = [(s.Name.rstrip(b"\0").decode(), s.Misc_VirtualSize, s.SizeOfRawData,
                 s.Characteristics, hashlib.sha256(s.get_data()).hexdigest()) for s in pe.sections]
    ok(facts.get("timeDateStamp") == pe.FILE_HEADER.TimeDateStamp
       and facts.get("checkSum") == pe.OPTIONAL_HEADER.CheckSum and sections == expected,
       f"the built module's file facts: {facts}, expected {expected}")
    tables = doc.get("tables", {})
    strays = {name: t.get("keyFields") for name, t in tables.items()
              if not t.get("keyFields") or not set(t["keyFields"]) <= set(t["fields"])}
    ok(len(tables) == 15 and not strays, f"tables whose key fields are none of theirs: {strays}")


def empty_arrows(lines):
    """Lines of a report that end in an arrow with nothing after it."""
    return [line for line in lines if line.rstrip().endswith("->")]


def check_report(name, code, out, err, lines, summary):
    body = out.splitlines()
    ok(code == 1, f"{name}: the diff exits {code}, expected 1 ({err.strip()})")
    ok(len(body) >= 3 and body[0].startswith("--- ") and body[1].startswith("+++ "),
       f"{name}: the report starts with the two modules: {body[:2]}")
    ok(body[2:-1] == lines, f"{name}: the report names {body[2:-1]}, expected {lines}")
    ok(body[-1:] == [summary], f"{name}: summary {body[-1:]}, expected {summary!r}")
    ok(not empty_arrows(body), f"{name}: lines end in an empty arrow: {empty_arrows(body)}")


def check_file_case(name, text_run, json_run, lines, file_changes):
    """A rebuild no host tells apart: "same" (exit 0), and then what
    differs in the files."""
    code, out, err = text_run
    body = out.splitlines()
    ok(code == 0 and body[2:3] == [SAME] and body[3:] == lines,
       f"{name}: exit {code}, report {body[2:]}, expected 0 and {[SAME] + lines} ({err.strip()})")
    code, out, _ = json_run
    doc = json.loads(out) if out.strip().startswith("{") else {}
    ok(code == 0 and doc.get("same") is True and doc.get("file") == file_changes
       and all(doc.get(k) == [] for k in ("exports", "tables", "roads", "resources")),
       f"{name}: --json exit {code}, same {doc.get('same')!r}, file {doc.get('file')}, "
       f"expected {file_changes}")


def check_document(name, code, out, section, changes):
    try:
        doc = json.loads(out)
    except ValueError:
        ok(False, f"{name}: --json printed no JSON document (exit {code}): {out[:200]!r}")
        return
    ok(code == 1, f"{name}: --diff --json exits {code}, expected 1")
    ok(doc.get("schema") == "qxdump-diff/1" and doc.get("same") is False,
       f"{name}: schema {doc.get('schema')!r}, same {doc.get('same')!r}")
    for key in ("exports", "tables", "resources"):
        expected = changes if key == section else []
        ok(doc.get(key) == expected, f"{name}: {key} {doc.get(key)}, expected {expected}")
    expected = ROADS.get(name, [])
    ok(doc.get("roads") == expected and doc.get("roadsNotShown") == 0,
       f"{name}: roads {doc.get('roads')} ({doc.get('roadsNotShown')!r} not shown), "
       f"expected {expected}")


def check_page(folder, code, out):
    """The diff page of the one-pixel fixture: old, new and the changed
    pixel, highlighted where it is and nowhere else."""
    ok(code == 1 and Path(out.strip()) == (folder / "index.html").resolve(),
       f"--diff --html exits {code} and prints {out.strip()!r}")
    files = {p.name for p in folder.glob("*.png")}
    expected = {"old-bitmap-510.png", "new-bitmap-510.png", "changed-bitmap-510.png"}
    ok(files == expected, f"the diff page's pictures are {sorted(files)}, expected {sorted(expected)}")
    if "changed-bitmap-510.png" in files:
        with Image.open(folder / "changed-bitmap-510.png") as image:
            image = image.convert("RGBA")
            red = [(x, y) for y in range(image.height) for x in range(image.width)
                   if image.getpixel((x, y)) == (255, 0, 0, 255)]
        ok(red == [(5, 7)], f"the highlight marks {red[:5]}, expected [(5, 7)]")
    page = (folder / "index.html").read_text() if (folder / "index.html").exists() else ""
    ok("RT_BITMAP 510: 1 pixel changed in (5, 7)-(5, 7)" in page,
       "the diff page lists the changed pixel")
    # Old and new colour, in the list and beside the pictures.
    samples = re.findall(r"<tr><td>5</td><td>7</td>.*?</tr>", page)
    ok("(5, 7): FFFF73FF -&gt; FFFF76FF" in page and len(samples) == 1
       and samples[0].index("FFFF73FF") < samples[0].index("FFFF76FF")
       and "rgba(255,255,115,1.000)" in samples[0] and "rgba(255,255,118,1.000)" in samples[0],
       f"the diff page shows the pixel's old and new colour: {samples}")


def check_rename_page(folder, code, lines):
    """The diff page of a renamed fixed-copy getter: one change, the rename,
    its consequences in a list under it (the block's among them), no table
    change of its own."""
    page = (folder / "index.html").read_text() if (folder / "index.html").exists() else ""
    section = re.search(r'<section id="diff-exports">.*?</section>', page)
    item = re.search(r"<li><code>(.*?)</code><ul>(.*?)</ul></li>", section.group(0)) if section else None
    shown = [html.unescape(item.group(1))] + [html.unescape(x) for x in
                                              re.findall(r"<li><code>(.*?)</code></li>", item.group(2))] \
        if item else []
    expected = [line.strip() for line in lines[1:]]
    ok(code == 1 and shown == expected and '<a href="#diff-exports">Exports</a> (1)' in page
       and '<a href="#diff-tables">Tables and fixed blocks</a> (0)' in page
       and "1 difference (exports 1)" in page,
       f"the diff page of a renamed fixed-copy getter: exit {code}, the rename and under it {shown}, "
       f"expected {expected}")


def refused_command_lines(dll, a_file):
    """Command lines of the page and the diff that are wrong, with a piece
    of the message each gets (exit 2)."""
    return [(["--diff", dll], "two modules"),
            (["--diff", dll, dll, dll], "two modules"),
            (["--html", a_file.parent / "page"], "a folder and one module"),
            (["--html"], "--html needs a folder"),
            (["--diff", dll, dll, "--json", "--html", a_file.parent / "page"], "--json goes with"),
            (["--diff", "--diff", dll, dll], "--diff given twice"),
            (["--diff", dll, dll, "--check"], "--check does not go with"),
            (["--html", a_file, dll], str(a_file))]


def check_fixtures(runs):
    for name in sorted({n for n, _ in runs}):
        (code, out, err), (same_code, same_out, same_err) = runs[name, "json"], runs[name, "itself"]
        # A verdict of the machine's timing is each run's own (2 or not).
        unusable = {"json": code == 2, "itself": same_code == 2} if name in TIMED else \
            dict.fromkeys(("json", "itself"), runs[name, "check"][0] == 2)
        for mode, e in (("--diff --json", err), ("--diff itself", same_err)):
            ok(not front_end_failed(e),
               f"{name}: {mode} fails: {e.strip()[-400:]!r}")
        try:
            doc = json.loads(out) if code != 2 else None
        except ValueError:
            doc = "not JSON"
        ok((code == 2) == unusable["json"] and (doc is None if code == 2 else
                                                isinstance(doc, dict) and doc.get("same") == (code == 0)),
           f"{name}: --diff --json exits {code} with {out[:200]!r}, --check {runs[name, 'check'][0]}")
        # The roads run through the tables and resources: none differs
        # where they are all the same, and they leave the verdict to them.
        doc = doc if isinstance(doc, dict) else {}
        ok(not doc.get("same") or doc.get("roads") == [],
           f"{name}: the same to a host, yet roads differ: {str(doc.get('roads'))[:300]}")
        last = same_out.rstrip("\n").split("\n")[-1]
        ok(same_code == 2 if unusable["itself"] else (same_code == 0 and last.startswith("same: ")),
           f"{name}: against itself exits {same_code}: {same_out[-300:]!r} {same_err[-300:]!r}")


def main(dll):
    with tempfile.TemporaryDirectory(prefix="qxview-diff-") as scratch:
        scratch = Path(scratch)
        # Names no system DLL has: the loader would hand back its own.
        fixtures = {}
        rebuilds = file_cases(dll)
        for i, (name, patch, *_) in enumerate(CASES + rebuilds):
            fixture = Rebuild(dll)
            patch(fixture)
            fixtures[name] = fixture.save(scratch / f"qxdiff-{i}.dll")
        # A fixed copy that fails and writes nothing: one side has no bytes.
        # xor eax, eax / ret
        no_copy = Hostile(dll).code("GetCompileSw", b"\x31\xc0\xc3").save(scratch / "qxnocopy.dll")
        # Bitmap 510 at the pixel limit, blank, and with 4 pixels of colour
        # 5 in the bottom row (RLE8 runs start at the bottom).
        at_limit = [Hostile(dll).rle(510, AT_LIMIT, AT_LIMIT, stream).save(scratch / f"qxlimit-{i}.dll")
                    for i, stream in enumerate((b"\x00\x01", b"\x04\x05\x00\x01"))]
        copy = scratch / "qxdiff-copy.dll"
        shutil.copyfile(dll, copy)
        text = scratch / "qxdiff-text.dll"
        text.write_text("not a module\n")

        runs = {}
        with ThreadPoolExecutor(cores()) as pool:
            # The slowest first: each fault a fixture holds costs a deadline
            # (1 s, not 5), and the pictures at the limit take seconds.
            inspector_fixtures = {(name, mode): pool.submit(qxdump, "--timeout", "1", *args)
                                  for name, module in fixture_modules().items()
                                  for mode, args in (("check", ["--check", module]),
                                                     ("json", ["--diff", "--json", dll, module]),
                                                     ("itself", ["--diff", module, module]))}
            runs["at the limit"] = pool.submit(measured, "--diff", *at_limit)
            for name in fixtures:
                runs[name, "text"] = pool.submit(qxdump, "--diff", dll, fixtures[name])
                runs[name, "json"] = pool.submit(qxdump, "--json", "--diff", dll, fixtures[name])
            page = scratch / "page"
            runs["page"] = pool.submit(qxdump, "--diff", dll, fixtures["one picture pixel"],
                                       "--html", page)
            icon_page = scratch / "icon-page"
            runs["icon page"] = pool.submit(qxdump, "--diff", dll, fixtures["one icon pixel"],
                                            "--html", icon_page)
            roads_page = scratch / "roads-page"
            runs["roads page"] = pool.submit(qxdump, "--diff", dll,
                                             fixtures["a status information row's code"],
                                             "--html", roads_page)
            bytes_page = scratch / "bytes-page"
            runs["bytes page"] = pool.submit(qxdump, "--diff", dll,
                                             fixtures["an unused colour-table entry"],
                                             "--html", bytes_page)
            rename_page = scratch / "rename-page"
            runs["rename page"] = pool.submit(qxdump, "--diff", dll,
                                              fixtures["a fixed-copy getter's name"],
                                              "--html", rename_page)
            runs["no copy"] = pool.submit(qxdump, "--diff", dll, no_copy)
            runs["document"] = pool.submit(qxdump, "--json", dll)
            runs["same"] = pool.submit(qxdump, "--diff", dll, copy)
            runs["same json"] = pool.submit(qxdump, "--diff", "--json", dll, copy)
            runs["old unusable"] = pool.submit(qxdump, "--diff", text, dll)
            runs["new missing"] = pool.submit(qxdump, "--diff", dll, scratch / "absent.dll")
            for args, _ in refused_command_lines(dll, text):
                runs[tuple(map(str, args))] = pool.submit(qxdump, *args)
        runs = {k: v.result() for k, v in runs.items()}
        check_fixtures({k: v.result() for k, v in inspector_fixtures.items()})

        for name, _, lines, summary, (section, changes) in CASES:
            if callable(changes):
                changes = changes(dll, fixtures[name])
            check_report(name, *runs[name, "text"], lines, summary)
            check_document(name, *runs[name, "json"][:2], section, changes)
        for name, _, lines, file_changes in rebuilds:
            if callable(file_changes):
                file_changes = file_changes(dll, fixtures[name])
            check_file_case(name, runs[name, "text"], runs[name, "json"], lines, file_changes)
        check_facts(dll, *runs["document"][:2])
        code, out, _ = runs["no copy"]
        body = out.splitlines()
        ok(code == 1 and "  GetCompileSw: field result: 1 -> 0" in body and not empty_arrows(body),
           f"a fixed copy that gives no bytes: exit {code}, {body[2:]}")
        check_page(page, *runs["page"][:2])
        # An icon image is shown under the group that lists it.
        code, _, _ = runs["icon page"]
        html = (icon_page / "index.html").read_text() if (icon_page / "index.html").exists() else ""
        ok(code == 1 and "<h3>Icon 1 of icon group 32124 (" in html
           and re.search(r"<tr><td>16</td><td>16</td>.*FFFF00FF.*0000FFFF.*?</tr>", html),
           f"the diff page of an icon image's pixel: exit {code}, "
           f"headings {re.findall(r'<h3>.*?</h3>', html)}")
        # The roads a table change alters, in their section, counted in the contents.
        code, _, _ = runs["roads page"]
        html = (roads_page / "index.html").read_text() if (roads_page / "index.html").exists() else ""
        section = re.search(r'<section id="diff-roads">.*?</section>', html)
        items = re.findall(r"<li><code>(.*?)</code></li>", section.group(0)) if section else []
        ok(code == 1 and '<a href="#diff-roads">Status roads</a> (3)' in html and items == [
            "status information keys no status code row yields: "
            "-1, 16, 22, 59, 72, 73, 1000 -&gt; -1, 16, 22, 59, 72, 73, 1204",
            "status 1000 removed: picture class 1 \u2192 printer picture row 0 \u2192 bitmap 511",
            "status 1204 added: picture class 1 \u2192 printer picture row 0 \u2192 bitmap 511"]
           and "1 difference (tables 1); roads 3" in html,
           f"the diff page of a status information row's code: exit {code}, roads {items}")
        # Stored bytes alone: the change is listed, no picture is shown for it.
        code, _, _ = runs["bytes page"]
        html = (bytes_page / "index.html").read_text() if (bytes_page / "index.html").exists() else ""
        pictures = sorted(p.name for p in bytes_page.glob("*.png"))
        ok(code == 1 and "RT_BITMAP 589: stored bytes differ" in html and not pictures,
           f"the diff page of an unused colour-table entry: exit {code}, pictures {pictures}")

        check_rename_page(rename_page, runs["rename page"][0],
                          next(lines for name, _, lines, *_ in CASES if name == "a fixed-copy getter's name"))

        limit = runs["at the limit"]
        ok(limit.code == 1 and limit.text("out").split("\n")[2:-2] == [
            "resources:", "  RT_BITMAP 510: field imageSize: 2 -> 4",
            f"  RT_BITMAP 510: 4 pixels changed in (0, {AT_LIMIT - 1})-(3, {AT_LIMIT - 1})",
            *(f"    ({x}, {AT_LIMIT - 1}): 000000FF -> 23252CFF" for x in range(4))]
           and limit.peak_kb <= MEMORY_BOUND_KB,
           f"pictures at the pixel limit: exit {limit.code}, peak {limit.peak_kb // 1024} MiB, "
           f"{limit.text('out')[-300:]!r} {limit.text('err')[-300:]!r}")

        code, out, err = runs["same"]
        ok(code == 0 and out.splitlines()[2:] ==
           ["same: every export, table and resource that a host sees"],
           f"a copy of the module: exit {code}, report {out.splitlines()[2:]} {err.strip()}")
        code, out, _ = runs["same json"]
        doc = json.loads(out) if out.strip().startswith("{") else {}
        ok(code == 0 and doc.get("same") is True and
           all(doc.get(k) == [] for k in ("file", "exports", "tables", "roads", "resources")),
           f"a copy of the module: --json exit {code}, {out[:300]!r}")
        for case, path in (("old unusable", text), ("new missing", scratch / "absent.dll")):
            code, out, err = runs[case]
            ok(code == 2 and str(path) in err and not out,
               f"{case}: exit {code}, expected 2 with a message naming {path}: {err.strip()!r}")
        for args, message in refused_command_lines(dll, text):
            code, out, err = runs[tuple(map(str, args))]
            ok(code == 2 and message in err and not out,
               f"{' '.join(map(str, args))}: exit {code}, expected 2 and {message!r}: {err.strip()!r}")
    return finish("test_diff")


if __name__ == "__main__":
    sys.exit(main(Path(sys.argv[1]).resolve()))
