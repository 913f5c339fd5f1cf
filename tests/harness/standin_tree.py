"""A clone of the tree for tests of the Makefile's commands, whose two CMake
projects (the tree's and the drawing program's) are stand-ins: they
configure and build in a moment, so that make runs for real and what each
command builds, refuses, runs and prints is seen without a whole build.
The stand-in's products are copies of real ones (the module, the
inspector, a test program as the benchmark), so that what make runs on them
(the summary, the inspector, Wine) runs for real too; the line benchmark
(bench/line.py) is a stand-in that says it ran, and the line of modules
(line-modules.txt) holds the module alone. Each configure run
adds a line to the folder's configured.txt: toolchain file|model|drawing
program; each run of its tests writes tests-ran there, holding the clang
build folder ctest was given ($QX_CLANG_BUILD). A folder holding a file
named fail fails to build, saying "failed as asked"."""
import subprocess
from pathlib import Path

from scratch_clone import GIT, scratch_clone

PROJECT = """cmake_minimum_required(VERSION 3.20)
# A stand-in for the tree's project (tests/harness/standin_tree.py).
project(standin NONE)
set(QX_MODEL "" CACHE PATH "The model folder to build")
set(QX_ART "" CACHE FILEPATH "The drawing program")
file(STRINGS "${QX_MODEL}/model.cmake" name REGEX "^set\\\\(QX_MODEL_NAME ")
string(REGEX REPLACE "^set\\\\(QX_MODEL_NAME ([A-Za-z0-9_]+)\\\\)$" "\\\\1" name "${name}")
file(STRINGS "${QX_MODEL}/model.cmake" version REGEX "^set\\\\(QX_MODEL_VERSION ")
string(REGEX REPLACE "^set\\\\(QX_MODEL_VERSION ([0-9.]+)\\\\)$" "\\\\1" version "${version}")
set(QX_MODEL_NAME ${name} CACHE INTERNAL "")
set(QX_RELEASE_NAME ${name}-${version} CACHE INTERNAL "")
get_filename_component(toolchain "${CMAKE_TOOLCHAIN_FILE}" NAME)
file(APPEND "${CMAKE_BINARY_DIR}/configured.txt" "${toolchain}|${QX_MODEL}|${QX_ART}\\n")

file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/tools" "${CMAKE_BINARY_DIR}/bench")
set(module "${CMAKE_BINARY_DIR}/${name}.dll")
set(inspector "${CMAKE_BINARY_DIR}/tools/qxdump.exe")
add_custom_command(OUTPUT "${module}" "${inspector}"
    COMMAND "${CMAKE_COMMAND}" -E copy [==[@MODULE@]==] "${module}"
    COMMAND "${CMAKE_COMMAND}" -E copy [==[@INSPECTOR@]==] "${inspector}" VERBATIM)
add_custom_target(products ALL DEPENDS "${module}" "${inspector}")
add_custom_target(on_demand ALL
    COMMAND sh -c "if [ -e fail ]; then echo 'stand-in build: failed as asked' >&2; exit 1; fi"
    WORKING_DIRECTORY "${CMAKE_BINARY_DIR}" VERBATIM)
add_custom_target(bench
    COMMAND "${CMAKE_COMMAND}" -E copy [==[@PROGRAM@]==] "${CMAKE_BINARY_DIR}/bench/qxbench.exe" VERBATIM)
file(WRITE "${CMAKE_BINARY_DIR}/line-modules.txt" "${module}\n")
add_custom_target(line-modules DEPENDS "${module}" "${inspector}")
install(FILES "${module}" DESTINATION bin)

enable_testing()
add_test(NAME suite COMMAND sh -c [==[printf '%s\\n' "$QX_CLANG_BUILD" >tests-ran]==]
    WORKING_DIRECTORY "${CMAKE_BINARY_DIR}")
"""

ART_PROJECT = """cmake_minimum_required(VERSION 3.20)
# A stand-in for the drawing program's project (tests/harness/standin_tree.py).
project(standin_art NONE)
add_custom_command(OUTPUT "${CMAKE_BINARY_DIR}/qxart"
    COMMAND "${CMAKE_COMMAND}" -E copy "${CMAKE_SOURCE_DIR}/standin-qxart" "${CMAKE_BINARY_DIR}/qxart"
    VERBATIM)
add_custom_target(drawing_program ALL DEPENDS "${CMAKE_BINARY_DIR}/qxart")
"""

# The stand-in drawing program: qxart --out DIR draws one file into DIR.
QXART = """#!/bin/sh
[ "$1" = --out ] && mkdir -p -- "$2" && printf 'drawn\\n' >"$2/standin-drawn.txt"
"""
DRAWN = "standin-drawn.txt"

# The stand-in line benchmark (bench/line.py BUILD), which says it ran.
LINE_BENCH = """#!/usr/bin/python3
import sys
print(f"stand-in line benchmark on {sys.argv[1]}")
"""


def standin_tree(source: Path, where: Path, module: Path, inspector: Path, program: Path):
    """The clone at WHERE with the stand-ins committed (git status is clean),
    or None when the sources are no git checkout."""
    clone = scratch_clone(source, where)
    if clone is None:
        return None
    products = {"@MODULE@": module, "@INSPECTOR@": inspector, "@PROGRAM@": program}
    project = PROJECT
    for mark, path in products.items():
        project = project.replace(mark, str(Path(path).resolve()))
    (clone / "CMakeLists.txt").write_text(project)
    (clone / "art" / "CMakeLists.txt").write_text(ART_PROJECT)
    (clone / "art" / "standin-qxart").write_text(QXART)
    (clone / "art" / "standin-qxart").chmod(0o755)
    (clone / "bench" / "line.py").write_text(LINE_BENCH)
    for command in (["add", "-A"], ["commit", "-q", "-m", "stand-in projects"]):
        subprocess.run([*GIT, *command], cwd=clone, check=True, capture_output=True)
    return clone


def configured(build: Path) -> list:
    """Each configure run of a stand-in build folder: (toolchain file, model, drawing program)."""
    try:
        return [tuple(line.split("|")) for line in (build / "configured.txt").read_text().splitlines()]
    except OSError:
        return []
