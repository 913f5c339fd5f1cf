#!/usr/bin/python3
"""make dist: DIST/QX_TBL07-<version>.zip from a build folder. The archive
holds what `cmake --install` puts under a prefix (the module, the headers,
the .def, the import library, the CMake package) with the licence, the
changelog, the host team's README and SHA256SUMS of every other file, under
one folder QX_TBL07-<version>/. It is the same byte for byte from the same
build: files in name order, fixed times and modes, one compression level.
Usage: dist.py BUILD DIST"""
import hashlib
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile
from pathlib import Path

SOURCE = Path(__file__).resolve().parent.parent
# The earliest time a zip can hold: no build's clock reaches the archive.
FIXED_TIME = (1980, 1, 1, 0, 0, 0)
DOCUMENTS = {"LICENSE": SOURCE / "LICENSE", "CHANGELOG.md": SOURCE / "CHANGELOG.md",
             "README.md": SOURCE / "release" / "README.md"}


def release_name(build: Path) -> str:
    """QX_TBL07-<version>, as the build was configured (cmake/install.cmake)."""
    cache = (build / "CMakeCache.txt").read_text()
    found = re.search(r"^QX_RELEASE_NAME:INTERNAL=(.+)$", cache, re.M)
    if not found:
        sys.exit(f"dist: {build} holds no configured release name: run make first")
    return found.group(1)


def stage(build: Path, root: Path):
    """The installed files and the documents, as {name in archive: bytes}."""
    result = subprocess.run(["cmake", "--install", str(build), "--prefix", str(root),
                             "--component", "QX_TBL07"], capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit(f"dist: cmake --install failed:\n{result.stdout}{result.stderr}")
    files = {p.relative_to(root).as_posix(): p.read_bytes()
             for p in root.rglob("*") if p.is_file()}
    for name, path in DOCUMENTS.items():
        files[name] = path.read_bytes()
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
    if not (build / "QX_TBL07.dll").is_file():
        sys.exit(f"dist: {build} holds no QX_TBL07.dll: run make first")
    top = release_name(build)
    with tempfile.TemporaryDirectory(prefix="qx-dist-") as scratch:
        files = stage(build, Path(scratch) / top)
    dist.mkdir(exist_ok=True)
    write_zip(dist / f"{top}.zip", top, files)
    print(dist / f"{top}.zip")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
