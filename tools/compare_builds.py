#!/usr/bin/python3
"""Compares two builds of the module (GCC's and clang's, or a build before
and after a change): the module diff, `tools/qxdump --diff FIRST SECOND`,
under the name older scripts use. Exit status as the diff's: 0 the same in
every export, table and resource a host sees, 1 they differ, 2 either
cannot be used or the command line is wrong.

usage: compare_builds.py FIRST.dll SECOND.dll   (QX_BUILD names the build
whose qxdump.exe reads both)"""
import os
import sys
from pathlib import Path

if len(sys.argv) != 3:
    print(__doc__, file=sys.stderr)
    sys.exit(2)
qxdump = str(Path(__file__).resolve().parent / "qxdump")
os.execv(qxdump, [qxdump, "--diff", *sys.argv[1:]])
