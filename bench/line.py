#!/usr/bin/python3
"""make bench's line figure: a line of 100 modules checked in one command
(tools/qxdump --check M1 ... M100: one Wine start-up, each module read in a
reader process and a worker of its own, as many at a time as the run may
use cores) against the same 100 checked one by one, as many at a time, by
xargs -P (a wrapper, a Wine start-up and a qxdump.exe of its own for each
module), in the same rounds, the two taking turns to go first.

The line holds copies of every model's module built here (the list
tools/line.cmake writes) and a few patched variants of each: another
CompanyName in the version block and another TimeDateStamp (the check
passes), and an export renamed (it fails). The subject and baseline are the
medians of the rounds' wall times; "all" is the median of the per-round
ratios, its spread their interquartile range over the median. Nothing here
is a test: no test asserts a time.
Usage: bench/line.py BUILD"""
import os
import re
import statistics
import struct
import subprocess
import sys
import tempfile
import time
from pathlib import Path

QXDUMP = Path(__file__).resolve().parent.parent / "tools" / "qxdump"
MODULES = 100
ROUNDS = 5
# The line must take less time than the modules checked one by one.
TARGET = 1.0


def utf16(text: str) -> bytes:
    return text.encode("utf-16-le")


def patched(data: bytes, old: bytes, new: bytes) -> bytes | None:
    """The module with its first `old` replaced (same length), or None."""
    at = data.find(old)
    return None if at < 0 else data[:at] + new + data[at + len(old):]


def stamped(data: bytes) -> bytes:
    """The module with another TimeDateStamp in its PE header."""
    header = struct.unpack_from("<I", data, 0x3C)[0]
    out = bytearray(data)
    struct.pack_into("<I", out, header + 8, 0x5F5E1000)
    return bytes(out)


def variants(data: bytes) -> list[tuple[bytes, bool]]:
    """The patched variants of a module, each with whether it passes the check."""
    made = [(patched(data, utf16("Qellan Imaging Works"), utf16("Qellan Imaging Werks")), True),
            (stamped(data), True),
            (patched(data, b"GetInkGrayOut\0", b"GetInkGrayOff\0"), False)]
    return [(v, passes) for v, passes in made if v is not None]


def make_line(bases: list[Path], folder: Path) -> tuple[list[Path], int, int]:
    """MODULES files: the variants of every base, then copies of the bases
    in turn; how many of them are variants, and how many fail the check."""
    made = [v for base in bases for v in variants(base.read_bytes())]
    contents = [data for data, _ in made]
    failing = sum(not passes for _, passes in made)
    originals = [base.read_bytes() for base in bases]
    while len(contents) < MODULES:
        contents.append(originals[len(contents) % len(originals)])
    paths = []
    for i, data in enumerate(contents):
        path = folder / f"m{i:03}.dll"
        path.write_bytes(data)
        paths.append(path)
    return paths, len(made), failing


def timed(command: list[str], env: dict[str, str], stdin: bytes = b"") -> tuple[float, int, str, str]:
    """Wall seconds, exit status, stdout and stderr of one run. Output goes
    to files: Wine's helpers would hold a pipe open after the program ends."""
    with tempfile.TemporaryFile() as given, tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        given.write(stdin)
        given.seek(0)
        start = time.monotonic()
        code = subprocess.call(command, stdin=given, stdout=out, stderr=err, env=env)
        seconds = time.monotonic() - start
        out.seek(0)
        err.seek(0)
        return seconds, code, out.read().decode("utf-8", "replace"), err.read().decode("utf-8", "replace")


def spread(values: list[float]) -> float:
    quartiles = statistics.quantiles(values, n=4, method="inclusive")
    return (quartiles[2] - quartiles[0]) / statistics.median(values)


def main() -> int:
    if len(sys.argv) != 2:
        print(__doc__.rsplit("\n", 1)[-1], file=sys.stderr)
        return 2
    build = Path(sys.argv[1])
    bases = [Path(line) for line in (build / "line-modules.txt").read_text().splitlines() if line]
    cores = len(os.sched_getaffinity(0))
    env = dict(os.environ, QX_BUILD=str(build))
    with tempfile.TemporaryDirectory(prefix="qxline-") as scratch:
        paths, patched_count, failing = make_line(bases, Path(scratch))
        line = [str(QXDUMP), "--check", *map(str, paths)]
        each = ["xargs", "-0", "-n", "1", "-P", str(cores), str(QXDUMP), "--check"]
        names = b"".join(bytes(p) + b"\0" for p in paths)
        # One run of each first, so that neither meets a cold cache; the
        # line's report says it checked what it was given.
        _, code, out, err = timed(line, env)
        summary = f"{MODULES} modules: {MODULES - failing} passed, {failing} failed, 0 no verdict"
        at_once = re.search(r"checking \d+ modules, (\d+) at a time", err)
        if code != (1 if failing else 0) or summary not in out.splitlines() or not at_once:
            print(f"line.py: the line check exited {code}, expected \"{summary}\":\n{out}{err}",
                  file=sys.stderr)
            return 1
        timed(each, env, names)
        lines, singles = [], []
        for r in range(ROUNDS):
            for which in ("line", "each") if r % 2 == 0 else ("each", "line"):
                if which == "line":
                    lines.append(timed(line, env)[0])
                else:
                    singles.append(timed(each, env, names)[0])
    subject, baseline = statistics.median(lines), statistics.median(singles)
    ratios = [a / b for a, b in zip(lines, singles)]
    ratio = subject / baseline
    model_names = ", ".join(p.stem for p in bases)
    print(f"\nline benchmark: {MODULES} modules (copies of {model_names} and {patched_count} patched "
          f"variants), {cores} cores, {ROUNDS} rounds; subject and baseline are medians of the rounds.")
    print(f"{'figure':<11} {'subject':>11}   {'baseline':<10} {'':>11}  {'ratio':>5}  {'target':<8} "
          f"{'verdict':<19} {'all (spread)':<12}")
    verdict = "within target" if ratio <= TARGET else "ABOVE TARGET"
    print(f"{'line check':<11} {subject:>9.2f} s   {'xargs -P' + str(cores):<10} {baseline:>9.2f} s  "
          f"{ratio:>5.2f}  {'<= ' + format(TARGET, '.2f'):<8} {verdict:<19} "
          f"{statistics.median(ratios):.2f} ({100 * spread(ratios):.0f}%)")
    print(f"  one command, one Wine start-up ({at_once.group(1)} modules read at a time in reader processes "
          f"of that Wine), checks the line in {ratio:.2f} of the time that {MODULES} single checks, "
          f"{cores} at a time, each with its own Wine start-up, take ({baseline / subject:.2f} times as "
          f"fast): {1000 * (baseline - subject) / MODULES:.0f} ms less per module")
    return 0


if __name__ == "__main__":
    sys.exit(main())
