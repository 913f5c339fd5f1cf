#!/usr/bin/python3
"""Derived model folders (models/README.md): each builds byte for byte the
module that the same model builds as a full folder, made the way a
maintainer makes one (QX_TBL07 copied under the new name, then edited by
hand); a folder that cannot be composed is refused, naming the folder and
why; and a row check that fails names the folder the row comes from.
Only the modules are built, all at once, from the build's own toolchain."""
import hashlib
import os
import re
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

from model_build import build_module
from qxtest import Checks

TREE = Path(__file__).resolve().parent.parent
BUILD = Path(os.environ["QX_BUILD_DIR"])
TBL07 = TREE / "models" / "QX_TBL07"
FIXTURES = TREE / "tests" / "derived"
PICTURE = FIXTURES / "QX_TBL09-picture"
EVERY_KIND = FIXTURES / "QX_TBL09-changes"

# QX_TBL09 as a full folder: QX_TBL07's with its black cartridge, its
# version and its name. (file, text, replacement); text None appends.
QX_TBL09_EDITS = [
    ("model.cmake", "set(QX_MODEL_VERSION 7.00)", "set(QX_MODEL_VERSION 1.00)"),
    ("resources/version.h", "#define QX_VERSION_MAJOR 7\n", "#define QX_VERSION_MAJOR 1\n"),
    ("resources/version.h", '"7.00"', '"1.00"'),
    ("tables/cartridges.h", "{4150, 0, 1, 0}, // 0 BK", "{4190, 0, 1, 0}, // 0 BK"),
]
EVERY_KIND_EDITS = [
    ("tables/status_road.h", "{1, 20, 9, 9, 3555, 3051, 3, 1, 1, 0, 0, 1601, 0}",
     "{1, 20, 9, 9, 3565, 3051, 3, 1, 1, 0, 0, 1601, 0}"),
    ("tables/fixed_blocks.h", "13, {1, 0, 0, 0, 1,", "13, {1, 1, 0, 0, 1,"),
    ("tables/model_constants.h", "X(GetInkCount, 4, CONSTANT)", "X(GetInkCountMax, 4, CONSTANT)"),
    ("tables/model_constants.h", "X(GETW3RDPARTY, 8, 4)", "X(GETW3RDPARTY, 12, 4)"),
    ("include/qx_tbl09.h", "MONITOR_SETTING_ROWS 8\n", "MONITOR_SETTING_ROWS 9\n"),
    ("include/qx_tbl09.h", "MONITOR_SETTING_SIZE 64\n", "MONITOR_SETTING_SIZE 72\n"),
    ("include/qx_tbl09.h", "X(12, GetInkCount,                 GetInkCount,",
     "X(12, GetInkCount,                 GetInkCountMax,"),
    ("include/qx_tbl09.h", "X(13, GetInkCountMax,              GetInkCount,",
     "X(13, GetInkCountMax,              GetInkCountMax,"),
    ("include/qx_tbl09.h", "X(14, GetInkCountRemain,           GetInkCount,",
     "X(14, GetInkCountRemain,           GetInkCountMax,"),
    ("resources/strings.rc", '17535, "Low Ink Reminder banner"', '17535, "Low Ink Reminder"'),
    ("resources/banner.rc", '"banner/17541.png"', '"banner/short.png"'),
    ("resources/bitmaps/printers.rc", '"bitmaps/511.bmp"', '"bitmaps/511-alt.bmp"'),
    ("resources/version.rc", "\nFILEFLAGS 0\n", "\nFILEFLAGS 0x2\n"),
    ("resources/version.rc", 'VALUE "FileDescription", QX_PRODUCT',
     'VALUE "FileDescription", "Qellan Printer Monitor, model data"'),
    ("resources/QX_TBL09.rc", None, 'STRINGTABLE\nBEGIN\n    200, "QX_TBL09 with a change of '
     'every kind"\nEND\n300 RCDATA "banner/short.png"\n'),
]

