#!/usr/bin/python3
"""The module diff, tools/qxdump --diff, on fixture modules that each differ
from the built module in exactly one thing (a table field, a picture pixel,
a version string, an export name, two names' ordinals, a colour-table entry
no pixel uses): the text report, the qxdump-diff/1 document and the diff
page name exactly that change and nothing else, and the exit codes are
diff(1)'s: 0 the same, 1 different, 2 either module unusable. Every fixture
module of the inspector, against the built module and against itself,
gets the same: never a traceback, "same" for itself unless --check finds
it unusable."""
import hashlib
import json
import shutil
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent / "harness"))
sys.path.insert(0, str(Path(__file__).resolve().parent / "fixtures_qxview"))
from PIL import Image
from hostile import Hostile
from patches import Patch
from qxresources import resources_of
from qxtest import finish, ok
from qxrun import TIMED, fixture_modules, front_end_failed, measured, qxdump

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


# name, patch, the report's lines (between its two header lines and its
# summary), the summary, and the changes of the document (or a function of
# the old and new module's paths giving them).
CASES = [
    ("one table field", lambda p: p.printer_table_field(row=2, field=1, value=589),
     ["tables:", "  GetPrinterBmpTable: row 2 field bitmapId: 510 -> 589"],
     "1 difference (tables 1)",
     ("tables", [{"table": "GetPrinterBmpTable", "change": "changed", "row": 2,
                  "field": "bitmapId", "old": 510, "new": 589}])),
    ("one picture pixel", lambda p: p.bitmap_pixel(510, x=5, y=7),
     ["resources:", "  RT_BITMAP 510: 1 pixel changed in (5, 7)-(5, 7)"],
     "1 difference (resources 1)",
     ("resources", [{"type": "RT_BITMAP", "id": 510, "change": "changed", "field": "pixels",
                     "pixels": 1, "box": [5, 7, 5, 7]}])),
    ("one version string",
     lambda p: p.version_string("CompanyName", "Qellan Imaging Works", "Qellan Imaging Werks"),
     ["resources:",
      '  RT_VERSION: string CompanyName: "Qellan Imaging Works" -> "Qellan Imaging Werks"'],
     "1 difference (resources 1)",
     ("resources", [{"type": "RT_VERSION", "id": None, "change": "changed", "field": "string",
                     "string": "CompanyName", "old": "Qellan Imaging Works",
                     "new": "Qellan Imaging Werks"}])),
    ("one export name", lambda p: p.export_name("GetInkGrayOut", "GetInkGrayOff"),
     ["exports:", '  GetInkGrayOut: renamed to "GetInkGrayOff" (ordinal 17)'],
     "1 difference (exports 1)",
     ("exports", [{"name": "GetInkGrayOut", "change": "changed", "field": "name",
                   "ordinal": 17, "old": "GetInkGrayOut", "new": "GetInkGrayOff"}])),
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


def check_report(name, code, out, err, lines, summary):
    body = out.splitlines()
    ok(code == 1, f"{name}: the diff exits {code}, expected 1 ({err.strip()})")
    ok(len(body) >= 3 and body[0].startswith("--- ") and body[1].startswith("+++ "),
       f"{name}: the report starts with the two modules: {body[:2]}")
    ok(body[2:-1] == lines, f"{name}: the report names {body[2:-1]}, expected {lines}")
    ok(body[-1:] == [summary], f"{name}: summary {body[-1:]}, expected {summary!r}")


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
        last = same_out.rstrip("\n").split("\n")[-1]
        ok(same_code == 2 if unusable["itself"] else (same_code == 0 and last.startswith("same: ")),
           f"{name}: against itself exits {same_code}: {same_out[-300:]!r} {same_err[-300:]!r}")


def main(dll):
    with tempfile.TemporaryDirectory(prefix="qxview-diff-") as scratch:
        scratch = Path(scratch)
        # Names no system DLL has: the loader would hand back its own.
        fixtures = {}
        for i, (name, patch, *_) in enumerate(CASES):
            fixture = Patch(dll)
            patch(fixture)
            fixtures[name] = fixture.save(scratch / f"qxdiff-{i}.dll")
        # Bitmap 510 at the pixel limit, blank, and with 4 pixels of colour
        # 5 in the bottom row (RLE8 runs start at the bottom).
        at_limit = [Hostile(dll).rle(510, AT_LIMIT, AT_LIMIT, stream).save(scratch / f"qxlimit-{i}.dll")
                    for i, stream in enumerate((b"\x00\x01", b"\x04\x05\x00\x01"))]
        copy = scratch / "qxdiff-copy.dll"
        shutil.copyfile(dll, copy)
        text = scratch / "qxdiff-text.dll"
        text.write_text("not a module\n")

        runs = {}
        with ThreadPoolExecutor(4) as pool:
            for name in fixtures:
                runs[name, "text"] = pool.submit(qxdump, "--diff", dll, fixtures[name])
                runs[name, "json"] = pool.submit(qxdump, "--json", "--diff", dll, fixtures[name])
            page = scratch / "page"
            runs["page"] = pool.submit(qxdump, "--diff", dll, fixtures["one picture pixel"],
                                       "--html", page)
            bytes_page = scratch / "bytes-page"
            runs["bytes page"] = pool.submit(qxdump, "--diff", dll,
                                             fixtures["an unused colour-table entry"],
                                             "--html", bytes_page)
            runs["at the limit"] = pool.submit(measured, "--diff", *at_limit)
            runs["same"] = pool.submit(qxdump, "--diff", dll, copy)
            runs["same json"] = pool.submit(qxdump, "--diff", "--json", dll, copy)
            runs["old unusable"] = pool.submit(qxdump, "--diff", text, dll)
            runs["new missing"] = pool.submit(qxdump, "--diff", dll, scratch / "absent.dll")
            for args, _ in refused_command_lines(dll, text):
                runs[tuple(map(str, args))] = pool.submit(qxdump, *args)
            # Each fault a fixture holds costs a deadline: 1 s, not 5.
            inspector_fixtures = {(name, mode): pool.submit(qxdump, "--timeout", "1", *args)
                        for name, module in fixture_modules().items()
                        for mode, args in (("check", ["--check", module]),
                                           ("json", ["--diff", "--json", dll, module]),
                                           ("itself", ["--diff", module, module]))}
        runs = {k: v.result() for k, v in runs.items()}
        check_fixtures({k: v.result() for k, v in inspector_fixtures.items()})

        for name, _, lines, summary, (section, changes) in CASES:
            if callable(changes):
                changes = changes(dll, fixtures[name])
            check_report(name, *runs[name, "text"], lines, summary)
            check_document(name, *runs[name, "json"][:2], section, changes)
        check_page(page, *runs["page"][:2])
        # Stored bytes alone: the change is listed, no picture is shown for it.
        code, _, _ = runs["bytes page"]
        html = (bytes_page / "index.html").read_text() if (bytes_page / "index.html").exists() else ""
        pictures = sorted(p.name for p in bytes_page.glob("*.png"))
        ok(code == 1 and "RT_BITMAP 589: stored bytes differ" in html and not pictures,
           f"the diff page of an unused colour-table entry: exit {code}, pictures {pictures}")

        limit = runs["at the limit"]
        ok(limit.code == 1 and limit.text("out").split("\n")[2:-2] == [
            "resources:", "  RT_BITMAP 510: field imageSize: 2 -> 4",
            f"  RT_BITMAP 510: 4 pixels changed in (0, {AT_LIMIT - 1})-(3, {AT_LIMIT - 1})"]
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
           all(doc.get(k) == [] for k in ("exports", "tables", "resources")),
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
