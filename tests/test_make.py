#!/usr/bin/python3
"""The commands around the build, by what they do. make runs for real on a
clone of the tree whose CMake projects are stand-ins that build in a
moment (tests/harness/standin_tree.py): what each command builds, refuses,
runs, installs and prints, and the package sets it asks for on a machine
that has none. Besides: scripts/install-deps by itself, what
scripts/wine-log.sed makes of Wine's loader messages, what
scripts/wine-prefix.sh removes and says, the prefix chosen when a command
runs, tools/qxdump --help before a build, Ctrl-C during a Wine run, and
broken model folders beside the tree's own project."""
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import zipfile
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

import qxrun
import qxtest
from qxrun import qxdump
from scratch_clone import MAKE_ENV, scratch_clone, status
from standin_tree import DRAWN, configured, standin_tree

SOURCE = Path(os.environ["QX_SOURCE_DIR"]).resolve()
MODULE = Path(sys.argv[1]).resolve()
# make's environment on the stand-in tree: every package taken as installed.
STANDIN_ENV: dict = {}
LOCK = threading.Lock()


def ok(condition, message):
    """qxtest's ok(), from any of the threads the make checks run in."""
    with LOCK:
        return qxtest.ok(condition, message)


def skip(reason):
    with LOCK:
        qxtest.skip(reason)


def flat(text: str) -> str:
    """Text with every run of white space one space (CMake wraps its messages)."""
    return " ".join(text.split())


def run(command, env=MAKE_ENV, stdin=None, cwd=SOURCE):
    result = subprocess.run(command, cwd=cwd, env=env, input=stdin,
                            capture_output=True, text=True, timeout=60)
    return result.returncode, result.stdout + result.stderr


def make(clone: Path, *args, cwd=None, env=None):
    """make in the stand-in tree (or in CWD), its exit status and output.
    Output goes to a file: Wine's helpers would hold a pipe open."""
    code, out, _ = qxrun.run("make", "--no-print-directory", *args, cwd=cwd or clone, env=env or STANDIN_ENV,
                             merge=True, errors="replace", timeout=300)
    return code, out


