#!/usr/bin/python3
"""The commands around the build, without building anything: the Makefile
read through dry runs (make -n), what scripts/wine-log.sed makes of Wine's
loader messages, what scripts/install-deps says before it installs, and
what scripts/wine-prefix.sh --remove agrees to remove and what it says when
it creates a prefix."""
import os
import re
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent / "harness"))
from qxtest import finish, ok  # noqa: E402

SOURCE = Path(os.environ["QX_SOURCE_DIR"]).resolve()
# make test passes its own flags and variables (BUILD=...) down through the
# environment; these dry runs must see only their own.
ENV = {k: v for k, v in os.environ.items()
       if k not in ("MAKEFLAGS", "MFLAGS", "MAKELEVEL", "MAKEOVERRIDES", "BUILD", "TOOLCHAIN")}


def run(command, env=ENV, stdin=None):
    result = subprocess.run(command, cwd=SOURCE, env=env, input=stdin,
                            capture_output=True, text=True, timeout=60)
    return result.returncode, result.stdout + result.stderr


def make(*args):
    return run(["make", "--no-print-directory", *args])


def check_goals(scratch: Path):
    """Which command lines make accepts, and what their dry runs would run."""
    absolute = scratch / "abs-build"
    fresh = scratch / "fresh"
    configured = scratch / "configured"
    (configured / "art").mkdir(parents=True)
    (configured / "build.ninja").touch()
    (configured / "art" / "build.ninja").touch()
    (configured / "CMakeCache.txt").touch()
    other = scratch / "not-a-build"
    other.mkdir()
    (other / "notes.txt").touch()
    # An absolute BUILD pasted after the source folder, the old fault.
    pasted = [f"{SOURCE}/{absolute}", f"{SOURCE}{absolute}"]

    # (arguments, succeeds, text the output holds, text it must not hold)
    cases = [
        (["-n", "tests"], False, ["no target 'tests'", "make help"], []),
        (["-n", "build"], False, ["no target 'build'"], []),
        (["-n", "test", "scripts"], False, ["no target 'scripts'"], ["ctest"]),
        (["-n", "BUILD=.", "clean"], False, ["source folder"], ["rm -rf"]),
        (["-n", "BUILD=..", "clean"], False, ["source folder"], ["rm -rf"]),
        (["-n", "BUILD=/", "clean"], False, ["source folder"], ["rm -rf"]),
        (["-n", "BUILD=", "clean"], False, ["source folder"], ["rm -rf"]),
        (["-n", f"BUILD={other}", "clean"], False, ["not a build folder"], ["rm -rf"]),
        (["-n", f"BUILD={configured}", "clean"], True, [f"rm -rf {configured} build-clang"], []),
        (["-n", "BUILD=rel-build", "clean"], True, ["rm -rf rel-build build-clang"], ["wineprefix"]),
        (["-n", f"BUILD={absolute}", "clean"], True, [f"rm -rf {absolute} build-clang"], []),
        (["-n", f"BUILD={absolute}", "test"], True,
         [f"ctest --test-dir {absolute} ", f"-DQX_ART={absolute}/art/qxart"], pasted),
        (["-n", f"BUILD={absolute}", "dump"], True,
         [f"QX_BUILD={absolute} tools/qxdump {absolute}/QX_TBL07.dll"], pasted),
        (["-n", f"BUILD={absolute}", "sheet"], True,
         [f"QX_BUILD={absolute} ", f"{absolute}/contact-sheet.png"], pasted),
        (["-n", f"BUILD={absolute}", "bench"], True, [f"{absolute}/bench/qxbench.exe"], pasted),
        (["-n", f"BUILD={absolute}", "clang"], True,
         [f"QX_BUILD={absolute} ", f"-DQX_ART={absolute}/art/qxart"], pasted),
        (["-n", "BUILD=rel-build", "dump"], True,
         [f"QX_BUILD={SOURCE}/rel-build tools/qxdump rel-build/QX_TBL07.dll"], []),
        (["-n", f"BUILD={fresh}", "module"], True,
         [f"cmake -S . -B {fresh} ", f"cmake -S art -B {fresh}/art "], []),
        (["-n", f"BUILD={configured}", "module"], True,
         [f"cmake --build {configured} ", f"cmake --build {configured}/art "], ["cmake -S"]),
    ]
    for args, succeeds, wanted, unwanted in cases:
        status, output = make(*args)
        line = "make " + " ".join(args)
        ok((status == 0) == succeeds,
           f"{line}: exit {status}, expected {'0' if succeeds else 'non-zero'}\n{output}")
        for text in wanted:
            ok(text in output, f"{line}: no {text!r} in\n{output}")
        for text in unwanted:
            ok(text not in output, f"{line}: {text!r} in\n{output}")


def check_help():
    """make help lists every phony target once, and each one dry-runs."""
    status, database = make("-p", "-n", "help")
    phony = re.search(r"^\.PHONY: (.*)$", database, re.M)
    if not ok(phony is not None, "no .PHONY line in make's database"):
        return
    targets = phony.group(1).split()
    status, listing = make("help")
    ok(status == 0, f"make help: exit {status}\n{listing}")
    listed = re.findall(r"^  make (\S+) +\S", listing, re.M)
    ok(sorted(listed) == sorted(targets),
       f"make help lists {listed}, the phony targets are {targets}")
    for target in targets:
        status, output = make("-n", target)
        ok(status == 0, f"make -n {target}: exit {status}\n{output}")


