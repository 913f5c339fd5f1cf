#!/usr/bin/python3
"""The drawing program's command line: what it accepts, what it refuses,
and the exit codes its --help lists."""
import os
import re
import subprocess
import sys
import tempfile
from pathlib import Path

from qxtest import Checks

FAMILIES = ("banner", "cartridges", "gauges", "icons", "marks", "notification",
            "paper", "printers", "singles", "small")
# The exit codes --help must list, with a word of each meaning.
EXIT_CODES = {0: "drawn", 2: "command line", 3: "font", 4: "figure", 5: "written"}


def main():
    art = os.environ["QX_ART"]
    checks = Checks("qxart_cli")
    with tempfile.TemporaryDirectory() as scratch:
        out = Path(scratch) / "out"
        a_file = Path(scratch) / "a-file"
        a_file.write_text("")
        # (arguments, exit code, texts the output must hold, stream)
        cases = [
            (["--help"], 0, ("usage: qxart --out DIR",), "stdout"),
            (["-h"], 0, ("exit status:",), "stdout"),
            ([], 2, ("--out DIR is missing",), "stderr"),
            (["--out"], 2, ("--out needs a value",), "stderr"),
            (["--only", "small"], 2, ("--out DIR is missing",), "stderr"),
            (["--out", str(out), "--out", str(out)], 2, ("--out given twice",), "stderr"),
            (["--out", str(out), "--colour"], 2, ('unknown argument "--colour"',), "stderr"),
            (["--out", str(out), "--only", "nope"], 2,
             ('no picture family named "nope"', "picture families:"), "stderr"),
            (["--out", str(a_file), "--only", "small"], 5, ("Not a directory",), "stderr"),
            (["--out", str(out / "missing" / "dir"), "--only", "small"], 5,
             ("its parent folder", "does not exist"), "stderr"),
            (["--out", str(out), "--only", "small"], 0, ("small",), "stderr"),
        ]
        said_by = {}
        for args, code, texts, stream in cases:
            run = subprocess.run([art, *args], capture_output=True, text=True)
            said = said_by[tuple(args)] = getattr(run, stream)
            checks.ok(run.returncode == code,
                      f"qxart {' '.join(args)}: exit {run.returncode}, expected {code}")
            for text in texts:
                checks.ok(text in said, f"qxart {' '.join(args)}: {stream} lacks {text!r}:\n{said}")

        # The listing names every family, after --help and after an unknown one.
        help_text = said_by[("--help",)]
        unknown = said_by[("--out", str(out), "--only", "nope")]
        for family in FAMILIES:
            for what, text in (("--help", help_text), ("an unknown family", unknown)):
                checks.ok(re.search(rf"^  {family} ", text, re.M) is not None,
                          f"the families listed after {what} lack {family}")
        for code, word in EXIT_CODES.items():
            checks.ok(re.search(rf"^  {code}  .*{word}", help_text, re.M) is not None,
                      f"--help does not list exit code {code} ({word})")

        # --only draws that family and its part of the resource script, and
        # no manifest (it would list only that family's fonts).
        script = out / "bitmaps" / "small.rc"
        numbers = re.findall(r"^(\d+) BITMAP \"bitmaps/(\d+)\.bmp\"$",
                             script.read_text() if script.is_file() else "", re.M)
        checks.ok([int(n) for n, _ in numbers] == list(range(920, 929)),
                  f"bitmaps/small.rc names {numbers}, expected 920 to 928")
        checks.ok(all(n == f for n, f in numbers), "bitmaps/small.rc names another file than the number")
        checks.ok(all((out / "bitmaps" / f"{n}.bmp").is_file() for n in range(920, 929)),
                  "--only small did not write bitmaps 920 to 928")
        checks.ok(not (out / "art-manifest.txt").exists(), "--only wrote a manifest")
    return checks.finish("qxart_cli")


if __name__ == "__main__":
    sys.exit(main())