def commands_elsewhere(clone: Path, scratch: Path):
    """Each command on a build folder outside the checkout, at a path of
    every awkward character: what it builds, runs and prints."""
    build = scratch / "it's $x b"
    clang = Path(f"{build}-clang")
    model = str(clone / "models" / "QX_TBL07")
    code, out = make(clone, f"BUILD={build}")
    ok(code == 0 and f"{build}/QX_TBL07.dll: {MODULE.stat().st_size} bytes" in out,
       f"make BUILD={build}: exit {code}, expected the module built and its summary\n{out}")
    ok(configured(build) == [("toolchain-mingw-gcc.cmake", model, f"{build}/art/qxart")],
       f"make configured {build} as {configured(build)}, expected once, with GCC for {model}")
    ok(not (build / "art").exists(), "make built the drawing program, which no module needs")
    code, out = make(clone, f"BUILD={build}", "module")
    ok(code == 0 and len(configured(build)) == 1 and "sha256" not in out,
       f"make module on a configured folder: exit {code}, configured {len(configured(build))} times "
       f"(expected once, and no summary)\n{out}")

    # dump prints what it produces only; a build step shows itself only when it fails.
    code, out = make(clone, f"BUILD={build}", "dump")
    ok(code == 0 and out.startswith(f"Module: {build}/QX_TBL07.dll\n"),
       f"make dump: exit {code}, expected the dump alone\n{out[:1000]}")
    (build / "fail").touch()
    code, out = make(clone, f"BUILD={build}", "dump")
    (build / "fail").unlink()
    ok(code != 0 and "stand-in build: failed as asked" in out and "Module:" not in out,
       f"make dump with a failing build: exit {code}, expected the failure shown and no dump\n{out}")

    # test: the drawing program, the clang tree configured beside, the suite
    # run with that tree named.
    code, out = make(clone, f"BUILD={build}", "test")
    ran = build / "tests-ran"
    ok(code == 0 and (build / "art" / "qxart").is_file() and ran.is_file() and ran.read_text() == f"{clang}\n",
       f"make test: exit {code}, the drawing program {'built' if (build / 'art' / 'qxart').is_file() else 'missing'}, "
       f"the suite given {ran.read_text() if ran.is_file() else 'never run'!r}, expected {clang}\n{out}")
    ok(configured(clang) == [("toolchain-mingw-clang.cmake", model, f"{build}/art/qxart")],
       f"make test configured {clang} as {configured(clang)}, expected once, with clang for {model}")
    code, out = make(clone, f"BUILD={build}", "clang")
    ok(code == 0 and (clang / "QX_TBL07.dll").is_file() and (clang / "tests-ran").is_file() and "\nsame: " in out,
       f"make clang: exit {code}, expected the clang tree built and tested there, and the diff saying same\n{out}")

    code, out = make(clone, f"BUILD={build}", "bench")
    ok(code == 0 and (build / "bench" / "qxbench.exe").is_file()
       and re.search(r"^exports: \d+ passed, 0 failed\r?$", out, re.M)
       and f"stand-in line benchmark on {build}\n" in out,
       f"make bench: exit {code}, expected its program (here a test program) built and run under Wine, "
       f"then the line benchmark\n{out}")
    code, out = make(clone, f"BUILD={build}", "line")
    ok(code == 0 and (build / "line" / "index.html").is_file() and f"check passed: {build}/QX_TBL07.dll" in out,
       f"make line: exit {code}, expected the line's module checked and its page written\n{out}")
    stage = scratch / "stage"
    installed = stage / "opt" / "q x" / "bin" / "QX_TBL07.dll"
    code, out = make(clone, f"BUILD={build}", "install", "PREFIX=/opt/q x", f"DESTDIR={stage}")
    ok(code == 0 and installed.is_file() and installed.read_bytes() == MODULE.read_bytes(),
       f"make install PREFIX='/opt/q x' DESTDIR={stage}: exit {code}, expected {installed}\n{out}")
    code, out = make(clone, f"BUILD={build}", "clean")
    ok(code == 0 and not build.exists() and not clang.exists(),
       f"make clean: exit {code}, expected {build} and {clang} removed\n{out}")

    by_clang = scratch / "by-clang"
    code, out = make(clone, f"BUILD={by_clang}", "TOOLCHAIN=clang", "module")
    ok(code == 0 and [c[0] for c in configured(by_clang)] == ["toolchain-mingw-clang.cmake"],
       f"make TOOLCHAIN=clang module: exit {code}, configured {configured(by_clang)}\n{out}")


