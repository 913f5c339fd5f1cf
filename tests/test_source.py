#!/usr/bin/python3
"""tools/qxdump --source, the importer, proved by round trips: a module read
back as a model folder builds (the module target alone, in a scratch build
folder with the suite's own toolchain) into a module that the module diff
calls the same, with every resource's stored bytes identical, and the
rebuilt module imports as the same folder again, file for file (README.md's
note of origin aside). So for the module under test, for copies of
QX_TBL07 patched in one table value, one pixel, one version string, a
string ending in NUL and a file date (which only a raw version block
keeps), and for every model folder in models/. An edited value comes out of the diff as that value
alone; a module with findings gets its folder and exit 1, and building the
folder stops naming them; what is no module of the family, a helper that
is no bit-field extraction and a folder that is not empty are refused."""
import hashlib
import json
import os
import re
import shutil
import struct
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

SOURCE = Path(os.environ["QX_SOURCE_DIR"])
BUILD = Path(os.environ["QX_BUILD_DIR"])
sys.path.insert(0, str(SOURCE / "tests" / "harness"))
sys.path.insert(0, str(SOURCE / "tests" / "fixtures_qxview"))
sys.path.insert(0, str(SOURCE / "tools" / "qxsource"))
sys.path.insert(1, str(SOURCE / "tools" / "qxview"))
import qxrun  # noqa: E402
from patches import Patch  # noqa: E402
from qxresources import resources_by_language  # noqa: E402
from qxtest import finish, ok  # noqa: E402

import bitfield  # noqa: E402
import readme  # noqa: E402

MODULE = Path(sys.argv[1])
QXDUMP = qxrun.QXDUMP
MODEL_FOLDERS = sorted(p.parent for p in (SOURCE / "models").glob("*/model.cmake"))
# The inspector and the resource compiler are the suite's build's.
ENV = dict(os.environ, QX_BUILD=str(BUILD))


def run(*args):
    """Exit code and output (stdout and stderr together)."""
    code, out, _ = qxrun.run(*args, env=ENV, merge=True, errors="replace")
    return code, out


def cache_value(name):
    found = re.search(rf"^{name}:[A-Z]+=(.*)$", (BUILD / "CMakeCache.txt").read_text(), re.M)
    return found.group(1) if found else ""


def build(folder, scratch):
    """(exit code, output, module path) of the model in `folder`."""
    name = re.search(r"set\(QX_MODEL_NAME (\w+)\)", (folder / "model.cmake").read_text()).group(1)
    code, out = run("cmake", "-S", SOURCE, "-B", scratch, "-G", "Ninja",
                    "-DCMAKE_BUILD_TYPE=Release",
                    f"-DCMAKE_TOOLCHAIN_FILE={cache_value('CMAKE_TOOLCHAIN_FILE')}",
                    f"-DQX_ART={cache_value('QX_ART')}", f"-DQX_MODEL={folder}")
    if code == 0:
        # -k 0: every failing step shows its errors, whichever fails first.
        code, out = run("cmake", "--build", scratch, "--target", name, "--", "-k", "0")
    return code, out, Path(scratch) / f"{name}.dll"


def folder_files(folder):
    """{path: bytes} of a folder, README.md less its note of origin."""
    files = {}
    for path in sorted(Path(folder).rglob("*")):
        if path.is_file():
            data = path.read_bytes()
            if path.name == "README.md" and path.parent == Path(folder):
                data = readme.without_origin(data.decode()).encode()
            files[str(path.relative_to(folder))] = data
    return files


# What the script says of the version block: source, or raw bytes.
AS_SOURCE = {"resources/version.rc": "\n1 VERSIONINFO\n"}
AS_RAW = {"resources/version.rc": '\n1 16 "version/1.bin"\n'}