# (what, derived folder, edits of the full folder, files it takes from the
# derived one)
CASES = [
    ("one changed field", TREE / "models" / "QX_TBL09", QX_TBL09_EDITS, []),
    ("one changed picture", PICTURE, QX_TBL09_EDITS, ["resources/bitmaps/510.bmp"]),
    ("a change of every kind", EVERY_KIND, QX_TBL09_EDITS + EVERY_KIND_EDITS,
     ["tables/monitor_settings.h", "resources/banner/short.png",
      "resources/bitmaps/511-alt.bmp"]),
]


def full_copy(destination, name):
    """QX_TBL07 under another name, as models/README.md has a copy made:
    its own tests left behind, the header and script renamed, the name
    replaced in model.cmake, the header and the scripts."""
    shutil.copytree(TBL07, destination, ignore=shutil.ignore_patterns("expected"))
    lower = name.lower()
    (destination / "include" / "qx_tbl07.h").rename(destination / "include" / f"{lower}.h")
    (destination / "resources" / "QX_TBL07.rc").rename(destination / "resources" / f"{name}.rc")
    for path in [destination / "model.cmake", destination / "include" / f"{lower}.h",
                 *destination.glob("resources/**/*.rc")]:
        text = path.read_text()
        path.write_text(text.replace("QX_TBL07", name).replace("qx_tbl07", lower))


def edited(folder, edits, copies, derived):
    """The problems of applying the edits (none when every text was found once)."""
    problems = []
    for file, text, replacement in edits:
        path = folder / file
        original = path.read_text()
        if text is None:
            path.write_text(original + replacement)
        elif original.count(text) != 1:
            problems.append(f"{text!r} is not once in {file}")
        else:
            path.write_text(original.replace(text, replacement))
    for file in copies:
        shutil.copyfile(derived / file, folder / file)
    return problems


def build(folder, scratch):
    """(SHA-256 of the module, or None, and the output of a failure)."""
    code, out, module = build_module(folder, scratch, "-j", "2")
    if code != 0:
        return None, out[-3000:]
    return hashlib.sha256(module.read_bytes()).hexdigest(), ""


def same_modules(t, scratch):
    builds = []
    for n, (what, derived, edits, copies) in enumerate(CASES):
        full = scratch / f"full{n}" / "QX_TBL09"
        full_copy(full, "QX_TBL09")
        for problem in edited(full, edits, copies, derived):
            t.ok(False, f"{what}: the full folder cannot be made: {problem}")
        builds += [(what, "derived", derived, scratch / f"build{n}-derived"),
                   (what, "full", full, scratch / f"build{n}-full")]
    with ThreadPoolExecutor(len(builds)) as pool:
        results = list(pool.map(lambda b: build(b[2], b[3]), builds))
    for i in range(0, len(builds), 2):
        what = builds[i][0]
        (derived, derived_out), (full, full_out) = results[i], results[i + 1]
        if t.ok(derived and full, f"{what}: a module does not build:\n{derived_out}{full_out}"):
            t.ok(derived == full, f"{what}: the derived folder builds {derived}, "
                                  f"the full folder {full}")


def compose(folder, out):
    env = dict(os.environ, PYTHONPATH=str(TREE / "tools"))
    done = subprocess.run([sys.executable, "-P", "-B", "-m", "qxcompose", "--tree", str(TREE),
                           str(folder), str(out)], capture_output=True, text=True, env=env,
                          timeout=120, stdin=subprocess.DEVNULL)
    return done.returncode, done.stderr


def derived_folder(folder, base, files, name="QX_TBL09"):
    """A derived folder of `files` ({path: text}) over `base`."""
    folder.mkdir(parents=True)
    (folder / "model.cmake").write_text(f"set(QX_MODEL_BASE {os.path.relpath(base, folder)})\n"
                                        f"set(QX_MODEL_NAME {name})\n")
    for path, text in files.items():
        (folder / path).parent.mkdir(parents=True, exist_ok=True)
        (folder / path).write_text(text)
    return folder