def commands_in_checkout(clone: Path, scratch: Path):
    """Commands on build folders inside the checkout, named relative to it,
    on the default model and another; folders configured for another model
    or for the default model's place before models/; make -f from another
    folder. git status stays as it was."""
    before = status(clone)
    rel = clone / "rel-build"
    code, out = make(clone, "BUILD=rel-build", "explore")
    page = rel / "explore" / "index.html"
    ok(code == 0 and page.is_file() and re.search(r"^(\[\d+/\d+\] |ninja: )", out, re.M)
       and out.rstrip().endswith(str(page)),
       f"make BUILD=rel-build explore: exit {code}, expected its build steps shown and the page's path last\n{out}")
    code, out = make(clone, "BUILD=rel-build", "sheet")
    ok(code == 0 and (rel / "contact-sheet.png").is_file() and "ninja" not in out,
       f"make BUILD=rel-build sheet: exit {code}, expected the sheet without build steps\n{out}")
    drawn = clone / "models" / "QX_TBL07" / "resources" / DRAWN
    code, out = make(clone, "BUILD=rel-build", "art")
    ok(code == 0 and drawn.is_file(), f"make art: exit {code}, expected a drawing in {drawn.parent}\n{out}")
    drawn.unlink(missing_ok=True)
    for build, model, release in (("rel-build", [], "QX_TBL07-7.00"),
                                  ("rel-mini", ["MODEL=models/QX_MINI3"], "QX_MINI3-1.20")):
        archive = clone / "dist" / f"{release}.zip"
        code, out = make(clone, f"BUILD={build}", *model, "dist")
        name = release.split("-")[0]
        try:
            with zipfile.ZipFile(archive) as z:
                packed = z.read(f"{release}/bin/{name}.dll")
        except (OSError, KeyError, zipfile.BadZipFile) as e:
            packed = f"{e}"
        ok(code == 0 and packed == (clone / build / f"{name}.dll").read_bytes(),
           f"make BUILD={build} {' '.join(model)} dist: exit {code}, {archive}'s module: {packed!r:.80}\n{out}")
    mini = clone / "rel-mini"
    ok([c[1] for c in configured(mini)] == [str(clone / "models" / "QX_MINI3")],
       f"make MODEL=models/QX_MINI3 configured {configured(mini)}")
    code, out = make(clone, "BUILD=rel-mini", "module")
    ok(code != 0 and f"{mini} is configured for the model in" in out and len(configured(mini)) == 1,
       f"make module on QX_MINI3's folder: exit {code}, expected a refusal and no configure\n{out}")

    # A folder configured for the top of the tree, QX_TBL07's place before
    # models/QX_TBL07, is configured again for its new place.
    moved = clone / "rel-moved"
    make(clone, "BUILD=rel-moved", "module")
    cache = moved / "CMakeCache.txt"
    cache.write_text(re.sub(r"^QX_MODEL:PATH=.*$", f"QX_MODEL:PATH={clone}", cache.read_text(), flags=re.M))
    code, out = make(clone, "BUILD=rel-moved", "module")
    ok(code == 0 and [c[1] for c in configured(moved)][1:] == [str(clone / "models" / "QX_TBL07")],
       f"make module on a folder of the top's model: exit {code}, configured {configured(moved)}\n{out}")

    # The clang tree beside a build folder serves its model too.
    code, out = make(clone, "BUILD=rel-two", "MODEL=models/QX_MINI3", "test")
    shutil.rmtree(clone / "rel-two")
    code, out = make(clone, "BUILD=rel-two", "test")
    ok(code != 0 and f"{clone}/rel-two-clang is configured for the model in" in out
       and not (clone / "rel-two").exists(),
       f"make test beside a clang tree of QX_MINI3: exit {code}, expected a refusal before anything\n{out}")

    # make -f from another folder: the sources and the default build folder are the Makefile's.
    code, out = make(clone, "-f", str(clone / "Makefile"), "module", cwd=scratch)
    ok(code == 0 and (clone / "build" / "QX_TBL07.dll").is_file() and not (scratch / "build").exists(),
       f"make -f {clone}/Makefile module from {scratch}: exit {code}, expected {clone}/build built\n{out}")
    for args in (["BUILD=rel-build"], ["BUILD=rel-mini"], ["BUILD=rel-moved"], ["BUILD=rel-two"],
                 ["-f", str(clone / "Makefile")]):
        code, out = make(clone, *args, "clean")
        ok(code == 0, f"make {' '.join(args)} clean: exit {code}\n{out}")
    left = [p.name for p in clone.iterdir() if p.name.startswith(("rel-", "build"))]
    ok(not left, f"make clean left {left}")
    ok(status(clone) == before, f"git status changed:\n{status(clone)}")