def round_trip(label, module, scratch, expect=None):
    """[(condition, message)] of one module's round trip; `expect`: texts
    that files of the folder hold."""
    scratch = Path(scratch)
    first, second = scratch / "first", scratch / "second"
    code, out = run(QXDUMP, "--source", first, module)
    checks = [(code == 0, f"{label}: --source exits 0 (got {code}): {out}")]
    if code != 0:
        return checks
    data = Path(module).read_bytes()
    notes = (first / "README.md").read_text()
    checks.append((f"- size: {len(data)} bytes" in notes and
                   f"- SHA-256: `{hashlib.sha256(data).hexdigest()}`" in notes,
                   f"{label}: README.md names the module's size and SHA-256:\n{notes}"))
    for path, text in (expect or {}).items():
        held = (first / path).read_text() if (first / path).is_file() else ""
        checks.append((text in held, f"{label}: {path} holds {text!r}:\n{held}"))
    built_code, built_out, rebuilt = build(first, scratch / "build")
    checks.append((built_code == 0, f"{label}: the folder builds: {built_out[-3000:]}"))
    if built_code != 0:
        return checks
    code, out = run(QXDUMP, "--diff", module, rebuilt)
    checks.append((code == 0 and
                   "same: every export, table and resource that a host sees" in out.splitlines(),
        f"{label}: the module diff calls the rebuilt module the same (exit {code}):\n{out}"))
    old, new = resources_by_language(module), resources_by_language(rebuilt)
    differing = sorted(str(k) for k in set(old) | set(new) if old.get(k) != new.get(k))
    checks.append((not differing,
                   f"{label}: every resource's stored bytes identical; not: {differing[:5]}"))
    # The rebuilt module under the original's file name: the model's name is
    # the file's, and the folder must come out the same.
    renamed = scratch / "again" / Path(module).name
    renamed.parent.mkdir()
    shutil.copyfile(rebuilt, renamed)
    code, out = run(QXDUMP, "--source", second, renamed)
    a, b = folder_files(first), folder_files(second)
    changed = sorted(p for p in set(a) | set(b) if a.get(p) != b.get(p))
    checks.append((code == 0 and not changed,
                   f"{label}: the rebuilt module imports as the same folder (exit {code}); "
                   f"differing files: {changed[:5]}"))
    return checks


def edited_value(module, scratch):
    """Row 0's pictureValue of the printer picture table, one more in the
    imported source: the diff names that field and nothing else."""
    scratch = Path(scratch)
    folder = scratch / "model"
    code, out = run(QXDUMP, "--source", folder, module)
    if code != 0:
        return [(False, f"edited value: --source exits 0 (got {code}): {out}")]
    road = folder / "tables" / "status_road.h"
    text = road.read_text()
    array = re.search(r"printerBitmaps\[\] = \{\n(.*?)\n\};", text, re.S)
    row = re.search(r"^    \{(-?\d+), (-?\d+), (-?\d+),(.*)// +0$", array.group(1), re.M)
    old = int(row.group(3))
    line = row.group(0).replace(f"{{{row.group(1)}, {row.group(2)}, {old},",
                                f"{{{row.group(1)}, {row.group(2)}, {old + 1},", 1)
    road.write_text(text.replace(row.group(0), line, 1))
    code, out, rebuilt = build(folder, scratch / "build")
    if code != 0:
        return [(False, f"edited value: the edited folder builds: {out[-3000:]}")]
    code, out = run(QXDUMP, "--diff", module, rebuilt)
    lines = out.rstrip("\n").split("\n")
    expected = ["tables:",
                f"  GetPrinterBmpTable: row 0 (pictureClass 1) field pictureValue: {old} -> {old + 1}",
                "1 difference (tables 1)"]
    return [(code == 1 and lines[2:] == expected,
             f"edited value: the diff names exactly the edited field (exit {code}):\n{out}")]


def with_findings(label, module, stops_with, not_with, scratch):
    """--source writes the folder and exits 1; its build fails naming each of
    `stops_with` and none of `not_with`."""
    scratch = Path(scratch)
    folder = scratch / "model"
    code, out = run(QXDUMP, "--source", folder, module)
    checks = [(code == 1 and (folder / "README.md").is_file(),
               f"{label}: --source writes the folder and exits 1 (got {code}): {out}")]
    if code != 1:
        return checks
    notes = (folder / "README.md").read_text()
    checks.append((all(s.split(": ", 1)[-1] in notes for s in stops_with if "imported" in s),
                   f"{label}: README.md names the findings:\n{notes}"))
    code, out, _ = build(folder, scratch / "build")
    missing = [s for s in stops_with if s not in out]
    extra = [s for s in not_with if s in out]
    checks.append((code != 0 and not missing and not extra,
                   f"{label}: the build stops (exit {code}) naming {missing or stops_with}"
                   f"{' and not ' + str(extra) if extra else ''}:\n{out[-3000:]}"))
    return checks


