#!/usr/bin/python3
"""The release a host team takes: make dist's archive (the same bytes from
two runs, the built module inside, every file checksummed), and the
installed prefix used as a host project would use it: find_package from a
tiny project (tests/consumer/) built with the toolchain of the build under
test, linked through the import library, run under Wine."""
import hashlib
import os
import re
import sys
import tempfile
import zipfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent / "harness"))
from qxtest import finish, ok  # noqa: E402
from scratch_clone import run_to_end  # noqa: E402

SOURCE = Path(os.environ["QX_SOURCE_DIR"])
MODEL = Path(os.environ["QX_MODEL_DIR"])
BUILD = Path(os.environ["QX_BUILD_DIR"])
# Every file a host team is promised, under the archive's one folder and
# under an install prefix.
INSTALLED = {"bin/QX_TBL07.dll", "include/qx_tbl07.h", "lib/QX_TBL07.dll.a", "lib/QX_TBL07.def",
             "lib/cmake/QX_TBL07/QX_TBL07Config.cmake",
             "lib/cmake/QX_TBL07/QX_TBL07ConfigVersion.cmake"}
DOCUMENTS = {"LICENSE", "CHANGELOG.md", "README.md"}


def run(command, **kwargs):
    return run_to_end(command, 600, **kwargs)


def version_text():
    header = (MODEL / "resources" / "version.h").read_text()
    return re.search(r'^#define QX_VERSION_TEXT "([^"]+)"', header, re.M).group(1)


def check_dist(scratch: Path, dll: Path):
    version = version_text()
    archives = []
    for run_name in ("first", "second"):
        status, output = run(["/usr/bin/python3", str(SOURCE / "scripts" / "dist.py"), str(BUILD),
                              str(scratch / run_name)])
        ok(status == 0, f"dist.py ({run_name} run): exit {status}\n{output}")
        archives.append(scratch / run_name / f"QX_TBL07-{version}.zip")
    if not all(ok(a.is_file(), f"no {a}") for a in archives):
        return
    ok(archives[0].read_bytes() == archives[1].read_bytes(), "two runs of dist.py gave different archives")
    top = f"QX_TBL07-{version}/"
    with zipfile.ZipFile(archives[0]) as archive:
        names = archive.namelist()
        ok(all(n.startswith(top) for n in names), f"files outside {top}: {names}")
        files = {n[len(top):]: archive.read(n) for n in names}
    for name in sorted(INSTALLED | DOCUMENTS | {"SHA256SUMS"}):
        ok(name in files, f"the archive has no {name}: {sorted(files)}")
    ok(files.get("bin/QX_TBL07.dll") == dll.read_bytes(), "the archive's module is not the built one")
    ok(files.get("include/qx_tbl07.h") == (MODEL / "include" / "qx_tbl07.h").read_bytes(),
       "the archive's header is not include/qx_tbl07.h")
    ok(b"MIT License" in files.get("LICENSE", b""), "LICENSE is not the MIT licence")
    ok(f"## {version}".encode() in files.get("CHANGELOG.md", b""),
       f"CHANGELOG.md has no section for {version}")
    sums = {}
    for line in files.get("SHA256SUMS", b"").decode().splitlines():
        digest, name = line.split("  ", 1)
        sums[name] = digest
    ok(set(sums) == set(files) - {"SHA256SUMS"},
       f"SHA256SUMS lists {sorted(sums)}, the archive holds {sorted(files)}")
    for name, digest in sorted(sums.items()):
        ok(hashlib.sha256(files.get(name, b"")).hexdigest() == digest, f"SHA256SUMS is wrong for {name}")


def check_install_and_consumer(scratch: Path, dll: Path):
    # DESTDIR as GNU has it: the prefix is where the files will live, the
    # staging root where they are written now.
    stage, prefix = scratch / "stage", "/opt/qx tbl07"
    status, output = run(["cmake", "--install", str(BUILD), "--prefix", prefix],
                         env=dict(os.environ, DESTDIR=str(stage)))
    if not ok(status == 0, f"cmake --install with DESTDIR: exit {status}\n{output}"):
        return
    installed = stage / prefix.lstrip("/")
    for name in sorted(INSTALLED | {f"share/doc/QX_TBL07/{d}" for d in DOCUMENTS}):
        ok((installed / name).is_file(), f"not installed: {name}")
    ok((installed / "bin" / "QX_TBL07.dll").read_bytes() == dll.read_bytes(),
       "the installed module is not the built one")

    cache = (BUILD / "CMakeCache.txt").read_text()
    toolchain = re.search(r"^CMAKE_TOOLCHAIN_FILE:\w+=(.+)$", cache, re.M).group(1)
    consumer = scratch / "consumer"
    log = []
    for command in (["cmake", "-S", str(SOURCE / "tests" / "consumer"), "-B", str(consumer), "-G", "Ninja",
                     f"-DCMAKE_TOOLCHAIN_FILE={toolchain}", f"-DCMAKE_PREFIX_PATH={installed}"],
                    ["cmake", "--build", str(consumer)]):
        status, output = run(command)
        log.append(output)
        if not ok(status == 0, f"{' '.join(command)}: exit {status}\n{output}"):
            return
    ok((consumer / "QX_TBL07.dll").read_bytes() == dll.read_bytes(),
       "the consumer's QX_TBL07.dll is not the installed module")
    status, output = run([str(SOURCE / "scripts" / "wine-run.sh"), str(consumer / "consumer.exe")])
    ok(status == 0 and "FAILED" not in output and output.count(": ok") == 5,
       f"consumer.exe under Wine: exit {status}\n{output}")


def main():
    dll = Path(sys.argv[1])
    with tempfile.TemporaryDirectory(prefix="qx-release-") as scratch:
        check_dist(Path(scratch), dll)
        check_install_and_consumer(Path(scratch), dll)
    return finish("test_release")


if __name__ == "__main__":
    sys.exit(main())
