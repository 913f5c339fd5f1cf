#!/usr/bin/python3
"""make dist: DIST/NAME-<version>.zip from a build folder of model NAME, at
the version its model.cmake gives. The archive holds what `cmake --install`
puts under a prefix (the module, its header and qx_family.h, the .def, the
import library, the CMake package) with the licence, the changelog, the
host team's README written for that model (release/host_readme.py) and
SHA256SUMS of every other file, under one folder NAME-<version>/. It is the same byte for byte from the same
build: files in name order, fixed times and modes, one compression level.
Usage: dist.py BUILD DIST"""
import hashlib
import re
import subprocess
import sys
import tempfile
import zipfile
from pathlib import Path

# The earliest time a zip can hold: no build's clock reaches the archive.
FIXED_TIME = (1980, 1, 1, 0, 0, 0)


def configured(build: Path, key: str) -> str:
    """A value cmake/install.cmake left in the build's cache."""
    try:
        cache = (build / "CMakeCache.txt").read_text()
    except OSError:
        cache = ""
    found = re.search(rf"^{key}:INTERNAL=(.+)$", cache, re.M)
    if not found:
        sys.exit(f"dist: {build} holds no configured {key}: run make first")
    return found.group(1)


def stage(build: Path, root: Path, model: str):
    """The installed files, the documents at the top, as {name in archive: bytes}."""
    result = subprocess.run(["cmake", "--install", str(build), "--prefix", str(root)],
                            capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit(f"dist: cmake --install failed:\n{result.stdout}{result.stderr}")
    docs = f"share/doc/{model}/"
    files = {}
    for path in root.rglob("*"):
        if path.is_file():
            name = path.relative_to(root).as_posix()
            files[name[len(docs):] if name.startswith(docs) else name] = path.read_bytes()
    sums = "".join(f"{hashlib.sha256(data).hexdigest()}  {name}\n" for name, data in sorted(files.items()))
    files["SHA256SUMS"] = sums.encode()
    return files


def write_zip(path: Path, top: str, files: dict):
    partial = path.with_name(path.name + ".partial")
    with zipfile.ZipFile(partial, "w") as archive:
        for name in sorted(files):
            info = zipfile.ZipInfo(f"{top}/{name}", date_time=FIXED_TIME)
            info.create_system = 3  # Unix, so that the mode below is read
            info.external_attr = 0o644 << 16
            info.compress_type = zipfile.ZIP_DEFLATED
            archive.writestr(info, files[name], compresslevel=9)
    partial.replace(path)


def main(argv):
    if len(argv) != 3:
        sys.exit(__doc__.rsplit("Usage: ", 1)[1].strip())
    build, dist = Path(argv[1]), Path(argv[2])
    model = configured(build, "QX_MODEL_NAME")
    if not (build / f"{model}.dll").is_file():
        sys.exit(f"dist: {build} holds no {model}.dll: run make first")
    if not re.search(r"^QX_RELEASE_NAME:INTERNAL=", (build / "CMakeCache.txt").read_text(), re.M):
        sys.exit(f"dist: model {model} gives no version: its model.cmake needs the line "
                 "set(QX_MODEL_VERSION MAJOR.MINOR) (two digits of minor, as 7.00)")
    top = configured(build, "QX_RELEASE_NAME")
    with tempfile.TemporaryDirectory(prefix="qx-dist-") as scratch:
        files = stage(build, Path(scratch) / top, model)
    dist.mkdir(parents=True, exist_ok=True)
    write_zip(dist / f"{top}.zip", top, files)
    print(dist / f"{top}.zip")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
