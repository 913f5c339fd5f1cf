"""The host tests' counterpart of qxtest.h: ok() counts a check and, on
failure, prints what was got and what was expected; finish() prints the one
summary line "<name>: N passed, N failed" and gives the exit code."""
import sys
from pathlib import Path


class Checks:
    def __init__(self, program=None):
        self.program = program or Path(sys.argv[0]).stem
        self.passed = self.failed = 0

    def ok(self, condition, message):
        if condition:
            self.passed += 1
        else:
            self.failed += 1
            print(f"{self.program}: Test failed: {message}")
        return condition

    def finish(self, name):
        print(f"{name}: {self.passed} passed, {self.failed} failed")
        return 1 if self.failed else 0


# One program's checks, for tests that count at module level.
_checks = Checks()
ok = _checks.ok
finish = _checks.finish
