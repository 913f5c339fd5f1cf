"""The host tests' counterpart of qxtest.h: ok() counts a check and, on
failure, prints what was got and what was expected; skip() says which
case this machine cannot run; finish() prints the one summary line
"<name>: N passed, N failed" (", N skipped" after it where a case was) and
gives the exit code: 1 on a failure, else SKIP where a case was skipped,
which ctest counts skipped (SKIP_RETURN_CODE), not passed."""
import sys
from pathlib import Path
from typing import TypeVar

Condition = TypeVar("Condition")

SKIP = 77


class Checks:
    def __init__(self, program: str | None = None):
        self.program = program or Path(sys.argv[0]).stem
        self.passed = self.failed = self.skipped = 0

    def ok(self, condition: Condition, message: str) -> Condition:
        if condition:
            self.passed += 1
        else:
            self.failed += 1
            print(f"{self.program}: Test failed: {message}")
        return condition

    def skip(self, reason: str) -> None:
        self.skipped += 1
        print(f"{self.program}: skipped: {reason}")

    def finish(self, name: str) -> int:
        skipped = f", {self.skipped} skipped" if self.skipped else ""
        print(f"{name}: {self.passed} passed, {self.failed} failed{skipped}")
        return 1 if self.failed else SKIP if self.skipped else 0


# One program's checks, for tests that count at module level.
_checks = Checks()
ok = _checks.ok
skip = _checks.skip
finish = _checks.finish
