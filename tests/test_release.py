#!/usr/bin/python3
"""The releases a host team takes, of QX_TBL07 and of QX_MINI3 (built here
in a scratch folder): make dist's archive of each (the same bytes from two
runs, the built module inside, its own header and the family's, every file
checksummed, named at the version of its model.cmake, a host README of
that model's own resources), and the two installed side by side into one
prefix and used as a host project would use them: tests/consumer/ finds
both with find_package under a MinGW toolchain file that looks for packages
only under its roots, given the prefix as CMAKE_PREFIX_PATH below a root and
as a root of its own, links one, loads the other and runs under Wine."""
import hashlib
import os
import re
import struct
import sys
import tempfile
import zipfile
from pathlib import Path

from qxresources import leaves, parse
from qxtest import finish, ok
from scratch_clone import run_to_end

SOURCE = Path(os.environ["QX_SOURCE_DIR"])
MODEL = Path(os.environ["QX_MODEL_DIR"])
BUILD = Path(os.environ["QX_BUILD_DIR"])
DOCUMENTS = {"LICENSE", "CHANGELOG.md", "README.md"}
# The resource types a host loads by number, as the host README names them.
HOST_TYPES = {2: "RT_BITMAP", 14: "RT_GROUP_ICON", 6: "RT_STRING", 10: "RT_RCDATA", 16: "RT_VERSION"}
# What every host README says, whichever the model.
PROMISES = [("the size query's contract", "whatever `*bufferSize` held before"),
            ("threads", "any thread, from several at once"),
            ("run-time loading", "GetProcAddress(module, \"GetStatusInfo\")"),
            ("run-time loading", "LoadLibraryA("),
            ("a C++ host's link", "-static"),
            ("the family header", "include/qx_family.h")]
CONSUMER_OKS = 9


class Model:
    def __init__(self, name, folder, build, dll):
        self.name, self.folder, self.build, self.dll = name, folder, build, dll
        self.header = folder / "include" / f"{name.lower()}.h"
        text = (folder / "model.cmake").read_text()
        self.version = re.search(r"^set\(QX_MODEL_VERSION ([0-9.]+)\)$", text, re.M).group(1)

    def installed(self):
        """Every file a host team is promised, under an install prefix."""
        n = self.name
        return {f"bin/{n}.dll", f"include/{self.header.name}", "include/qx_family.h", f"lib/{n}.dll.a",
                f"lib/{n}.def", f"lib/cmake/{n}/{n}Config.cmake", f"lib/cmake/{n}/{n}ConfigVersion.cmake"}


def run(command, **kwargs):
    return run_to_end(command, 600, **kwargs)


def host_resources(dll: Path):
    """{type: set of numbers} a host loads, strings by string number."""
    found = {}
    for leaf in leaves(parse(dll)):
        kind, number = leaf.key
        if kind not in HOST_TYPES or number is None:
            continue
        if kind != 6:
            found.setdefault(kind, set()).add(number)
            continue
        data, at = leaf.bytes, 0
        for index in range(16):
            length = struct.unpack_from("<H", data, at)[0]
            if length:
                found.setdefault(6, set()).add((number - 1) * 16 + index)
            at += 2 + 2 * length
    return found


def listed(readme: str, kind: int):
    """The numbers the README's resource table gives for a type, or None."""
    line = re.search(rf"^\| {HOST_TYPES[kind]} \({kind}\) \| \d+: ([-0-9, ]+)", readme, re.M)
    if not line:
        return None
    numbers = set()
    for part in line.group(1).strip().split(", "):
        low, _, high = part.partition("-")
        numbers.update(range(int(low), int(high or low) + 1))
    return numbers


