#!/usr/bin/python3
"""The committed pictures are the drawing program's output: redraw them all
into a scratch folder and compare byte for byte, both ways (nothing drawn
that is not committed, nothing committed that is no longer drawn)."""
import filecmp
import os
import subprocess
import sys
import tempfile
from pathlib import Path

# Folders of resources/ that hold only drawn files.
DRAWN = ("bitmaps", "icons", "banner")


def files_under(root: Path):
    return {p.relative_to(root) for d in DRAWN if (root / d).is_dir()
            for p in (root / d).rglob("*") if p.is_file()}


def main():
    art = os.environ["QX_ART"]
    resources = Path(os.environ["QX_SOURCE_DIR"]) / "resources"
    failures = 0
    with tempfile.TemporaryDirectory() as scratch:
        out = Path(scratch)
        subprocess.run([art, "--out", str(out)], check=True)
        drawn, committed = files_under(out), files_under(resources)
        for path in sorted(drawn - committed):
            print(f"drawn but not committed: resources/{path} (run make art)")
            failures += 1
        for path in sorted(committed - drawn):
            print(f"committed but no longer drawn: resources/{path}")
            failures += 1
        for path in sorted(drawn & committed):
            if not filecmp.cmp(out / path, resources / path, shallow=False):
                print(f"differs from its drawing: resources/{path} (run make art)")
                failures += 1
        checked = len(drawn & committed)
    print(f"art_regen: {checked - failures if failures <= checked else 0} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
