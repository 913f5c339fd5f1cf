#!/usr/bin/python3
"""tools/qxdump --source --base, the import of what differs. From the
compiled derived models of the tree (QX_TBL09: one changed field; with one
changed picture; with a change of every kind), the folder written over
models/QX_TBL07 is a handful of files holding those changes alone, builds
the module byte for byte, and the rebuilt module imports as the same
folder; so for two scalars changed and an export given an entry point of
its own, and under another name the rebuilt module differs in its two
names alone; over QX_TBL09, itself derived, only the picture is left, and over
a base stating its version block as bytes the block is stated so. A module
that no derived folder states (an export renamed, a resource its base has
removed) is imported whole, file for file the plain import, saying why; a
module with findings gets a derived folder whose build stops on them; a
broken module, a base that is no model folder or does not build, and a
folder that is not empty give exit 2 and leave nothing behind. Only
modules are built, all at once, with the suite's own toolchain."""
import hashlib
import json
import os
import re
import shutil
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

import qxrun
from model_build import build_module
from patches import Patch
from qxresources import resources_of
from qxtest import Checks

from qxsource import readme

TREE = Path(os.environ["QX_SOURCE_DIR"])
BUILD = Path(os.environ["QX_BUILD_DIR"])
MODULE = Path(sys.argv[1])
# The model folder of the module under test (the default model's).
OWN_MODEL = Path(os.environ["QX_MODEL_DIR"])
TBL07 = TREE / "models" / "QX_TBL07"
TBL09 = TREE / "models" / "QX_TBL09"
PICTURE = TREE / "tests" / "derived" / "QX_TBL09-picture"
EVERY_KIND = TREE / "tests" / "derived" / "QX_TBL09-changes"
MINI3 = TREE / "models" / "QX_MINI3"
ENV = dict(os.environ, QX_BUILD=str(BUILD))
WHOLE = "imported whole, not over "


def run(*args):
    """Exit code and output (stdout and stderr together)."""
    code, out, _ = qxrun.run(*args, env=ENV, merge=True, errors="replace")
    return code, out


def build(folder, scratch):
    """(exit code, output, module path) of the model in `folder`."""
    return build_module(folder, scratch, "--", "-k", "0", env=ENV)


def sha256(path):
    return hashlib.sha256(Path(path).read_bytes()).hexdigest()


def folder_files(folder, readme_too=True):
    """{path: bytes} of a folder, README.md less its note of origin."""
    files = {}
    for path in sorted(Path(folder).rglob("*")):
        if path.is_file():
            rel = str(path.relative_to(folder))
            if rel == "README.md":
                if not readme_too:
                    continue
                files[rel] = readme.without_origin(path.read_text()).encode()
            else:
                files[rel] = path.read_bytes()
    return files


def resource_files(files):
    """The files a derived folder's resources/changes.rc names."""
    return [p for p in files if p.startswith("resources/") and p != "resources/changes.rc"]


# (what, the derived folder the module is built from, the base it is
# imported over (each a folder of the tree, or the name of one main() makes),
# the folder's files other than the resources' own, how many of those, and
# texts its files hold)
DERIVED = [
    ("one changed field", TBL09, TBL07,
     {"README.md", "model.cmake", "tables/changes.h", "resources/changes.rc"}, 0,
     {"tables/changes.h": ["inkCart[0] = {4190, 0, 1, 0};"],
      "model.cmake": ["set(QX_MODEL_VERSION 1.00)", "set(QX_MODEL_NAME QX_TBL09)"],
      "resources/changes.rc": ['VALUE "InternalName", "QX_TBL09"']}),
    ("one changed picture", PICTURE, TBL07,
     {"README.md", "model.cmake", "tables/changes.h", "resources/changes.rc"}, 1,
     {"tables/changes.h": ["inkCart[0] = {4190, 0, 1, 0};"],
      "resources/changes.rc": ["510 BITMAP "]}),
    ("one changed picture over QX_TBL09, itself derived", PICTURE, TBL09,
     {"README.md", "model.cmake", "resources/changes.rc"}, 1,
     {"resources/changes.rc": ["510 BITMAP "]}),
    ("a version block its base states as bytes", TBL09, "raw version",
     {"README.md", "model.cmake", "tables/changes.h", "resources/changes.rc"}, 1,
     {"resources/changes.rc": ['1 16 "version/']}),
    ("two scalars' values", "scalars", TBL07,
     {"README.md", "model.cmake", "tables/changes.h"}, 0,
     {"tables/changes.h": ["QX_MODEL_SCALARS[0] = X(GetPrinterTypeID, 706, CONSTANT);\n"
                           "QX_MODEL_SCALARS[5] = X(GetInkGrayOut, 19, CONSTANT);"]}),
    ("an entry point of its own", "entry-point", TBL07,
     {"README.md", "model.cmake", "include/changes.h", "tables/model_constants.h"}, 0,
     {"include/changes.h": ["X(14, GetInkCountRemain, GetInkCountRemain, SCALAR)"]}),
    ("a change of every kind", EVERY_KIND, TBL07,
     {"README.md", "model.cmake", "tables/changes.h", "include/changes.h",
      "resources/changes.rc", "tables/monitor_settings.h"}, 3,
     {"tables/changes.h": ["statusInfo[22] = {1, 20, 9, 9, 3565, 3051, 3, 1, 1, 0, 0, 1601, 0};",
                           "checkBeforePrinting[1] = {1, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 1};",
                           "QX_MODEL_BIT_FIELDS[0] = X(GETW3RDPARTY, 12, 4);"],
      "include/changes.h": ["#define QX_TBL09_MONITOR_SETTING_ROWS 9",
                            "#define QX_TBL09_MONITOR_SETTING_SIZE 72"],
      "resources/changes.rc": ['17535, "Low Ink Reminder"', "FILEFLAGS 0x2", "300 RCDATA ",
                               "17541 RCDATA ", "511 BITMAP "]}),
]