def check_wine_log():
    """Wine's loader messages as wine-run.sh replays them."""
    needed = 'Library foo.dll (which is needed by L"Z:\\\\tmp\\\\app\\\\main.exe") not found'
    cases = [
        (f"0024:err:module:import_dll {needed}", "wine-run: foo.dll not found (needed by main.exe)"),
        ('00e8:err:module:import_dll Library libstdc++-6.dll (which is needed by L"bar.dll") not found',
         "wine-run: libstdc++-6.dll not found (needed by bar.dll)"),
        ('0024:err:module:LdrInitializeThunk Importing dlls for L"Z:\\\\tmp\\\\main.exe" failed, '
         "status c0000135",
         "wine-run: main.exe did not start: a DLL it needs did not load (status c0000135)"),
        ('wine: configuration in L"/root/.wine" has been updated.', None),
        ("0024:err:module:import_function No implementation for foo.dll.bar imported from main.exe",
         "0024:err:module:import_function No implementation for foo.dll.bar imported from main.exe"),
        ("test_tables: Test failed: row 3", "test_tables: Test failed: row 3"),
    ]
    for line, expected in cases:
        status, output = run(["sed", "-f", "scripts/wine-log.sed"], stdin=line + "\n")
        got = output.rstrip("\n") or None
        ok(status == 0 and got == expected, f"wine-log.sed on {line!r}: {got!r}, expected {expected!r}")


def check_install_deps(scratch: Path):
    """As a normal user, with every package missing: the packages are named
    before anything happens, the second toolchain's with what needs them."""
    stubs = scratch / "stubs"
    stubs.mkdir()
    for name, body in (("id", "echo 1000"), ("dpkg-query", "exit 1")):
        (stubs / name).write_text(f"#!/bin/sh\n{body}\n")
        (stubs / name).chmod(0o755)
    env = dict(ENV, PATH=f"{stubs}:{ENV['PATH']}")
    clang = ["clang-16", "lld-16", "llvm-16", "make clang"]
    for args, wanted, unwanted in ((["clang"], clang + ["wine32:i386"], []),
                                   ([], ["cmake", "wine32:i386"], clang)):
        status, output = run(["scripts/install-deps", *args], env=env)
        line = " ".join(["install-deps", *args])
        ok(status == 1, f"{line}: exit {status}, expected 1\n{output}")
        for text in wanted:
            ok(text in output, f"{line}: no {text!r} in\n{output}")
        for text in unwanted:
            ok(text not in output, f"{line}: {text!r} in\n{output}")


def check_prefix_removal(scratch: Path):
    """wine-prefix.sh --remove removes only what looks like a Wine prefix."""
    (scratch / "prefix" / "drive_c").mkdir(parents=True)
    (scratch / "prefix" / "system.reg").touch()
    (scratch / "other").mkdir()
    (scratch / "other" / "notes.txt").touch()
    # (prefix folder, exit status, folder still there afterwards)
    for name, expected, stays in (("prefix", 0, False), ("other", 1, True), ("absent", 0, False)):
        folder = scratch / name
        status, output = run(["scripts/wine-prefix.sh", "--remove"],
                             env=dict(ENV, QX_WINEPREFIX=str(folder)))
        ok(status == expected and folder.exists() == stays,
           f"wine-prefix.sh --remove on {name}: exit {status}, "
           f"{'kept' if folder.exists() else 'removed'}\n{output}")


def check_prefix_creation(scratch: Path):
    """wine-prefix.sh says on stderr that it creates a prefix (a mistyped
    QX_WINEPREFIX is not silently a new one), and nothing when one exists;
    wineboot and wineserver are stand-ins here."""
    bin_dir = scratch / "fake-wine"
    bin_dir.mkdir()
    (bin_dir / "wineboot").write_text(
        '#!/bin/sh\nmkdir -p "$WINEPREFIX" && touch "$WINEPREFIX/system.reg"\n')
    (bin_dir / "wineserver").write_text("#!/bin/sh\n")
    for tool in ("wineboot", "wineserver"):
        (bin_dir / tool).chmod(0o755)
    env = dict(ENV, PATH=f"{bin_dir}:{ENV['PATH']}", QX_WINEPREFIX=str(scratch / "new-prefix"))
    for when, said in (("absent", True), ("present", False)):
        result = subprocess.run(["scripts/wine-prefix.sh"], cwd=SOURCE, env=env,
                                capture_output=True, text=True, timeout=60)
        message = f"creating the Wine prefix at {scratch / 'new-prefix'} (about 600 MB, once)"
        ok(result.returncode == 0 and (message in result.stderr) == said and not result.stdout,
           f"wine-prefix.sh with the prefix {when}: exit {result.returncode}, "
           f"stdout {result.stdout!r}, stderr {result.stderr!r}; expected the message "
           f"{'on stderr' if said else 'not at all'}")


def main():
    with tempfile.TemporaryDirectory(prefix="qx_make_") as scratch:
        scratch = Path(scratch)
        check_goals(scratch)
        check_help()
        check_wine_log()
        check_install_deps(scratch)
        check_prefix_removal(scratch)
        check_prefix_creation(scratch)
    return finish("test_make")


if __name__ == "__main__":
    sys.exit(main())
