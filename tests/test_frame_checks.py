#!/usr/bin/python3
"""The frame refuses a model that breaks the family's rules when it compiles
it: each case copies models/QX_MINI3, breaks one thing in it and compiles
the frame's checks (frame/model_checks.cpp) over the copy with the build's
own compiler ($QX_CXX). The compiler must stop with the check's message, and for the
row checks name the row; the unbroken copy must compile."""
import os
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

from qxtest import Checks

TREE = Path(__file__).resolve().parent.parent
MODEL = TREE / "models" / "QX_MINI3"

# (what is broken, file, text, replacement, message, row the note names)
CASES = [
    ("a status code no information row keys", "tables/status_road.h",
     "{0, 0, 0, 0, 0, 0, 0, 0}, 1, 0},", "{0, 0, 0, 0, 0, 0, 0, 0}, 99, 0},",
     "a yielded status code keys no status information row", "statusCodeKeysNoInfoRow<99, 4>"),
    ("a picture class with no printer picture", "tables/status_road.h",
     "{1, 60, 10, 12, 3536, 3032, 2,", "{1, 60, 10, 12, 3536, 3032, 7,",
     "a picture class has no printer picture row", "statusInfoRow<1>"),
    ("a row more than the header says", "tables/monitor_settings.h",
     "{1005, 13},  // 2", "{1005, 13}, {1006, 14},",
     "GetMonitorSettingInfo: table size", None),
    ("no setting 1004", "tables/monitor_settings.h",
     "{1004, 601}, // 1 bitmap 601", "{1009, 601},",
     "the monitor setting table has no setting 1004", None),
    ("a table getter sharing another's entry", "include/qx_mini3.h",
     "X(15, GetInkCsicCartTable,         GetInkCsicCartTable,",
     "X(15, GetInkCsicCartTable,         GetInkCartTable,",
     "export list: an entry point must be", None),
    ("an export out of the family's order", "include/qx_mini3.h",
     "X(25, GetPrinterTypeID,", "X(29, GetPrinterTypeID,",
     "export list: not the family's ordinals", None),
    ("a scalar entry the export list shares away", "include/qx_mini3.h",
     "X(13, GetInkCountMax,              GetInkCountMax,",
     "X(13, GetInkCountMax,              GetInkCount,",
     "scalar entries:", None),
    ("a bit field wider than 32 bits", "tables/model_constants.h",
     "X(GETW3RDPARTY, 12, 4)", "X(GETW3RDPARTY, 30, 4)",
     "a bit field lies within 32 bits", None),
]


def compile_checks(compiler: str, model: Path):
    target = os.environ.get("QX_CXX_TARGET")
    command = [compiler, *([f"--target={target}"] if target else []),
               "-std=c++20", "-fsyntax-only", "-ffreestanding", '-DQX_MODEL_HEADER="qx_mini3.h"',
               f"-I{model / 'include'}", f"-I{TREE / 'include'}", f"-I{TREE / 'frame'}",
               f"-I{model / 'tables'}"]
    sources = [TREE / "frame" / "model_checks.cpp", TREE / "frame" / "getters" / "model_constants.cpp"]
    results = [subprocess.run([*command, str(source)], capture_output=True, text=True, timeout=120)
               for source in sources]
    return (0 if all(r.returncode == 0 for r in results) else 1), "".join(r.stderr for r in results)


def main():
    t = Checks("frame_checks")
    compiler = os.environ.get("QX_CXX")
    if not t.ok(compiler, "QX_CXX names no compiler (ctest sets it to the build's)"):
        return t.finish("frame_checks")
    scratch = Path(tempfile.mkdtemp(prefix="qx-frame-checks-"))
    try:
        model = scratch / "QX_MINI3"
        shutil.copytree(MODEL, model)
        code, errors = compile_checks(compiler, model)
        t.ok(code == 0, f"the unbroken model does not compile:\n{errors}")
        for what, file, text, replacement, message, row in CASES:
            path = model / file
            original = path.read_text()
            if not t.ok(original.count(text) == 1, f"{what}: {text!r} is not once in {file}"):
                continue
            path.write_text(original.replace(text, replacement))
            code, errors = compile_checks(compiler, model)
            path.write_text(original)
            t.ok(code != 0 and message in errors and (row is None or row in errors),
                 f"{what}: expected a refusal naming {message!r}"
                 + (f" and {row}" if row else "") + f", got exit {code}:\n{errors}")
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    return t.finish("frame_checks")


if __name__ == "__main__":
    sys.exit(main())
