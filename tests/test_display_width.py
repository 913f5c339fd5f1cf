#!/usr/bin/python3
"""The inspector's table of display widths (tools/qxdump-src/common/
display_width.cpp) is what its script writes from this machine's C library,
when that is the library the table names; on another, the case is skipped,
naming both."""
import os
import subprocess
import sys
from pathlib import Path

from qxtest import finish, ok, skip

COMMON = Path(os.environ["QX_SOURCE_DIR"]) / "tools" / "qxdump-src" / "common"


def main() -> int:
    committed = (COMMON / "display_width.cpp").read_text(encoding="utf-8")
    done = subprocess.run([sys.executable, str(COMMON / "display_width.py")],
                          capture_output=True, text=True, timeout=300)
    if not ok(done.returncode == 0, f"display_width.py exits {done.returncode}: {done.stderr}"):
        return finish("test_display_width")
    written = done.stdout
    source, here = committed.split("\n", 1)[0], written.split("\n", 1)[0]
    if source != here:
        skip(f"the table is of another C library than this machine's: {source!r}, here {here!r}")
    else:
        ok(written == committed, "display_width.cpp is not what display_width.py writes here: "
                                 "write it again with that script")
    return finish("test_display_width")


if __name__ == "__main__":
    sys.exit(main())