# (what, {file of a folder over QX_TBL07: its text}, what the refusal says)
REFUSED = [
    ("a table the base has not", {"tables/changes.h": "inkCarts[0] = {1, 0, 1, 0};\n"},
     "tables/changes.h:1: the base has no table inkCarts"),
    ("a row past the table's end", {"tables/changes.h": "\ninkCart[5] = {1, 0, 1, 0};\n"},
     "tables/changes.h:2: inkCart has 5 rows (0 to 4): no row 5"),
    ("a row changed twice", {"tables/changes.h": "inkCart[1] = {1, 0, 1, 0};\n"
                                                 "inkCart[1] = {2, 0, 1, 0};\n"},
     "tables/changes.h:2: inkCart[1] is changed twice"),
    ("a statement that is no row change", {"tables/changes.h": "inkCart[0] {1, 0, 1, 0};\n"},
     "tables/changes.h:1: expected TABLE[ROW] = ROW;"),
    ("a row without its ';'", {"tables/changes.h": "inkCart[0] = {1, 0, 1, 0}\n"},
     "tables/changes.h:1: inkCart[0] = has no row ending in ';'"),
    ("a size the header has not", {"include/changes.h": "#define QX_TBL09_INK_CARTS_ROWS 6\n"},
     "include/changes.h:1: the header include/qx_tbl09.h has no #define QX_TBL09_INK_CARTS_ROWS"),
    ("a header line of another kind", {"include/changes.h": "#include <stdio.h>\n"},
     "include/changes.h:1: expected #define NAME VALUE or X(ORDINAL, NAME, ENTRY, SHAPE)"),
    ("a version value the base has not",
     {"resources/changes.rc": '1 VERSIONINFO\nBEGIN\n    VALUE "Comments", "x"\nEND\n'},
     'resources/changes.rc:3: the base\'s version block (models/QX_TBL07/resources/version.rc:22) '
     'has no '
     'VALUE "Comments"'),
    ("an ICON statement", {"resources/changes.rc": '5 ICON "x.ico"\n'},
     "resources/changes.rc:1: an ICON or CURSOR statement numbers its images itself"),
    ("a preprocessor line among the resource changes",
     {"resources/changes.rc": '#include "more.rc"\n'},
     "resources/changes.rc:1: no preprocessor lines here"),
    ("text that is no resource statement", {"resources/changes.rc": "510 BITMAP\n"},
     "resources/changes.rc:1: '510' begins no resource statement"),
    ("a resource changed twice", {"resources/changes.rc": '510 BITMAP "a.bmp"\n'
                                                          '510 BITMAP "b.bmp"\n'},
     "resources/changes.rc:2: BITMAP 510 (language 1033) is changed twice"),
]


def refusals(t, scratch):
    for n, (what, files, message) in enumerate(REFUSED):
        folder = derived_folder(scratch / f"refused{n}" / "QX_TBL09", TBL07, files)
        code, err = compose(folder, scratch / f"refused{n}" / "out")
        t.ok(code == 1 and message in err and str(folder) in err,
             f"{what}: expected exit 1 naming {folder} and {message!r}, got {code}: {err}")

    # Bases that loop, and a chain longer than eight derivations.
    loop = scratch / "loop"
    (loop / "A").mkdir(parents=True)
    (loop / "B").mkdir()
    (loop / "A" / "model.cmake").write_text("set(QX_MODEL_BASE ../B)\nset(QX_MODEL_NAME QX_A)\n")
    (loop / "B" / "model.cmake").write_text("set(QX_MODEL_BASE ../A)\nset(QX_MODEL_NAME QX_B)\n")
    code, err = compose(loop / "A", loop / "out")
    t.ok(code == 1 and f"the bases loop: {loop}/A -> {loop}/B -> {loop}/A" in err,
         f"a loop of bases: expected it named, got {code}: {err}")
    chain = scratch / "chain"
    base = TBL07
    for n in range(9):
        base = derived_folder(chain / f"D{n}", base, {})
    code, err = compose(base, chain / "out")
    t.ok(code == 1 and f"{chain}/D8 is more than 8 derivations from a full folder" in err,
         f"nine derivations: expected a refusal, got {code}: {err}")
    code, err = compose(chain / "D7", chain / "out")
    t.ok(code == 0, f"eight derivations: expected them composed, got {code}: {err}")
    missing = derived_folder(scratch / "missing" / "QX_TBL09", scratch / "nowhere", {})
    code, err = compose(missing, scratch / "missing" / "out")
    t.ok(code == 1 and f"names the base {scratch}/nowhere, which is no folder" in err,
         f"a base that is not there: expected it named, got {code}: {err}")

    # The composed folder is the composition's own.
    foreign = scratch / "foreign"
    foreign.mkdir()
    (foreign / "notes.txt").write_text("mine\n")
    code, err = compose(TREE / "models" / "QX_TBL09", foreign)
    t.ok(code == 1 and "holds files the composition did not write" in err
         and (foreign / "notes.txt").read_text() == "mine\n",
         f"a folder of someone else's: expected it refused and left alone, got {code}: {err}")


