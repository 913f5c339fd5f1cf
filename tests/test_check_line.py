#!/usr/bin/python3
"""make line's last step on this build's models: scripts/check-line over
line-modules.txt (as tools/line.cmake lists them) checks every module in
one command, a row each, every one passing, and writes their line page.
The page goes to a scratch folder: the run's build folder is not written
(test_make proves what make line builds and runs on a stand-in tree)."""
import os
import subprocess
import sys
import tempfile
from pathlib import Path

from qxtest import finish, ok

SOURCE = Path(os.environ["QX_SOURCE_DIR"]).resolve()
BUILD = Path(os.environ["QX_BUILD_DIR"]).resolve()
WIDEST_PATH_COLUMN = 64


def main():
    listed = (BUILD / "line-modules.txt").read_text().splitlines()
    ok(len(listed) == len(set(listed)) >= 2 and all(Path(m).is_file() for m in listed),
       f"the line's modules, built: {listed}")
    with tempfile.TemporaryDirectory(prefix="qx line ") as scratch:
        page = Path(scratch) / "line"
        done = subprocess.run([str(SOURCE / "scripts" / "check-line"), str(BUILD), str(page)],
                              capture_output=True, text=True, stdin=subprocess.DEVNULL, timeout=600)
        output = done.stdout + done.stderr
        width = min(max(len(m) for m in listed), WIDEST_PATH_COLUMN)
        rows = [f"{m:<{width}}  passed      0 findings" for m in listed]
        summary = f"{len(listed)} modules: {len(listed)} passed, 0 failed, 0 no verdict"
        ok("\n".join(rows + [summary]) + "\n" in output, f"the line's check: {output[-1500:]}")
        ok(done.returncode == 0 and (page / "index.html").is_file(),
           f"check-line exited {done.returncode}, page written: {(page / 'index.html').is_file()}: "
           f"{output[-800:]}")
    return finish("check_line")


if __name__ == "__main__":
    sys.exit(main())
