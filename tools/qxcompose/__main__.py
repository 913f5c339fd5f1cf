"""usage: python3 -m qxcompose [--tree DIR] FOLDER OUT

Composes the derived model folder FOLDER over its bases (models/README.md)
into OUT, a full model folder the build then builds as any other. OUT is
the composition's own (new, or written by it before). Prints the folders
the model is composed from, the full one first, one per line: the build
re-reads them when they change. Folders below DIR are named relative to it.

Exit status: 0 composed; 1 refused, the reason on stderr; 2 a wrong
command line."""
import os
import sys

from qxcompose import names
from qxcompose.compose import compose
from qxcompose.folder import write
from qxcompose.problem import Refused


def main(args):
    if args[:1] == ["--tree"] and len(args) >= 2:
        names.TREE = os.path.abspath(args[1])
        args = args[2:]
    if len(args) != 2 or any(a.startswith("-") for a in args):
        print(__doc__, file=sys.stderr, end="")
        return 2
    folder, out = args
    try:
        composition = compose(folder)
        write(out, composition.written())
    except Refused as e:
        print(f"qxcompose: {e}", file=sys.stderr)
        return 1
    except OSError as e:
        print(f"qxcompose: {names.shown(e.filename or out)}: {e.strerror}", file=sys.stderr)
        return 1
    for folder in composition.folders:
        print(folder)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