def check_readme(model: Model, readme: str):
    ok(readme.startswith(f"# {model.name} {model.version} "), f"{model.name}: the host README names "
       f"another model or version: {readme.splitlines()[:1]}")
    ok(f"find_package({model.name} " in readme and f"{model.name}::{model.name}" in readme,
       f"{model.name}: the host README's CMake lines are not for {model.name}")
    for what, phrase in PROMISES:
        ok(phrase in readme, f"{model.name}: the host README does not say {what} ({phrase!r})")
    found = host_resources(model.dll)
    for kind in HOST_TYPES:
        ok(listed(readme, kind) == found.get(kind),
           f"{model.name}: the host README lists {HOST_TYPES[kind]} {listed(readme, kind)}, "
           f"the module has {found.get(kind)}")


def check_dist(model: Model, scratch: Path, runs):
    archives = []
    for run_name in runs:
        status, output = run(["/usr/bin/python3", str(SOURCE / "scripts" / "dist.py"), str(model.build),
                              str(scratch / f"dist-{model.name}-{run_name}")])
        ok(status == 0, f"dist.py of {model.name} ({run_name} run): exit {status}\n{output}")
        archives.append(scratch / f"dist-{model.name}-{run_name}" / f"{model.name}-{model.version}.zip")
    if not all(ok(a.is_file(), f"no {a}") for a in archives):
        return
    ok(all(a.read_bytes() == archives[0].read_bytes() for a in archives),
       f"two runs of dist.py gave different archives of {model.name}")
    top = f"{model.name}-{model.version}/"
    with zipfile.ZipFile(archives[0]) as archive:
        names = archive.namelist()
        ok(all(n.startswith(top) for n in names), f"files outside {top}: {names}")
        files = {n[len(top):]: archive.read(n) for n in names}
    for name in sorted(model.installed() | DOCUMENTS | {"SHA256SUMS"}):
        ok(name in files, f"the archive of {model.name} has no {name}: {sorted(files)}")
    others = {n for n in files if re.match(r"(bin|include|lib)/", n)} - model.installed()
    ok(not {n for n in others if "/cmake/" not in n},
       f"the archive of {model.name} holds files of no promise: {sorted(others)}")
    ok(files.get(f"bin/{model.name}.dll") == model.dll.read_bytes(),
       f"the archive's module is not the built {model.name}.dll")
    ok(files.get(f"include/{model.header.name}") == model.header.read_bytes(),
       f"the archive's {model.header.name} is not the model's header")
    ok(files.get("include/qx_family.h") == (SOURCE / "include" / "qx_family.h").read_bytes(),
       "the archive's qx_family.h is not include/qx_family.h")
    ok(b"MIT License" in files.get("LICENSE", b""), "LICENSE is not the MIT licence")
    ok(f"## {model.name} {model.version}".encode() in files.get("CHANGELOG.md", b""),
       f"CHANGELOG.md has no section for {model.name} {model.version}")
    check_readme(model, files.get("README.md", b"").decode())
    sums = {}
    for line in files.get("SHA256SUMS", b"").decode().splitlines():
        digest, name = line.split("  ", 1)
        sums[name] = digest
    ok(set(sums) == set(files) - {"SHA256SUMS"},
       f"SHA256SUMS lists {sorted(sums)}, the archive holds {sorted(files)}")
    for name, digest in sorted(sums.items()):
        ok(hashlib.sha256(files.get(name, b"")).hexdigest() == digest, f"SHA256SUMS is wrong for {name}")


def snapshot(root: Path):
    return {p.relative_to(root).as_posix(): p.read_bytes() for p in root.rglob("*") if p.is_file()}


