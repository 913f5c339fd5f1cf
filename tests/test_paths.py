#!/usr/bin/python3
"""Any checkout path builds: a clone at a path holding a space, a quote, a
'$' and non-ASCII letters builds with make (with the toolchain of the build
under test) into the same module byte for byte, an incremental build there
notices a deleted picture, and make help and make clean work there, leaving
git status as it was. A '#', which CMake allows
in no build folder's path, is refused up front by name, and a BUILD
elsewhere builds such a checkout."""
import os
import re
import subprocess
import sys
import tempfile
from pathlib import Path

from qxtest import finish, ok, skip
from scratch_clone import MAKE_ENV, run_to_end, scratch_clone, status

SOURCE = Path(os.environ["QX_SOURCE_DIR"])
BUILD = Path(os.environ["QX_BUILD_DIR"])
# The model folder, as the tree holds it (a clone holds it at the same place).
MODEL = Path(os.path.relpath(os.environ["QX_MODEL_DIR"], SOURCE))


def make(clone: Path, *args, timeout=60):
    return run_to_end(["make", "--no-print-directory", *args], timeout, cwd=clone, env=MAKE_ENV)


def toolchain() -> str:
    cache = (BUILD / "CMakeCache.txt").read_text()
    found = re.search(r"^CMAKE_TOOLCHAIN_FILE:\w+=.*toolchain-mingw-(\w+)\.cmake$", cache, re.M)
    return found.group(1) if found else "gcc"


def check_odd_path(clone: Path, dll: Path):
    before = status(clone)
    jobs = f"JOBS={os.cpu_count() or 2}"
    code, output = make(clone, f"TOOLCHAIN={toolchain()}", jobs, timeout=1200)
    built = clone / "build" / "QX_TBL07.dll"
    if ok(code == 0 and built.is_file(), f"make in {clone}: exit {code}\n{output[-4000:]}"):
        ok(f"{built}: {dll.stat().st_size} bytes" in output, f"make in {clone}: no summary\n{output[-2000:]}")
        ok(built.read_bytes() == dll.read_bytes(), f"the module built in {clone} differs from {dll}")
        # A picture deleted from resources/ is noticed by the next build
        # (its script still names it), not left in the old module.
        picture = clone / MODEL / "resources" / "bitmaps" / "510.bmp"
        picture.unlink()
        code, output = make(clone, "module", jobs, timeout=600)
        ok(code != 0 and "510.bmp" in output,
           f"make module after deleting resources/bitmaps/510.bmp: exit {code}, expected a failure "
           f"naming it\n{output[-3000:]}")
        subprocess.run(["git", "checkout", "-q", "--", str(picture)], cwd=clone, check=True)
        code, output = make(clone, "module", jobs, timeout=600)
        ok(code == 0 and built.read_bytes() == dll.read_bytes(),
           f"make module with the picture back: exit {code}\n{output[-3000:]}")
    code, output = make(clone, "help")
    ok(code == 0 and "make test" in output and "BUILD" in output, f"make help in {clone}: exit {code}\n{output}")
    ok(status(clone) == before, f"git status in {clone} after make:\n{status(clone)}")
    code, output = make(clone, "clean")
    ok(code == 0 and not (clone / "build").exists(), f"make clean in {clone}: exit {code}\n{output}")
    ok(status(clone) == before, f"git status in {clone} after make clean:\n{status(clone)}")


def check_hash_path(scratch: Path):
    clone = scratch_clone(SOURCE, scratch / "take #1" / "qx")
    code, output = make(clone, "-n")
    ok(code != 0 and "holds '#'" in output and "cmake" not in output,
       f"make -n in {clone}: exit {code}, expected a refusal naming '#'\n{output}")
    code, output = make(clone, "-n", f"BUILD={scratch / 'elsewhere'}")
    ok(code == 0 and "cmake -S" in output, f"make -n BUILD=elsewhere in {clone}: exit {code}\n{output}")


def main():
    dll = Path(sys.argv[1])
    with tempfile.TemporaryDirectory(prefix="qx paths ") as scratch:
        clone = scratch_clone(SOURCE, Path(scratch) / "it's $HOME ü" / "qx")
        if clone is None:
            skip(f"{SOURCE} is no git checkout (or git is missing) to clone")
            return finish("test_paths")
        check_odd_path(clone, dll)
        check_hash_path(Path(scratch))
    return finish("test_paths")


if __name__ == "__main__":
    sys.exit(main())