def refused(label, folder, args, reason):
    """Exit 2 naming `reason`, and nothing written: no folder, or the folder
    as it was."""
    before = folder_files(folder) if folder.exists() else None
    code, out = run(QXDUMP, "--source", folder, *args)
    after = folder_files(folder) if folder.exists() else None
    parent = folder.absolute().parent
    leftovers = [p.name for p in parent.iterdir() if ".qxsource-" in p.name] \
        if parent.is_dir() else []
    return [(code == 2 and reason in out and after == before and not leftovers,
             f"{label}: refused with exit 2 naming {reason!r} and nothing written "
             f"(exit {code}, left {leftovers}):\n{out}")]


# ---- Patched copies of QX_TBL07 ----------------------------------------------

def file_date(p):
    """A file date in the version block's fixed information: VERSIONINFO
    source cannot state one, so the block is kept as raw bytes."""
    offset, size = p.resource(16, 1)
    fixed = p.data.find(struct.pack("<I", 0xFEEF04BD), offset, offset + size)
    struct.pack_into("<I", p.data, fixed + 48, 0x01D2A3B4)


def helper_mask(p):
    """GETW3RDPARTY keeps bits 8, 9 and 11: no run of bits."""
    pe = p.pe
    entry = next(s.address for s in pe.DIRECTORY_ENTRY_EXPORT.symbols
                 if s.name == b"GETW3RDPARTY")
    at = pe.get_offset_from_rva(entry)
    mask = p.data.find(b"\x83\xe0\x0f", at, at + 32)  # and eax, 15
    assert mask >= 0, "GETW3RDPARTY masks with and eax, 15"
    p.data[mask + 2] = 0x0B


def unreadable_resources(p):
    """The resource directory's first type entry named by a string past the
    directory's end: no resource can be enumerated."""
    rva = p.pe.OPTIONAL_HEADER.DATA_DIRECTORY[2].VirtualAddress
    first_entry = p.pe.get_offset_from_rva(rva) + 16
    struct.pack_into("<I", p.data, first_entry, 0xFFFFFFF0)


def no_family_names(p):
    """Every export renamed (G to H, R to S: the name table stays sorted)."""
    for s in p.pe.DIRECTORY_ENTRY_EXPORT.symbols:
        new = bytes([s.name[0] + 1]) + s.name[1:]
        p.replace(s.name + b"\0", new + b"\0")


VARIANTS = [
    ("one table value", lambda p: p.printer_table_field(row=2, field=1, value=589), AS_SOURCE),
    ("one pixel", lambda p: p.bitmap_pixel(510, x=5, y=7), AS_SOURCE),
    ("one version string",
     lambda p: p.version_string("CompanyName", "Qellan Imaging Works", "Qellan Imaging Werks"),
     AS_SOURCE),
    ("a file date", file_date, AS_RAW),
    ("a string ending in NUL",
     lambda p: p.string("Low Ink Reminder banner", "Low Ink Reminder banne\0"), None),
]


def patched(patch, path):
    p = Patch(MODULE)
    patch(p)
    return p.save(path)