def refusals(clone: Path, scratch: Path):
    """What make refuses before anything runs: a goal that is no command,
    and every BUILD that would put build files among the sources, clash
    with CMake or remove what make did not make. Nothing is made or
    changed (git status, the folders)."""
    before = status(clone)
    hand = scratch / "by-hand"
    hand.mkdir()
    (hand / "notes.txt").write_text("mine\n")
    listing = sorted(scratch.iterdir())
    # (arguments, text of the refusal)
    cases = [(["tests"], "no target 'tests'"), (["build"], "no target 'build'"),
             (["test", "scripts"], "no target 'scripts'"),
             ([f"BUILD={scratch}/a#b", "module"], "holds '#'")]
    for build, reason in (("tools", "is the tracked folder tools/"),
                          ("art/x", "lies inside the tracked folder art/"),
                          ("README.md", "is a file"),
                          (".", "is or holds the source folder"), ("..", "is or holds the source folder"),
                          ("/", "is or holds the source folder"), ("", "is or holds the source folder"),
                          (str(hand), "make did not make")):
        cases += [([f"BUILD={build}", goal], reason) for goal in ("module", "clean")]
    for args, reason in cases:
        code, out = make(clone, *args)
        ok(code != 0 and reason in out and len(out.splitlines()) == 1,
           f"make {' '.join(args)}: exit {code}, expected the one line refusal naming {reason!r}\n{out}")
    ok(status(clone) == before, f"git status changed:\n{status(clone)}")
    ok(sorted(scratch.iterdir()) == listing and (hand / "notes.txt").read_text() == "mine\n",
       "a refused command made or changed a folder")

    # A folder make marked lies inside the checkout without showing in git
    # status, and make clean removes it; so it does with one an older
    # Makefile left (CMake's, for this source).
    marked = subprocess.run([str(clone / "scripts" / "build-folder"), "mark", str(clone), "out/rel"],
                            cwd=clone, capture_output=True, text=True)
    ok(marked.returncode == 0 and (clone / "out" / "rel").is_dir(), f"build-folder mark: {marked.stderr}")
    ok(status(clone) == before, f"a marked out/rel shows in git status:\n{status(clone)}")
    older = clone / "older"
    older.mkdir()
    (older / "CMakeCache.txt").write_text(f"CMAKE_HOME_DIRECTORY:INTERNAL={clone}\n")
    for folder in ("out/rel", "older"):
        code, out = make(clone, f"BUILD={folder}", "clean")
        ok(code == 0 and not (clone / folder).exists(),
           f"make clean BUILD={folder}: exit {code}, {'kept' if (clone / folder).exists() else 'removed'}\n{out}")
    (clone / "out").rmdir()
    ok(status(clone) == before, f"git status changed:\n{status(clone)}")


def installs(clone: Path, scratch: Path):
    """What each command asks scripts/install-deps for, on a machine that
    has nothing (as a normal user, so nothing is installed): the sets it
    needs, named with their packages, before anything is built."""
    stubs = scratch / "bare-machine"
    stubs.mkdir()
    for name, body in (("id", "echo 1000"), ("dpkg-query", "exit 1")):
        (stubs / name).write_text(f"#!/bin/sh\n{body}\n")
        (stubs / name).chmod(0o755)
    env = dict(MAKE_ENV, PATH=f"{stubs}:{MAKE_ENV['PATH']}")
    every = ["module", "tools", "art", "clang", "test"]
    # (arguments, sets, packages named, packages not named)
    cases = [([], ["module"], ["cmake", "g++-mingw-w64-i686"], ["wine", "libcairo2-dev", "chromium", "clang-16"]),
             (["art"], ["art"], ["libcairo2-dev", "cmake"], ["wine", "g++-mingw-w64-i686", "chromium"]),
             (["dump"], ["module", "tools"], ["wine32:i386", "bubblewrap"], ["libcairo2-dev", "chromium"]),
             (["test"], every, ["chromium", "clang-16", "libcairo2-dev", "wine32:i386", "cmake"], []),
             (["clang"], every, ["clang-16", "lld-16", "llvm-16"], [])]
    for i, (args, sets, named, unnamed) in enumerate(cases):
        build = scratch / f"bare-{i}"
        code, out = make(clone, f"BUILD={build}", *args, env=env)
        words = set(out.split())
        line = " ".join(["make", *args])
        ok(code != 0 and not build.exists(), f"{line} on a bare machine: exit {code}, expected a stop "
           f"before the build{'; it built' if build.exists() else ''}\n{out}")
        asked = re.findall(r"^  (\w+) set \(", out, re.M)
        ok(sorted(asked) == sorted(sets), f"{line} asks for the sets {asked}, expected {sets}\n{out}")
        ok(set(named) <= words and not set(unnamed) & words,
           f"{line}: expected {named} named and {unnamed} not\n{out}")


