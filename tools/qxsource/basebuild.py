"""The base's module, built as `make MODEL=BASEDIR` builds it: the tree's
CMake project configured for that model folder in a private scratch build
folder, with the toolchain of the build the inspector comes from, and its
module target alone built. Nothing outside the scratch folder is written."""
import os
import re
import subprocess
from pathlib import Path

from qxsource import windres
from qxview.terminal import shown

TREE = windres.TOOLS.parent
DEFAULT_TOOLCHAIN = TREE / "cmake" / "toolchain-mingw-gcc.cmake"
# What a failed step shows of its output: its last lines that name an
# error (else its last lines).
SHOWN = 4


class Unbuilt(Exception):
    """The base's folder does not build (the message says why)."""


class NoCMake(Exception):
    """CMake cannot run at all."""


def toolchain() -> str:
    """The toolchain file of the build the inspector is taken from, else
    make's default (GCC)."""
    cache = windres.build_folder() / "CMakeCache.txt"
    if cache.is_file():
        found = re.search(r"^CMAKE_TOOLCHAIN_FILE:[A-Z]+=(.+)$",
                          cache.read_text(errors="replace"), re.M)
        if found:
            return found.group(1)
    return str(DEFAULT_TOOLCHAIN)


def _step(command: list[str], shown_base: str) -> None:
    # A make that runs the import hands its jobserver on; this build is its own.
    env = {k: v for k, v in os.environ.items() if k not in ("MAKEFLAGS", "MFLAGS", "MAKELEVEL")}
    try:
        done = subprocess.run(command, capture_output=True, text=True, errors="replace",
                              stdin=subprocess.DEVNULL, env=env)
    except OSError as e:
        raise NoCMake(f"cmake cannot run ({e.strerror}): scripts/install-deps installs it") from None
    if done.returncode != 0:
        said = [line.strip() for line in (done.stdout + done.stderr).splitlines() if line.strip()]
        errors = [line for line in said if re.search(r"\berror\b", line, re.I)] or said
        raise Unbuilt(f"the base {shown_base} does not build (cmake exit status "
                      f"{done.returncode}): " + shown(" / ".join(list(dict.fromkeys(errors))[-SHOWN:])))


def build(folder: Path, name: str, scratch: Path, shown_base: str) -> Path:
    """The module of model `name` in `folder`, built below `scratch`."""
    out = scratch / "base-build"
    _step(["cmake", "-S", str(TREE), "-B", str(out), "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
           f"-DCMAKE_TOOLCHAIN_FILE={toolchain()}", f"-DQX_MODEL={folder}"], shown_base)
    _step(["cmake", "--build", str(out), "--target", name], shown_base)
    module = out / f"{name}.dll"
    if not module.is_file():
        raise Unbuilt(f"the base {shown_base} built no {name}.dll")
    return module