def derived_round_trip(t, what, module, base, sources, pictures, texts, scratch):
    """The import over `base` is the files named, builds `module` byte for
    byte, and the rebuilt module imports as the same folder."""
    first = scratch / "first"
    code, out = run(qxrun.QXDUMP, "--source", first, "--base", base, module)
    if not t.ok(code == 0 and re.search(f"^{re.escape(str(first))}: model \\w+ over "
                                        f"{re.escape(str(base))}, ", out, re.M),
                f"{what}: --source --base exits 0 naming its base (got {code}): {out}"):
        return
    files = folder_files(first)
    own = set(files) - set(resource_files(files))
    t.ok(own == sources and len(resource_files(files)) == pictures,
         f"{what}: the folder holds {sorted(sources)} and {pictures} resource files, "
         f"not {sorted(files)}")
    for path, expected in texts.items():
        held = files.get(path, b"").decode()
        missing = [text for text in expected if text not in held]
        t.ok(not missing, f"{what}: {path} holds {missing}:\n{held}")
    code, out, rebuilt = build(first, scratch / "build")
    if not t.ok(code == 0, f"{what}: the folder builds: {out[-3000:]}"):
        return
    t.ok(sha256(rebuilt) == sha256(module),
         f"{what}: the folder builds the module byte for byte (got {sha256(rebuilt)}, "
         f"expected {sha256(module)})")
    again = scratch / "again" / module.name
    again.parent.mkdir()
    shutil.copyfile(rebuilt, again)
    code, out = run(qxrun.QXDUMP, "--source", scratch / "second", "--base", base, again)
    second = folder_files(scratch / "second") if code == 0 else {}
    changed = sorted(p for p in set(files) | set(second) if files.get(p) != second.get(p))
    t.ok(code == 0 and not changed,
         f"{what}: the rebuilt module imports as the same folder (exit {code}); differing "
         f"files: {changed}\n{out}")


def under_another_name(t, module, scratch):
    """QX_TBL09's module imported as QX_TBL11 over QX_TBL07: the version
    block's lines as QX_TBL09 changes them, its names QX_TBL11's; what the
    folder builds differs from the module in those two names alone."""
    folder = scratch / "over"
    code, out = run(qxrun.QXDUMP, "--source", folder, "--base", TBL07, "--name", "QX_TBL11",
                    module)
    if not t.ok(code == 0 and f"model QX_TBL11 over {TBL07}, 4 files" in out,
                f"under another name: a derived folder of 4 files (exit {code}):\n{out}"):
        return
    lines = (folder / "resources" / "changes.rc").read_text()
    wanted = ["FILEVERSION 1, 0, 0, 0", 'VALUE "FileVersion", "1.00"',
              'VALUE "InternalName", "QX_TBL11"', 'VALUE "OriginalFilename", "QX_TBL11.DLL"']
    t.ok(all(w in lines for w in wanted),
         f"under another name: resources/changes.rc states {wanted}:\n{lines}")
    code, out, rebuilt = build(folder, scratch / "build")
    if not t.ok(code == 0, f"under another name: the folder builds: {out[-3000:]}"):
        return
    code, out = run(qxrun.QXDUMP, "--diff", "--json", module, rebuilt)
    changes = json.loads(out) if code == 1 else {}
    got = [(c.get("field"), c.get("string"), c.get("new")) for c in changes.get("resources", [])]
    t.ok(not changes.get("exports") and not changes.get("tables") and
         got == [("string", "InternalName", "QX_TBL11"),
                 ("string", "OriginalFilename", "QX_TBL11.DLL")],
         f"under another name: the rebuilt module differs in its two names alone:\n{out}")