def make_checks(scratch: Path):
    """The commands on a stand-in tree, four groups at once (each its own
    folders)."""
    stubs = scratch / "installed"
    stubs.mkdir()
    (stubs / "dpkg-query").write_text("#!/bin/sh\necho 'install ok installed'\n")
    (stubs / "dpkg-query").chmod(0o755)
    STANDIN_ENV.update(MAKE_ENV, PATH=f"{stubs}:{MAKE_ENV['PATH']}")
    clone = standin_tree(SOURCE, scratch / "clone", MODULE, Path(os.environ["QXDUMP_EXE"]),
                         Path(os.environ["QX_STANDIN_PROGRAM"]))
    if clone is None:
        skip(f"{SOURCE} is no git checkout (or git is missing): the commands are not run")
        return
    groups = (commands_elsewhere, commands_in_checkout, refusals, installs)
    with ThreadPoolExecutor(len(groups)) as pool:
        for done in [pool.submit(group, clone, scratch / group.__name__) for group in groups
                     if (scratch / group.__name__).mkdir() is None]:
            done.result()


def check_help():
    """make help lists every phony target once and every variable, and each
    target dry-runs."""
    status, database = run(["make", "--no-print-directory", "-p", "-n", "help"])
    phony = re.search(r"^\.PHONY: (.*)$", database, re.M)
    if not ok(phony is not None, "no .PHONY line in make's database"):
        return
    targets = phony.group(1).split()
    status, listing = run(["make", "--no-print-directory", "help"])
    ok(status == 0, f"make help: exit {status}\n{listing}")
    listed = re.findall(r"^  make (\S+) +\S", listing, re.M)
    ok(sorted(listed) == sorted(targets),
       f"make help lists {listed}, the phony targets are {targets}")
    # Every variable the Makefile lets a user set (NAME ?= default) is named.
    settable = re.findall(r"^([A-Z]+) +\?=", (SOURCE / "Makefile").read_text(), re.M)
    named = re.findall(r"^  ([A-Z]+) +\S", listing, re.M)
    ok(sorted(named) == sorted(settable) and {"BUILD", "JOBS", "TOOLCHAIN"} <= set(named),
       f"make help names the variables {named}, the Makefile's are {settable}")
    for target in targets:
        status, output = run(["make", "--no-print-directory", "-n", target])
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
    """scripts/install-deps by itself: every set without an argument, only
    those named with one, each with its packages; silent when nothing is
    missing, even for a normal user; a set it does not know refused."""
    stubs = {name: scratch / name for name in ("user-bare", "user-complete", "root-complete")}
    for (who, machine), folder in zip((("1000", "exit 1"), ("1000", "echo 'install ok installed'"),
                                       ("0", "echo 'install ok installed'")), stubs.values()):
        folder.mkdir()
        for name, body in (("id", f"echo {who}"), ("dpkg-query", machine)):
            (folder / name).write_text(f"#!/bin/sh\n{body}\n")
            (folder / name).chmod(0o755)
    every = ["module", "tools", "art", "clang", "test"]
    # (stubs, arguments, exit status, sets named, packages named, packages not named)
    cases = [("user-bare", [], 1, every, ["cmake", "wine32:i386", "clang-16", "chromium"], []),
             ("user-bare", ["clang"], 1, ["clang"], ["clang-16", "lld-16", "llvm-16"], ["cmake", "wine32:i386"]),
             ("user-bare", ["module", "art"], 1, ["module", "art"], ["cmake", "libcairo2-dev"], ["chromium"]),
             ("user-complete", [], 0, [], [], []),
             ("root-complete", ["test"], 0, [], [], []),
             ("user-bare", ["modules"], 2, [], ["module", "tools", "art", "clang", "test"], ["cmake"])]
    for machine, args, expected, sets, named, unnamed in cases:
        env = dict(MAKE_ENV, PATH=f"{stubs[machine]}:{MAKE_ENV['PATH']}")
        code, out = run(["scripts/install-deps", *args], env=env)
        words = set(re.split(r"[\s(),']+", out))
        line = " ".join(["install-deps", *args]) + f" ({machine})"
        ok(code == expected and (expected != 0 or out == ""),
           f"{line}: exit {code}, expected {expected}{' and silence' if expected == 0 else ''}\n{out}")
        asked = re.findall(r"^  (\w+) set \(", out, re.M)
        ok(sorted(asked) == sorted(sets), f"{line} names the sets {asked}, expected {sets}\n{out}")
        ok(set(named) <= words and not set(unnamed) & words,
           f"{line}: expected {named} named and {unnamed} not\n{out}")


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
                             env=dict(MAKE_ENV, QX_WINEPREFIX=str(folder)))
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
    env = dict(MAKE_ENV, PATH=f"{bin_dir}:{MAKE_ENV['PATH']}", QX_WINEPREFIX=str(scratch / "new-prefix"))
    for when, said in (("absent", True), ("present", False)):
        result = subprocess.run(["scripts/wine-prefix.sh"], cwd=SOURCE, env=env,
                                capture_output=True, text=True, timeout=60)
        message = f"creating the Wine prefix at {scratch / 'new-prefix'} (about 600 MB, once)"
        ok(result.returncode == 0 and (message in result.stderr) == said and not result.stdout,
           f"wine-prefix.sh with the prefix {when}: exit {result.returncode}, "
           f"stdout {result.stdout!r}, stderr {result.stderr!r}; expected the message "
           f"{'on stderr' if said else 'not at all'}")


