#!/usr/bin/python3
"""Any checkout path builds: a clone at a path holding a space, a quote, a
'$' and non-ASCII letters builds with make (with the toolchain of the build
under test) into the same module byte for byte, an incremental build there
notices a deleted picture, the inspector and the page run from it, and make
help and make clean work there, leaving git status as it was. A '#', which
CMake allows in no build folder's path, is refused up front by name, and a
BUILD elsewhere builds such a checkout.

What a path can break is the Makefile's quoting, the configure step and the
rules of the module's own build (its resource script, its .def): make's
build step in the clone builds the module's target alone, through a cmake
ahead of the real one on PATH that adds --target to `cmake --build` and
passes every other call through. The test programs and the inspector build
by the same rules as the module; the inspector run from the clone is a copy
of the suite's, at such a path too."""
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

from qxtest import finish, ok, skip
from scratch_clone import MAKE_ENV, run_to_end, scratch_clone, status

SOURCE = Path(os.environ["QX_SOURCE_DIR"])
BUILD = Path(os.environ["QX_BUILD_DIR"])
INSPECTOR = Path(os.environ["QXDUMP_EXE"])
# The model folder, as the tree holds it (a clone holds it at the same place).
MODEL = Path(os.path.relpath(os.environ["QX_MODEL_DIR"], SOURCE))
JOBS = f"JOBS={len(os.sched_getaffinity(0))}"


def narrowed_cmake(folder: Path, target: str) -> Path:
    """A folder holding a cmake that builds `target` alone when asked to
    build, and is the real cmake otherwise."""
    real = shlex.quote(shutil.which("cmake") or "/usr/bin/cmake")
    folder.mkdir()
    script = folder / "cmake"
    script.write_text("#!/bin/sh\n"
                      f'[ "$1" = --build ] && exec {real} "$@" --target {shlex.quote(target)}\n'
                      f'exec {real} "$@"\n')
    script.chmod(0o755)
    return folder


def make(clone: Path, *args, env=MAKE_ENV, timeout=60):
    return run_to_end(["make", "--no-print-directory", *args], timeout, cwd=clone, env=env)


def toolchain() -> str:
    cache = (BUILD / "CMakeCache.txt").read_text()
    found = re.search(r"^CMAKE_TOOLCHAIN_FILE:\w+=.*toolchain-mingw-(\w+)\.cmake$", cache, re.M)
    return found.group(1) if found else "gcc"


def check_tools(clone: Path, built: Path):
    """The clone's tools/qxdump, its inspector a copy at the clone's odd
    path, on the module built there: the check and the page."""
    inspector = clone.parent / "qxdump ü.exe"
    shutil.copyfile(INSPECTOR, inspector)
    env = dict(MAKE_ENV, QXDUMP_EXE=str(inspector))
    wrapper = clone / "tools" / "qxdump"
    code, output = run_to_end([wrapper, "--check", built], 120, env=env)
    ok(code == 0 and f"check passed: {built}" in output,
       f"{wrapper} --check {built}: exit {code}\n{output[-2000:]}")
    page = clone.parent / "page $1 ü"
    code, output = run_to_end([wrapper, "--html", page, built], 120, env=env)
    ok(code == 0 and output.strip() == str(page / "index.html") and (page / "index.html").is_file(),
       f"{wrapper} --html {page}: exit {code}\n{output[-2000:]}")


def check_odd_path(clone: Path, dll: Path, narrowed: Path):
    before = status(clone)
    env = dict(MAKE_ENV, PATH=f"{narrowed}{os.pathsep}{MAKE_ENV.get('PATH', os.defpath)}")
    code, output = make(clone, f"TOOLCHAIN={toolchain()}", JOBS, env=env, timeout=600)
    built = clone / "build" / dll.name
    if ok(code == 0 and built.is_file(), f"make in {clone}: exit {code}\n{output[-4000:]}"):
        ok(f"{built}: {dll.stat().st_size} bytes" in output, f"make in {clone}: no summary\n{output[-2000:]}")
        ok(built.read_bytes() == dll.read_bytes(), f"the module built in {clone} differs from {dll}")
        check_tools(clone, built)
        # A picture deleted from resources/ is noticed by the next build
        # (its script still names it), not left in the old module.
        picture = clone / MODEL / "resources" / "bitmaps" / "510.bmp"
        picture.unlink()
        code, output = make(clone, "module", JOBS, env=env, timeout=600)
        ok(code != 0 and "510.bmp" in output,
           f"make module after deleting resources/bitmaps/510.bmp: exit {code}, expected a failure "
           f"naming it\n{output[-3000:]}")
        subprocess.run(["git", "checkout", "-q", "--", str(picture)], cwd=clone, check=True)
        code, output = make(clone, "module", JOBS, env=env, timeout=600)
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
        check_odd_path(clone, dll, narrowed_cmake(Path(scratch) / "narrowed", dll.stem))
        check_hash_path(Path(scratch))
    return finish("test_paths")


if __name__ == "__main__":
    sys.exit(main())