# (what, rows a folder over QX_TBL09 changes, the row check and the folder
# of the row it names: the derived folder's own, or the base's)
BROKEN = [
    ("a row of the derived folder",
     "statusInfo[5] = {1, 60, 10, 12, 3536, 3032, 7, 0, 1, 0, 0, 1612, 0};\n",
     "statusInfoRow<5>", "rowComesFrom<5, qx::folder::{derived}>"),
    ("a row of the base that a changed row breaks",
     "printerBitmaps[2] = {3, 0, 1, 0, 0};\n",
     "statusInfoRow<22>", "rowComesFrom<22, qx::folder::models_QX_TBL07>"),
    ("a status code row of the derived folder",
     "statusCodes[3] = {0, 4, -2, -2, -2, -1, 0, {0, 0, 0, 0, 0, 0, 0, 0}, 99, 0};\n",
     "statusCodeKeysNoInfoRow<99, 3>", "rowComesFrom<3, qx::folder::{derived}>"),
]


def compile_checks(composed):
    compiler = os.environ["QX_CXX"]
    target = os.environ.get("QX_CXX_TARGET")
    command = [compiler, *([f"--target={target}"] if target else []), "-std=c++20",
               "-fsyntax-only", "-ffreestanding", '-DQX_MODEL_HEADER="qx_tbl09.h"',
               f"-I{composed / 'include'}", f"-I{TREE / 'include'}", f"-I{TREE / 'frame'}",
               f"-I{composed / 'tables'}", str(TREE / "frame" / "model_checks.cpp")]
    done = subprocess.run(command, capture_output=True, text=True, timeout=120)
    return done.returncode, done.stderr


def named_folders(t, scratch):
    for n, (what, rows, check, folder_named) in enumerate(BROKEN):
        folder = derived_folder(scratch / f"broken{n}" / "QX_TBL09", TREE / "models" / "QX_TBL09",
                                {"tables/changes.h": rows})
        composed = scratch / f"broken{n}" / "out"
        code, err = compose(folder, composed)
        if not t.ok(code == 0, f"{what}: the folder is not composed: {err}"):
            continue
        tag = re.sub(r"[^A-Za-z0-9]+", "_", str(folder)).strip("_")
        expected = folder_named.replace("{derived}", tag)
        code, err = compile_checks(composed)
        t.ok(code != 0 and check in err and expected in err,
             f"{what}: expected a refusal naming {check} and {expected}, got {code}:\n{err}")


def main():
    t = Checks("derived")
    if not t.ok(os.environ.get("QX_CXX"), "QX_CXX names no compiler (ctest sets it)"):
        return t.finish("derived")
    scratch = Path(tempfile.mkdtemp(prefix="qx-derived-"))
    try:
        same_modules(t, scratch)
        refusals(t, scratch)
        named_folders(t, scratch)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    return t.finish("derived")


if __name__ == "__main__":
    sys.exit(main())