def check_prefix_choice(scratch: Path):
    """The Wine prefix is chosen when a command runs, from the environment
    then: the tests follow a changed XDG_CACHE_HOME as tools/qxdump does,
    since no test has a prefix fixed when the build was configured."""
    base = {k: v for k, v in MAKE_ENV.items() if k not in ("QX_WINEPREFIX", "XDG_CACHE_HOME")}
    cache = scratch / "cache"
    cases = [({"HOME": str(scratch)}, f"{scratch}/.cache/qx_tbl07/wineprefix"),
             ({"XDG_CACHE_HOME": str(cache)}, f"{cache}/qx_tbl07/wineprefix"),
             ({"XDG_CACHE_HOME": str(cache), "QX_WINEPREFIX": "/p/q"}, "/p/q")]
    for extra, expected in cases:
        status, output = run(["sh", "-c", '. scripts/wine-env.sh && printf "%s|%s" "$QX_WINEPREFIX" "$WINEPREFIX"'],
                             env=dict(base, **extra))
        ok(status == 0 and output == f"{expected}|{expected}",
           f"wine-env.sh with {extra}: {output!r}, expected {expected!r} for both")
    # What every test of the build under test is given, from ctest's listing
    # of a copy of its test files: ctest rewrites the log of the folder it lists.
    build = Path(os.environ["QX_BUILD_DIR"])
    listed = scratch / "listed"
    for testfile in build.rglob("CTestTestfile.cmake"):
        (listed / testfile.relative_to(build)).parent.mkdir(parents=True, exist_ok=True)
        shutil.copy(testfile, listed / testfile.relative_to(build))
    status, output = run(["ctest", "--test-dir", str(listed), "--show-only=json-v1"])
    try:
        tests = json.loads(output)["tests"]
    except (ValueError, KeyError):
        tests = []
    environments = [p["value"] for t in tests for p in t.get("properties", []) if p["name"] == "ENVIRONMENT"]
    fixed = sorted({v for env in environments for v in env if re.match(r"(QX_)?WINEPREFIX=", v)})
    ok(status == 0 and len(environments) > 1 and not fixed,
       f"ctest --show-only: exit {status}, {len(environments)} tests' environments; "
       f"tests with a Wine prefix fixed at configure time: {fixed}\n{output[-1000:]}")


def check_qxdump_help(scratch: Path):
    """tools/qxdump --help needs nothing built and names every mode with
    its exit codes."""
    env = dict(MAKE_ENV, QX_BUILD=str(scratch / "never-built"), PATH="/usr/bin:/bin")
    for args in (["--help"], ["-h"], ["--diff", "--help"], ["--json", "--help", "MODULE"]):
        status, output, _ = qxdump(*args, env=env, cwd=SOURCE, merge=True, timeout=60)
        wanted = ["--json", "--status", "--check", "--export", "--html", "--diff", "--source",
                  "--timeout", "3 Wine could not run qxdump.exe", "0 the same"]
        missing = [w for w in wanted if w not in output]
        ok(status == 0 and not missing, f"tools/qxdump {' '.join(args)} before a build: exit {status}, "
           f"missing {missing}\n{output}")


