#!/usr/bin/python3
"""The committed pictures are the drawing program's output: redraw them all
into a scratch folder and compare byte for byte, both ways (nothing drawn
that is not committed, nothing committed that is no longer drawn).

Pixels depend on the libraries that rasterise and lay out and on the font
files, not only on our code. The drawing program records those in
resources/art-manifest.txt. Where this machine's manifest differs from the
committed one (an upstream update, another distribution, a missing font),
the bytes cannot be expected to match: the test says exactly what differs
and exits SKIP, which ctest counts as skipped (expected/tests.cmake)."""
import os
import subprocess
import sys
import tempfile
from pathlib import Path

# The family's test harness: $QX_HARNESS (set by ctest), else the tree's own.
sys.path.insert(0, os.environ.get("QX_HARNESS") or str(Path(__file__).resolve().parents[3] / "tests" / "harness"))
from qxtest import SKIP, Checks

MANIFEST = "art-manifest.txt"
# Folders of resources/ that hold only drawn files.
DRAWN = ("bitmaps", "icons", "banner")
# The drawing program's exit code for a font that resolves to another file.
FONT_ELSEWHERE = 3


def files_under(root: Path):
    return {p.relative_to(root) for d in DRAWN if (root / d).is_dir()
            for p in (root / d).rglob("*") if p.is_file()}


def manifest_entries(path: Path):
    """{("library", name) or ("font", file): what follows} from a manifest."""
    entries = {}
    for line in path.read_text().splitlines():
        if line and not line.startswith("#"):
            kind, name, *rest = line.split()
            entries[(kind, name)] = " ".join(rest)
    return entries


def manifest_differences(committed: Path, here: Path):
    drew, now = manifest_entries(committed), manifest_entries(here)
    lines = []
    for key in sorted(drew.keys() | now.keys()):
        kind, name = key
        if key not in now:
            lines.append(f"{kind} {name}: drew the pictures ({drew[key]}), not used here")
        elif key not in drew:
            lines.append(f"{kind} {name}: used here ({now[key]}), did not draw the pictures")
        elif drew[key] != now[key]:
            lines.append(f"{kind} {name}: drew the pictures as {drew[key]}, here {now[key]}")
    return lines


def skip(reasons):
    print("art_regen: skipped: this machine does not draw with what drew the committed pictures:")
    for reason in reasons:
        print(f"  {reason}")
    print("  (make art here redraws them and rewrites resources/art-manifest.txt)")
    return SKIP


def main():
    art = os.environ["QX_ART"]
    resources = Path(os.environ["QX_MODEL_DIR"]) / "resources"
    checks = Checks("art_regen")
    with tempfile.TemporaryDirectory() as scratch:
        out = Path(scratch)
        run = subprocess.run([art, "--out", str(out)], capture_output=True, text=True)
        if run.returncode == FONT_ELSEWHERE:
            return skip(run.stderr.strip().splitlines())
        if not checks.ok(run.returncode == 0,
                         f"qxart exited {run.returncode}, expected 0:\n{run.stderr}"):
            return checks.finish("art_regen")
        if not checks.ok((resources / MANIFEST).is_file(),
                         f"resources/{MANIFEST} is missing (run make art)"):
            return checks.finish("art_regen")
        differences = manifest_differences(resources / MANIFEST, out / MANIFEST)
        if differences:
            return skip(differences)

        drawn, committed = files_under(out), files_under(resources)
        for path in sorted(drawn - committed):
            checks.ok(False, f"drawn but not committed: resources/{path} (run make art)")
        for path in sorted(committed - drawn):
            checks.ok(False, f"committed but no longer drawn: resources/{path}")
        for path in sorted(drawn & committed):
            checks.ok((out / path).read_bytes() == (resources / path).read_bytes(),
                      f"differs from its drawing: resources/{path} (run make art)")
    return checks.finish("art_regen")


if __name__ == "__main__":
    sys.exit(main())