def renamed_export(p):
    p.export_name("GetInkGrayOut", "GetInkGrayOff")


def missing_bitmap(p):
    p.printer_table_field(row=2, field=1, value=9999)


def whole_import(t, what, module, base, reason, status, scratch):
    """Over `base`, the folder is the whole model, file for file the plain
    import's, and the import says why (stderr and README.md)."""
    code, out = run(qxrun.QXDUMP, "--source", scratch / "over", "--base", base, module)
    said = re.search(f"^qxdump: {re.escape(WHOLE + str(base))}: .*{re.escape(reason)}", out, re.M)
    if not t.ok(code == status and said,
                f"{what}: exit {status} and why it is whole, {reason!r} (got {code}):\n{out}"):
        return
    notes = (scratch / "over" / "README.md").read_text()
    t.ok("## Why it is a whole model" in notes and reason in notes,
         f"{what}: README.md says why the folder is whole:\n{notes}")
    code, out = run(qxrun.QXDUMP, "--source", scratch / "plain", module)
    over, plain = folder_files(scratch / "over", False), folder_files(scratch / "plain", False)
    changed = sorted(p for p in set(over) | set(plain) if over.get(p) != plain.get(p))
    t.ok(code == status and over and not changed,
         f"{what}: the folder is the plain import's (exit {code}); differing: {changed[:5]}")


def stopped_by_findings(t, module, scratch):
    """A module with a finding over its own model: a derived folder of the
    changed row and the finding, whose build stops on it."""
    folder = scratch / "over"
    code, out = run(qxrun.QXDUMP, "--source", folder, "--base", OWN_MODEL, module)
    if not t.ok(code == 1 and WHOLE not in out and (folder / "tables" / "findings.cpp").is_file(),
                f"a table naming a missing bitmap: a derived folder with its finding and exit 1 "
                f"(got {code}):\n{out}"):
        return
    rows = (folder / "tables" / "changes.h").read_text()
    t.ok(re.search(r"^printerBitmaps\[2\] = \{[^}]*\b9999\b", rows, re.M),
         f"a table naming a missing bitmap: tables/changes.h states the row:\n{rows}")
    code, out, _ = build(folder, scratch / "build")
    t.ok(code != 0 and "names bitmap 9999" in out,
         f"a table naming a missing bitmap: the build stops on the finding (exit {code}):\n"
         f"{out[-3000:]}")


def refused(t, what, folder, args, reason):
    """Exit 2 naming `reason`; the folder as it was (absent, or what it held)."""
    before = folder_files(folder) if folder.exists() else None
    code, out = run(qxrun.QXDUMP, "--source", folder, *args)
    after = folder_files(folder) if folder.exists() else None
    left = [p.name for p in folder.parent.iterdir() if ".qxsource-" in p.name]
    t.ok(code == 2 and reason in out and before == after and not left
         and not qxrun.front_end_failed(out),
         f"{what}: exit 2 naming {reason!r}, nothing written (got {code}; left {left}):\n{out}")


def derived_over_tbl07(folder, files, name="QX_BAD"):
    """A derived folder over QX_TBL07 of `files` ({path: text or bytes})."""
    folder.mkdir(parents=True)
    (folder / "model.cmake").write_text(f"set(QX_MODEL_BASE {TBL07})\nset(QX_MODEL_NAME {name})\n")
    for path, data in files.items():
        (folder / path).parent.mkdir(parents=True, exist_ok=True)
        if isinstance(data, bytes):
            (folder / path).write_bytes(data)
        else:
            (folder / path).write_text(data)
    return folder


def entry_point_of_its_own(folder):
    """QX_TBL07 with GetInkCountRemain at an entry point of its own, no
    longer GetInkCount's (the ink counts are then held in variables)."""
    constants = (TBL07 / "tables" / "model_constants.h").read_text()
    line = "    X(GetInkCount, 4, CONSTANT)            \\\n"
    assert constants.count(line) == 1
    return derived_over_tbl07(folder, {
        "tables/model_constants.h": constants.replace(
            line, "    X(GetInkCount, 4, VARIABLE) \\\n    X(GetInkCountRemain, 4, VARIABLE) \\\n"),
        "include/changes.h": "X(14, GetInkCountRemain, GetInkCountRemain, SCALAR)\n"},
        "QX_TBL07")


def raw_version_base(folder, module):
    """QX_TBL07 with its version block stated as bytes (`module`'s), as a
    version block of a layout VERSIONINFO cannot state must be."""
    return derived_over_tbl07(folder, {
        "resources/version.rc": '1 16 "version/1.bin"\n',
        "resources/version/1.bin": resources_of(module)[(16, 1)]}, "QX_TBL07")