def main():
    checks = []
    with tempfile.TemporaryDirectory(prefix="test_source-") as top, ThreadPoolExecutor(8) as pool:
        top = Path(top)

        def place(name):
            (top / name).mkdir()
            return top / name

        is_tbl07 = MODULE.stem == "QX_TBL07"
        jobs = [pool.submit(round_trip, MODULE.name, MODULE, place("module"),
                            AS_SOURCE if is_tbl07 else None),
                pool.submit(edited_value, MODULE, place("edited"))]

        def model_folder(folder, scratch):
            code, out, built = build(folder, scratch / "model-build")
            if code != 0:
                return [(False, f"{folder.name} builds: {out[-3000:]}")]
            return round_trip(folder.name, built, scratch)
        jobs += [pool.submit(model_folder, folder, place(f"model-{folder.name}"))
                 for folder in MODEL_FOLDERS]
        if is_tbl07:
            variants = place("variants")
            for n, (label, patch, expect) in enumerate(VARIANTS):
                copy = patched(patch, variants / f"VARIANT{n}.dll")
                jobs.append(pool.submit(round_trip, label, copy, place(f"variant{n}"), expect))
            missing_bitmap = patched(lambda p: p.printer_table_field(row=2, field=1, value=9999),
                                     variants / "MISSING_BITMAP.dll")
            jobs.append(pool.submit(
                with_findings, "a table naming a missing bitmap", missing_bitmap,
                ["imported module: printer picture row 2 (picture class 3) names bitmap 9999, "
                 "which is no RT_BITMAP resource in language 1033"], [], place("missing")))
            # Printer picture row 2 names class 7: class 3 of the status
            # information rows has no printer picture row.
            no_class = patched(lambda p: p.printer_table_field(row=2, field=0, value=7),
                               variants / "NO_CLASS.dll")
            jobs.append(pool.submit(
                with_findings, "a picture class with no printer picture row", no_class,
                ["a picture class has no printer picture row"], ["imported module:"],
                place("road")))
            # No resource is read, so the script states none; the folder is
            # still written, and its build stops on the findings.
            no_resources = patched(unreadable_resources, variants / "NO_RESOURCES.dll")
            jobs.append(pool.submit(
                with_findings, "a resource directory that cannot be enumerated", no_resources,
                ["imported module: the bitmap numbers named by tables cannot be checked: "
                 "the resource directory is not enumerated"], [], place("no-resources")))
        refusals = place("refused")
        not_empty = place("not-empty")
        (not_empty / "notes.txt").write_text("mine\n")
        text_file = refusals / "notes.dll"
        text_file.write_text("not a module\n")
        odd_name = refusals / "odd\nname.dll"
        odd_name.write_text("not a module\n")
        cases = [
            ("a folder that is not empty", not_empty, [MODULE], "exists and is not empty"),
            ("a missing module", refusals / "a", [refusals / "nothing.dll"],
             "nothing.dll: no such file"),
            ("a text file", refusals / "b", [text_file], "notes.dll: not a Windows module"),
            ("a name with a newline", refusals / "f", [odd_name],
             "odd\\nname.dll: not a Windows module"),
            ("a folder whose parent is missing", refusals / "no" / "such", [MODULE],
             "its parent folder does not exist"),
            ("no module", refusals / "c", [], "--source needs a folder and one module"),
        ]
        if is_tbl07:
            cases += [
                ("a helper that keeps no run of bits", refusals / "d",
                 [patched(helper_mask, refusals / "HELPER.dll")],
                 "GETW3RDPARTY: the bits it keeps (8, 9, 11) are not one run of bits"),
                ("a DLL with none of the family's names", refusals / "e",
                 [patched(no_family_names, refusals / "OTHER.dll")],
                 "no module of the family: it exports none of the family's 28 names"),
            ]
        jobs += [pool.submit(refused, *case) for case in cases]
        for job in jobs:
            checks += job.result()
    for condition, message in checks:
        ok(condition, message)


# The derivation of a bit-field from a helper's answers, over helpers
# written out as functions: (name, helper, the field or the refusal).
HELPERS = [
    ("bits 8 to 11", lambda x: x >> 8 & 0xF, (8, 4)),
    ("bits 0 to 3", lambda x: x & 0xF, (0, 4)),
    ("bits 28 to 31", lambda x: x >> 28, (28, 4)),
    ("bit 5 alone", lambda x: x >> 5 & 1, (5, 1)),
    ("a constant", lambda x: 3, "gives 3 for 0"),
    ("zero always", lambda x: 0, "gives 0 for every single bit"),
    ("bits 0, 1 and 3", lambda x: x & 0xB, "(0, 1, 3) are not one run of bits"),
    ("a count of bits", lambda x: min(bin(x).count("1"), 15), "no bit-field extraction"),
    ("bits 0 to 3 but for one pattern",
     lambda x: 7 if x == 0xDEADBEEF else x & 0xF, "gives 7 for 0xDEADBEEF"),
]


def derivations():
    """Each helper over the arguments the inspector probes helpers with (read
    back from its document for the module under test)."""
    code, out = run(QXDUMP, "--source-facts", MODULE)
    probed = json.loads(out)["helpers"]["GETWRCMASK"]["probes"] if code == 0 else []
    arguments = [int(p["argument"], 16) for p in probed]
    ok(bool(arguments), f"--source-facts gives the helpers' probes (exit {code})")
    for name, helper, expected in HELPERS:
        probes = [{"argument": f"0x{a:08X}", "result": helper(a)} for a in arguments]
        try:
            got = bitfield.derive("H", probes)
        except bitfield.NotBitField as e:
            got = str(e)
        if isinstance(expected, tuple):
            ok(got == expected, f"{name}: derived {got}, expected shift and width {expected}")
        else:
            ok(isinstance(got, str) and expected in got,
               f"{name}: refused with {expected!r}, got {got!r}")


if __name__ == "__main__":
    derivations()
    main()
    sys.exit(finish("source"))
