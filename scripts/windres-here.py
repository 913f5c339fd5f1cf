#!/usr/bin/python3
"""Runs GNU windres from the folder of the script it compiles, with every
path it hands the preprocessor made relative to that folder. windres starts
the preprocessor through a shell and quotes only spaces and parentheses: a
checkout path holding '$', a quote or a backtick would reach that shell as
code. The relative paths hold only the tree's own plain names.
Usage: windres-here.py WINDRES [ARGUMENT]... SCRIPT.rc OUTPUT"""
import os
import subprocess
import sys


def main(argv):
    if len(argv) < 4:
        sys.exit(__doc__.rsplit("Usage: ", 1)[1])
    windres, *args, script, output = argv[1:]
    here = os.path.dirname(os.path.abspath(script))
    output = os.path.abspath(output)  # opened by windres itself, not by a shell

    def relative(path):
        return os.path.relpath(os.path.abspath(path), here)

    moved = []
    take_path = False
    for arg in args:
        if take_path:
            moved.append(relative(arg))
            take_path = False
        elif arg in ("-I", "--include-dir"):
            moved.append(arg)
            take_path = True
        elif arg.startswith("-I") and len(arg) > 2:
            moved.append("-I" + relative(arg[2:]))
        elif arg.startswith("--include-dir="):
            moved.append("--include-dir=" + relative(arg.split("=", 1)[1]))
        else:
            moved.append(arg)
    return subprocess.run([windres, *moved, os.path.basename(script), output], cwd=here).returncode


if __name__ == "__main__":
    sys.exit(main(sys.argv))