def refusals(scratch):
    junk = scratch / "junk.dll"
    junk.write_text("not a module\n")
    not_empty = scratch / "not-empty"
    not_empty.mkdir()
    (not_empty / "notes.txt").write_text("mine\n")
    no_model = scratch / "no-model"
    no_model.mkdir()
    unbuilt = derived_over_tbl07(scratch / "unbuilt",
                                 {"tables/changes.h": "inkCart[0] = {4190, 0, 1, zz};\n"})
    unread = derived_over_tbl07(scratch / "unread",
                                {"tables/changes.h": "inkCart[9] = {4190, 0, 1, 0};\n"})
    cases = [
        ("a broken module", scratch / "a", ["--base", TBL07, junk], "junk.dll: not a Windows module"),
        ("a base that is no model folder", scratch / "b", ["--base", no_model, MODULE],
         f"--base {no_model}: {no_model} is no model folder: it has no model.cmake"),
        ("a base that does not compose", scratch / "c", ["--base", unread, MODULE],
         "inkCart has 5 rows (0 to 4): no row 9 to change"),
        ("a base that does not build", scratch / "d", ["--base", unbuilt, MODULE],
         f"the base {unbuilt} does not build"),
        ("a folder that is not empty", not_empty, ["--base", TBL07, MODULE],
         "exists and is not empty"),
        ("--base twice", scratch / "e", ["--base", TBL07, "--base", TBL07, MODULE],
         "--base given twice"),
    ]
    return cases


class Collected:
    """One job's checks, kept until the main thread counts them."""

    def __init__(self):
        self.found = []

    def ok(self, condition, message):
        self.found.append((bool(condition), message))
        return condition


def main():
    t = Checks("source_base")
    jobs_checks = []

    def collected():
        jobs_checks.append(Collected())
        return jobs_checks[-1]
    with tempfile.TemporaryDirectory(prefix="test_source_base-") as top, \
            ThreadPoolExecutor(qxrun.cores()) as pool:
        top = Path(top)

        def place(name):
            (top / name).mkdir()
            return top / name
        # The derived folders made here, by the name DERIVED gives them.
        made = {"scalars": derived_over_tbl07(top / "scalars" / "QX_TBL07", {"tables/changes.h": (
                    "QX_MODEL_SCALARS[0] = X(GetPrinterTypeID, 706, CONSTANT);\n"
                    "QX_MODEL_SCALARS[5] = X(GetInkGrayOut, 19, CONSTANT);\n")}, "QX_TBL07"),
                "entry-point": entry_point_of_its_own(top / "entry-point" / "QX_TBL07"),
                "raw version": raw_version_base(top / "raw-version" / "QX_TBL07", MODULE)}
        folders = [TBL09, PICTURE, EVERY_KIND, MINI3, made["scalars"], made["entry-point"]]
        built = dict(zip(folders, pool.map(
            lambda f: build(f, place(f"module-{f.parent.name}-{f.name}")), folders)))
        for folder, (code, out, _) in built.items():
            t.ok(code == 0, f"{folder} builds: {out[-3000:]}")
        jobs = [pool.submit(derived_round_trip, collected(), what, built[made.get(folder, folder)][2],
                            made.get(base, base), sources, pictures, texts, place(f"derived{n}"))
                for n, (what, folder, base, sources, pictures, texts) in enumerate(DERIVED)
                if built[made.get(folder, folder)][0] == 0]
        if built[TBL09][0] == 0:
            jobs.append(pool.submit(under_another_name, collected(), built[TBL09][2],
                                    place("another-name")))
        variants = place("variants")
        renamed, missing = Patch(MODULE), Patch(MODULE)
        renamed_export(renamed)
        missing_bitmap(missing)
        jobs += [pool.submit(whole_import, collected(), "an export renamed",
                             renamed.save(variants / "RENAMED.dll"), OWN_MODEL,
                             "the export list differs from the base's in its shape, which a "
                             "derived folder keeps: GetInkGrayOut: renamed to \"GetInkGrayOff\"",
                             1, place("renamed")),
                 pool.submit(stopped_by_findings, collected(), missing.save(variants / "MISSING.dll"),
                             place("findings"))]
        if built[MINI3][0] == 0:
            jobs.append(pool.submit(whole_import, collected(), "a resource its base has removed",
                                    built[MINI3][2], TBL07,
                                    ": removed (a derived folder removes nothing)",
                                    0, place("mini3")))
        jobs += [pool.submit(refused, collected(), *case) for case in refusals(place("refused"))]
        for job in jobs:
            job.result()
    for checks in jobs_checks:
        for condition, message in checks.found:
            t.ok(condition, message)
    return t.finish("source_base")


if __name__ == "__main__":
    sys.exit(main())