def group_commands(group: int) -> list:
    """The command names of the processes in a process group."""
    names = []
    for stat in Path("/proc").glob("[0-9]*/stat"):
        try:
            text = stat.read_text()
        except OSError:
            continue
        comm, rest = text[text.index("(") + 1:text.rindex(")")], text[text.rindex(")") + 2:].split()
        if int(rest[2]) == group:  # fields after the name: state, ppid, pgrp
            names.append(comm)
    return names


def check_interrupt(scratch: Path):
    """Ctrl-C while Wine runs (a stand-in that waits) leaves no temporary
    file of wine-run.sh's or tools/qxdump's behind."""
    bin_dir = scratch / "slow-wine"
    bin_dir.mkdir()
    (bin_dir / "wine").write_text("#!/bin/sh\nexec sleep 30\n")
    (bin_dir / "wine").chmod(0o755)
    prefix = scratch / "fake-prefix"
    prefix.mkdir()
    (prefix / "system.reg").touch()
    exe = scratch / "qxdump.exe"
    exe.touch()
    for name, command in (("wine-run.sh", ["scripts/wine-run.sh", "program.exe"]),
                          ("tools/qxdump", ["tools/qxdump", "--check", str(exe)])):
        tmp = scratch / f"tmp-{name.replace('/', '-')}"
        tmp.mkdir()
        env = dict(MAKE_ENV, PATH=f"{bin_dir}:{MAKE_ENV['PATH']}", TMPDIR=str(tmp), QX_WINEPREFIX=str(prefix),
                   QXDUMP_EXE=str(exe))
        process = subprocess.Popen(command, cwd=SOURCE, env=env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL, start_new_session=True)
        # Until its temporary files exist and the stand-in Wine runs: a
        # signal that lands while the shell is still forking it is lost in
        # the child, which then sleeps its whole time out.
        for _ in range(400):
            if (any(tmp.iterdir()) and "sleep" in group_commands(process.pid)
                    or process.poll() is not None):
                break
            time.sleep(0.05)
        started = any(tmp.iterdir())
        os.killpg(process.pid, signal.SIGINT)  # what Ctrl-C sends: the whole process group
        try:
            status = process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            process.kill()
            status = process.wait()
        left = sorted(p.name for p in tmp.iterdir())
        ok(started and status == 130 and not left,
           f"{name} interrupted: exit {status} (expected 130), temporary files "
           f"{'made' if started else 'never made'}, left behind: {left}")


def model_copy(clone: Path, name: str) -> Path:
    """models/QX_MINI3 of the clone copied as model NAME (its own tests left out)."""
    folder = clone / "models" / name
    shutil.copytree(clone / "models" / "QX_MINI3", folder)
    shutil.rmtree(folder / "expected")
    (folder / "model.cmake").write_text(f"set(QX_MODEL_NAME {name})\n")
    (folder / "include" / "qx_mini3.h").rename(folder / "include" / f"{name.lower()}.h")
    (folder / "resources" / "QX_MINI3.rc").rename(folder / "resources" / f"{name}.rc")
    return folder


def configure(clone: Path, build: Path, model=None):
    """CMake configured for the clone, with the suite's own toolchain."""
    cache = (Path(os.environ["QX_BUILD_DIR"]) / "CMakeCache.txt").read_text()
    toolchain = Path(re.search(r"^CMAKE_TOOLCHAIN_FILE:\w+=(.*)$", cache, re.M).group(1)).name
    return run(["cmake", "-S", str(clone), "-B", str(build), "-G", "Ninja",
                "-DCMAKE_BUILD_TYPE=Release", f"-DCMAKE_TOOLCHAIN_FILE={clone}/cmake/{toolchain}",
                f"-DQX_ART={os.environ['QX_ART']}",
                *([f"-DQX_MODEL={model}"] if model else [])], cwd=clone)


