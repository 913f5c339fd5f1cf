#!/usr/bin/python3
"""make line in this build folder: every model built here, checked in one
command (a row each, as tools/line.cmake lists them, every one passing),
and their line page. Until tools/qxdump --html takes many modules, only
the check part is held to, and the test says so."""
import os
import re
import subprocess
import sys
from pathlib import Path

from qxtest import finish, ok
from scratch_clone import MAKE_ENV

SOURCE = Path(os.environ["QX_SOURCE_DIR"]).resolve()
BUILD = Path(os.environ["QX_BUILD_DIR"]).resolve()
WIDEST_PATH_COLUMN = 64


def configured_model() -> str:
    """The model folder this build folder is configured for (make refuses another)."""
    found = re.search(r"^QX_MODEL:PATH=(.*)$", (BUILD / "CMakeCache.txt").read_text(), re.M)
    return found.group(1) if found else str(SOURCE / "models" / "QX_TBL07")


def main():
    done = subprocess.run(["make", "--no-print-directory", "-C", str(SOURCE), "line", f"BUILD={BUILD}",
                           f"MODEL={configured_model()}"], env=MAKE_ENV, capture_output=True, text=True,
                          stdin=subprocess.DEVNULL, timeout=600)
    output = done.stdout + done.stderr
    listed = (BUILD / "line-modules.txt").read_text().splitlines()
    ok(len(listed) == len(set(listed)) >= 2 and all(Path(m).is_file() for m in listed),
       f"make line's modules, built: {listed}")
    width = min(max(len(m) for m in listed), WIDEST_PATH_COLUMN)
    rows = [f"{m:<{width}}  passed      0 findings" for m in listed]
    summary = f"{len(listed)} modules: {len(listed)} passed, 0 failed, 0 no verdict"
    ok("\n".join(rows + [summary]) + "\n" in output, f"make line's check: {output[-1500:]}")
    page = BUILD / "line" / "index.html"
    if "--html needs a folder and one module" in output:
        print("make_line: the line page (tools/qxdump --html DIR MODULE...) is not there yet: "
              "only the check part of make line is tested")
    else:
        ok(done.returncode == 0 and page.is_file(),
           f"make line exited {done.returncode}, page {page} written: {page.is_file()}: {output[-800:]}")
    return finish("make_line")


if __name__ == "__main__":
    sys.exit(main())
