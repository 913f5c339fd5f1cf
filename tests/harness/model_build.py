"""A model folder's module built on its own, in a scratch build folder,
with the toolchain of the build under test: what the tests of derived
folders compare byte for byte."""
import os
import re
from pathlib import Path

from qxrun import run

TREE = Path(os.environ["QX_SOURCE_DIR"])
BUILD = Path(os.environ["QX_BUILD_DIR"])


def cache_value(name: str) -> str:
    """The value of NAME in the build under test's CMakeCache.txt ("" if unset)."""
    found = re.search(rf"^{name}:[A-Z]+=(.*)$", (BUILD / "CMakeCache.txt").read_text(), re.M)
    return found.group(1) if found else ""


def build_module(folder: Path, scratch: Path, *build_args: str, env=None) -> tuple[int, str, Path]:
    """(exit code, stdout and stderr together, the module's path) of the
    model in `folder` configured into `scratch` and its module target
    built (build_args go to cmake --build)."""
    named = re.search(r"^set\(QX_MODEL_NAME (\w+)\)$", (folder / "model.cmake").read_text(), re.M)
    assert named, f"{folder}/model.cmake names no model"
    name = named.group(1)
    code, out, _ = run("cmake", "-S", TREE, "-B", scratch, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
                       f"-DCMAKE_TOOLCHAIN_FILE={cache_value('CMAKE_TOOLCHAIN_FILE')}",
                       f"-DQX_MODEL={folder}", env=env, merge=True, errors="replace", timeout=600)
    if code == 0:
        code, out, _ = run("cmake", "--build", scratch, "--target", name, *build_args, env=env,
                           merge=True, errors="replace", timeout=600)
    return code, out, Path(scratch) / f"{name}.dll"
