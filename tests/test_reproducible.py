#!/usr/bin/python3
"""The module's bytes depend on its sources only: configure and build the
module target afresh in a scratch folder (another path, same generator,
toolchain and build type as the build under test) and compare the result
with the DLL under test byte for byte."""
import os
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

from qxtest import Checks


def read_cache(build_dir: Path) -> dict:
    """The NAME:TYPE=VALUE entries of a CMakeCache.txt."""
    entries = {}
    for line in (build_dir / "CMakeCache.txt").read_text().splitlines():
        if not line or line.startswith(("#", "//")) or "=" not in line:
            continue
        key, value = line.split("=", 1)
        entries[key.split(":", 1)[0]] = value
    return entries


def run(command, log: Path) -> bool:
    """Runs a build step with its output in a log, so a failure can show it."""
    with open(log, "ab") as out:
        out.write(("$ " + " ".join(command) + "\n").encode())
        out.flush()
        return subprocess.run(command, stdout=out, stderr=subprocess.STDOUT).returncode == 0


def describe_offset(data: bytes, offset: int) -> str:
    """Names the PE part that holds a file offset, for the failure message."""
    try:
        import pefile
        pe = pefile.PE(data=data, fast_load=True)
        for section in pe.sections:
            start = section.PointerToRawData
            if start <= offset < start + section.SizeOfRawData:
                name = section.Name.rstrip(b"\0").decode(errors="replace")
                return f"{name} + {offset - start:#x}"
        if offset < pe.OPTIONAL_HEADER.SizeOfHeaders:
            return "headers"
    except Exception:  # a broken file is reported by its offset alone
        pass
    return "outside any section"


def compare(built: bytes, rebuilt: bytes) -> list:
    if built == rebuilt:
        return []
    common = min(len(built), len(rebuilt))
    first = next((i for i in range(common) if built[i] != rebuilt[i]), common)
    problems = []
    if len(built) != len(rebuilt):
        problems.append(f"size {len(rebuilt)} bytes rebuilt, expected {len(built)}")
    if first < common:
        problems.append(f"first difference at offset {first:#x} ({describe_offset(built, first)}): "
                        f"{rebuilt[first]:02X} rebuilt, expected {built[first]:02X}")
    return problems


def main():
    if len(sys.argv) != 2:
        sys.exit(f"usage: {sys.argv[0]} PATH-TO-MODULE.dll")
    dll = Path(sys.argv[1])
    source_dir = Path(os.environ["QX_SOURCE_DIR"])
    build_dir = Path(os.environ["QX_BUILD_DIR"])
    t = Checks("reproducible")
    if not (build_dir / "CMakeCache.txt").is_file():
        t.ok(False, f"{build_dir} has no CMakeCache.txt to take the settings from")
        return t.finish("reproducible")
    cache = read_cache(build_dir)
    toolchain = cache.get("CMAKE_TOOLCHAIN_FILE")
    build_type = cache.get("CMAKE_BUILD_TYPE", "")
    generator = cache.get("CMAKE_GENERATOR", "Ninja")
    cmake = cache.get("CMAKE_COMMAND") or shutil.which("cmake")
    # The model the build under test was configured for, and its module.
    model = cache.get("QX_MODEL", str(source_dir))
    target = cache.get("QX_MODEL_NAME", dll.stem)
    if not toolchain:
        t.ok(False, f"no CMAKE_TOOLCHAIN_FILE in {build_dir / 'CMakeCache.txt'}")
        return t.finish("reproducible")

    built = dll.read_bytes()
    problems = []
    scratch = Path(tempfile.mkdtemp(prefix="qx-reproducible-"))
    try:
        rebuild = scratch / "build"
        log = scratch / "build.log"
        configure = [cmake, "-S", str(source_dir), "-B", str(rebuild), "-G", generator,
                     f"-DCMAKE_TOOLCHAIN_FILE={toolchain}", f"-DCMAKE_BUILD_TYPE={build_type}",
                     f"-DQX_MODEL={model}"]
        built_fresh = run(configure, log) and run([cmake, "--build", str(rebuild), "--target", target], log)
        rebuilt_dll = rebuild / f"{target}.dll"
        if not built_fresh or not rebuilt_dll.is_file():
            problems.append(f"the fresh build of {target} failed:\n{log.read_text(errors='replace')}")
        else:
            problems += [f"fresh build against {dll}: {p}" for p in compare(built, rebuilt_dll.read_bytes())]
            if problems:
                problems.append("(a source edited since the build under test was made also "
                                "shows here: rebuild and rerun before looking further)")
    finally:
        shutil.rmtree(scratch, ignore_errors=True)

    print(f"reproducible: rebuilt {len(built)} bytes with {generator}, {Path(toolchain).name}, "
          f"{build_type or 'no build type'}")
    t.ok(not problems, "\n".join(problems))
    return t.finish("reproducible")


if __name__ == "__main__":
    sys.exit(main())
