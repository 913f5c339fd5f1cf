#!/usr/bin/python3
"""The family's cross-references and resource structure on the module under
test, as the inspector checks them through the loader (tools/qxdump
--check): every sized table's N a multiple of its record with N / record =
C, every yielded status code keying a status information row, every
picture class a printer picture row, every bitmap the tables name present
in language 1033, icon images numbered without gaps each in one group, and
every resource decodable. Whatever the model's counts, a module of the
family passes; the inspector's findings are printed when it does not."""
import sys

from qxrun import qxdump
from qxtest import Checks


def main():
    if len(sys.argv) != 2:
        sys.exit(f"usage: {sys.argv[0]} MODULE")
    module = sys.argv[1]
    t = Checks("check")
    code, out, err = qxdump("--check", module, timeout=300)
    t.ok(code == 0 and out.startswith("check passed: "),
         f"qxdump --check {module} exited {code}:\n{out}{err}")
    return t.finish("check")


if __name__ == "__main__":
    sys.exit(main())