def check_model_folders(scratch: Path):
    """A folder of models/ that does not build stops only what needs it: the
    build of another model (make's, all of it) goes on, and the folder's own
    test NAME.build fails naming the cause, as does a build of that model.
    Configured and built with CMake itself (what make runs), on a clone with
    broken folders: (folder, its test, what names the cause)."""
    clone = scratch_clone(SOURCE, scratch / "models-clone")
    if clone is None:
        skip(f"{SOURCE} is no git checkout (or git is missing): the model folders are not tried")
        return
    found = model_copy(clone, "QX_FOUND")
    (found / "tables" / "findings.cpp").write_text(
        'static_assert(false, "imported module: a finding of QX_FOUND");\n')
    short = model_copy(clone, "QX_SHORT")
    header = short / "include" / "qx_short.h"
    header.write_text(re.sub(r"^ *X\(28,.*\n", "", header.read_text(), flags=re.M))
    model_copy(clone, "clean")
    (clone / "models" / "UNNAMED").mkdir()
    (clone / "models" / "UNNAMED" / "model.cmake").write_text("# names no model\n")
    cases = [
        ("models/QX_FOUND", "QX_FOUND.build", "imported module: a finding of QX_FOUND"),
        ("models/QX_SHORT", "models/QX_SHORT.build", "the export list has 27 entries, not 28"),
        ("models/UNNAMED", "models/UNNAMED.build", "no one line set(QX_MODEL_NAME NAME)"),
        ("models/clean", "models/clean.build", "names the model clean, a target name CMake keeps"),
    ]
    build = scratch / "models-build"
    code, out = configure(clone, build)
    ok(code == 0 and all(f"{folder} is not built" in flat(out) and why in flat(out)
                         for folder, test, why in cases if test.startswith("models/")),
       f"configuring beside broken model folders: exit {code}, each unread one named:\n{out}")
    if code != 0:
        return
    code, out = run(["ninja", "-C", str(build), "-t", "commands", "all"])
    ok(code == 0 and "QX_TBL07.dll" in out and "QX_FOUND" not in out and "QX_MINI3" not in out,
       f"make's build (all) builds QX_TBL07 and no other model (exit {code}):\n{out[-2000:]}")
    code, out = run(["ctest", "--test-dir", str(build), "-N"])
    listed = [test for _, test, _ in cases if f": {test}\n" in out]
    ok(len(listed) == len(cases) and ": QX_MINI3.build\n" in out,
       f"each model folder has its test NAME.build; listed {listed}:\n{out[-2000:]}")
    code, out = run(["ctest", "--test-dir", str(build), "--output-on-failure", "-R",
                     "^(" + "|".join(re.escape(t) for _, t, _ in cases) + ")$"])
    for folder, test, why in cases:
        ok(code != 0 and re.search(rf"{re.escape(test)} \.+\*+Failed", out) and why in out,
           f"{test} fails naming {why!r} (ctest exit {code}):\n{out[-3000:]}")

    # The broken model built as the model: its build stops naming the cause.
    def as_the_model(folder):
        model_build = scratch / f"as-{Path(folder).name}"
        code, out = configure(clone, model_build, clone / folder)
        if code == 0:
            code, out = run(["cmake", "--build", str(model_build), "--target", Path(folder).name], cwd=clone)
        return code, out
    with ThreadPoolExecutor(len(cases)) as pool:
        for (folder, test, why), (code, out) in zip(cases, pool.map(as_the_model, [c[0] for c in cases])):
            ok(code != 0 and why in flat(out), f"{folder} as the model built: stops naming {why!r} "
               f"(exit {code}):\n{out[-3000:]}")


def main():
    with tempfile.TemporaryDirectory(prefix="qx_make_") as scratch:
        scratch = Path(scratch)
        # The two that run make and CMake, each in folders of its own, beside the rest.
        with ThreadPoolExecutor(2) as pool:
            running = [pool.submit(make_checks, scratch), pool.submit(check_model_folders, scratch)]
            check_help()
            check_wine_log()
            check_install_deps(scratch)
            check_prefix_removal(scratch)
            check_prefix_creation(scratch)
            check_prefix_choice(scratch)
            check_qxdump_help(scratch)
            check_interrupt(scratch)
            for done in running:
                done.result()
    # Every other check runs; a pass without the clone's is no full pass.
    return qxtest.finish("test_make")


if __name__ == "__main__":
    sys.exit(main())
