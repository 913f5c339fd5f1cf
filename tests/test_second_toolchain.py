#!/usr/bin/python3
"""The second toolchain the README documents, within make test: the tree
that make test configured with clang + lld 16 beside the build under test
($QX_CLANG_BUILD) builds (every source, its warnings errors, every program
linked), runs the family's tests and the model's own on its modules (the
tests of the tools and commands run once, on the build under test), and
its module is the same as the one under test for a host (the module diff
says so). make clang runs the whole suite there."""
import os
import re
import subprocess
import sys
from pathlib import Path

from qxrun import qxdump
from qxtest import finish, ok, skip

# What the build and the suite there must not take from this test's own
# environment: the flags of the make that runs ctest, and the inspector of
# the build under test.
ENV = {k: v for k, v in os.environ.items()
       if k not in ("MAKEFLAGS", "MFLAGS", "MAKELEVEL", "QX_CLANG_BUILD", "QXDUMP_EXE", "QXDUMP_FIXTURES")}
JOBS = str(len(os.sched_getaffinity(0)))


def run(command):
    result = subprocess.run(command, env=ENV, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, text=True, errors="replace")
    return result.returncode, result.stdout


def errors_first(output: str) -> str:
    """A failed build's output with the compiler's error lines at the top
    (each names its file and line), then its end."""
    errors = [line for line in output.splitlines() if re.search(r"\berror\b|FAILED:", line)]
    return "\n".join(errors[:40]) + "\n...\n" + output[-4000:]


def main():
    given = os.environ.get("QX_CLANG_BUILD")
    build = Path(os.environ["QX_BUILD_DIR"])
    cache = (build / "CMakeCache.txt").read_text()
    if not given:
        skip("QX_CLANG_BUILD names no clang build folder (make test configures one and names it)")
        return finish("test_second_toolchain")
    if "toolchain-mingw-clang.cmake" in cache:
        skip(f"{build} is built with clang itself")
        return finish("test_second_toolchain")
    clang = Path(given)
    if not ok((clang / "build.ninja").is_file(), f"{clang} is not configured (make test configures it)"):
        return finish("test_second_toolchain")

    # -k 0: every source that fails is named, not the first only.
    code, output = run(["cmake", "--build", str(clang), "-j", JOBS, "--", "-k", "0"])
    if not ok(code == 0, f"the clang build in {clang} failed (exit {code}):\n{errors_first(output)}"):
        return finish("test_second_toolchain")
    code, output = run(["ctest", "--test-dir", str(clang), "-LE", "tools", "-j", JOBS,
                        "--output-on-failure", "--no-label-summary"])
    failed = re.findall(r"^\s*\d+ - (\S+) \(", output, re.M)
    ok(code == 0, f"the clang build's tests in {clang}: exit {code}, failed {failed}\n{output[-6000:]}")

    # The module under test and its clang build, at the same place in each folder.
    module = Path(sys.argv[1])
    code, out, err = qxdump("--diff", module, clang / module.relative_to(build))
    ok(code == 0 and "\nsame: " in out,
       f"qxdump --diff of the GCC and clang modules: exit {code}, expected 0 and 'same'\n{out[:3000]}{err}")
    return finish("test_second_toolchain")


if __name__ == "__main__":
    sys.exit(main())