def check_side_by_side(models, scratch: Path):
    # DESTDIR as GNU has it: the prefix is where the files will live, the
    # staging root where they are written now; here also the toolchain's root.
    root, prefix = scratch / "root", "/opt/qx tbl07"
    installed = root / prefix.lstrip("/")
    before = {}
    for model in models:
        status, output = run(["cmake", "--install", str(model.build), "--prefix", prefix],
                             env=dict(os.environ, DESTDIR=str(root)))
        if not ok(status == 0, f"cmake --install of {model.name} with DESTDIR: exit {status}\n{output}"):
            return
        now = snapshot(installed)
        changed = sorted(n for n, data in before.items() if now.get(n) != data)
        ok(not changed, f"installing {model.name} changed what was installed before: {changed}")
        before = now
    for model in models:
        for name in sorted(model.installed() | {f"share/doc/{model.name}/{d}" for d in DOCUMENTS}):
            ok((installed / name).is_file(), f"not installed: {name}")
        ok((installed / "bin" / f"{model.name}.dll").read_bytes() == model.dll.read_bytes(),
           f"the installed {model.name}.dll is not the built one")
        check_readme(model, (installed / "share" / "doc" / model.name / "README.md").read_text())
        major, minor = model.version.split(".")
        version_file = installed / "lib" / "cmake" / model.name / f"{model.name}ConfigVersion.cmake"
        stated = re.search(r'set\(PACKAGE_VERSION "([^"]*)"\)', version_file.read_text())
        ok(stated and stated.group(1) == f"{major}.{int(minor)}",
           f"{model.name}'s package states version {stated and stated.group(1)}, its model.cmake {model.version}")

    toolchain = SOURCE / "tests" / "consumer" / "toolchain-mingw.cmake"
    for way, given in (("below a root", [f"-DCMAKE_FIND_ROOT_PATH={root}", f"-DCMAKE_PREFIX_PATH={prefix}"]),
                       ("as a root", [f"-DCMAKE_FIND_ROOT_PATH={installed}"])):
        consumer = scratch / f"consumer {way}"
        for command in (["cmake", "-S", str(SOURCE / "tests" / "consumer"), "-B", str(consumer), "-G", "Ninja",
                         f"-DCMAKE_TOOLCHAIN_FILE={toolchain}", *given],
                        ["cmake", "--build", str(consumer)]):
            status, output = run(command)
            if not ok(status == 0, f"the consumer, prefix {way}: {' '.join(command)}: exit {status}\n{output}"):
                break
        else:
            for model in models:
                ok((consumer / f"{model.name}.dll").read_bytes() == model.dll.read_bytes(),
                   f"the consumer's {model.name}.dll is not the installed module")
            status, output = run([str(SOURCE / "scripts" / "wine-run.sh"), str(consumer / "consumer.exe")])
            ok(status == 0 and "FAILED" not in output and output.count(": ok") == CONSUMER_OKS,
               f"consumer.exe (prefix {way}) under Wine: exit {status}\n{output}")


def build_mini(scratch: Path):
    """QX_MINI3's module in a scratch build folder configured for it."""
    cache = (BUILD / "CMakeCache.txt").read_text()
    toolchain = re.search(r"^CMAKE_TOOLCHAIN_FILE:\w+=(.+)$", cache, re.M).group(1)
    folder, build = SOURCE / "models" / "QX_MINI3", scratch / "build-mini"
    for command in (["cmake", "-S", str(SOURCE), "-B", str(build), "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
                     f"-DCMAKE_TOOLCHAIN_FILE={toolchain}", f"-DQX_MODEL={folder}"],
                    ["cmake", "--build", str(build), "--target", "QX_MINI3"]):
        status, output = run(command)
        if not ok(status == 0, f"QX_MINI3's scratch build: {' '.join(command)}: exit {status}\n{output}"):
            return None
    return Model("QX_MINI3", folder, build, build / "QX_MINI3.dll")


def main():
    tbl07 = Model("QX_TBL07", MODEL, BUILD, Path(sys.argv[1]))
    header = (MODEL / "resources" / "version.h").read_text()
    block = re.search(r'^#define QX_VERSION_TEXT "([^"]+)"', header, re.M).group(1)
    ok(tbl07.version == block, f"model.cmake gives {tbl07.version}, the version block {block}")
    with tempfile.TemporaryDirectory(prefix="qx-release-") as scratch:
        scratch = Path(scratch)
        check_dist(tbl07, scratch, ("first", "second"))
        mini = build_mini(scratch)
        if mini:
            ok(mini.version != tbl07.version, f"QX_MINI3 has QX_TBL07's version {mini.version}")
            check_dist(mini, scratch, ("first",))
            check_side_by_side([tbl07, mini], scratch)
    return finish("test_release")


if __name__ == "__main__":
    sys.exit(main())
