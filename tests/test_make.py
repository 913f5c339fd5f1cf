#!/usr/bin/python3
"""The commands around the build, without building anything: the Makefile
read through dry runs (make -n) and its refusals run for real on a clone,
what scripts/wine-log.sed makes of Wine's
loader messages, what scripts/install-deps says before it installs, and
what scripts/wine-prefix.sh --remove agrees to remove and what it says when
it creates a prefix."""
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from pathlib import Path

from qxrun import qxdump
from qxtest import finish, ok, skip
from scratch_clone import MAKE_ENV, scratch_clone, status

SOURCE = Path(os.environ["QX_SOURCE_DIR"]).resolve()


def flat(text: str) -> str:
    """Text with every run of white space one space (CMake wraps its messages)."""
    return " ".join(text.split())


def run(command, env=MAKE_ENV, stdin=None, cwd=SOURCE):
    result = subprocess.run(command, cwd=cwd, env=env, input=stdin,
                            capture_output=True, text=True, timeout=60)
    return result.returncode, result.stdout + result.stderr


def make(*args):
    return run(["make", "--no-print-directory", *args])


def q(path) -> str:
    """A path as the Makefile's recipes quote it for the shell."""
    return "'" + str(path).replace("'", "'\\''") + "'"


def check_goals(scratch: Path):
    """Which command lines make accepts, and what their dry runs would run."""
    absolute = scratch / "abs-build"
    fresh = scratch / "fresh"
    configured = scratch / "configured"
    (configured / "art").mkdir(parents=True)
    (configured / "build.ninja").touch()
    (configured / "art" / "build.ninja").touch()
    (configured / ".qx_tbl07-build").touch()
    # Folders configured for the top of the tree, QX_TBL07's place before
    # models/QX_TBL07, and for another model.
    moved, elsewhere = scratch / "moved", scratch / "elsewhere"
    for folder, model in ((moved, SOURCE.resolve()), (elsewhere, SOURCE.resolve() / "models" / "QX_MINI3")):
        folder.mkdir()
        (folder / "build.ninja").touch()
        (folder / ".qx_tbl07-build").touch()
        (folder / "CMakeCache.txt").write_text(f"QX_MODEL:PATH={model}\n")
    other = scratch / "not-a-build"
    other.mkdir()
    (other / "notes.txt").touch()
    odd = scratch / "it's $x b"
    rel = SOURCE / "rel-build"
    # An absolute BUILD pasted after the source folder, the old fault.
    pasted = [f"{SOURCE}/{absolute}", f"{SOURCE}{absolute}"]

    # (arguments, succeeds, text the output holds, text it must not hold)
    cases = [
        (["-n", "tests"], False, ["no target 'tests'", "make help"], []),
        (["-n", "build"], False, ["no target 'build'"], []),
        (["-n", "test", "scripts"], False, ["no target 'scripts'"], ["ctest"]),
        (["-n", "BUILD=.", "clean"], False, ["source folder"], ["build-folder clean"]),
        (["-n", "BUILD=..", "clean"], False, ["source folder"], ["build-folder clean"]),
        (["-n", "BUILD=/", "clean"], False, ["source folder"], ["build-folder clean"]),
        (["-n", "BUILD=", "clean"], False, ["source folder"], ["build-folder clean"]),
        (["-n", f"BUILD={other}", "clean"], False, ["make did not make"], ["build-folder clean"]),
        (["-n", f"BUILD={scratch}/a#b", "module"], False, ["holds '#'"], ["cmake"]),
        (["-n", f"BUILD={configured}", "clean"], True,
         [f"build-folder clean {q(SOURCE)} {q(configured)} {q(f'{configured}-clang')}"], []),
        (["-n", "BUILD=rel-build", "clean"], True, [f"{q(rel)} {q(f'{rel}-clang')}"], ["wineprefix"]),
        (["-n", f"BUILD={absolute}", "test"], True,
         [f"ctest --test-dir {q(absolute)} ", f"-DQX_ART={q(f'{absolute}/art/qxart')}"], pasted),
        (["-n", f"BUILD={absolute}", "dump"], True,
         [f"QX_BUILD={q(absolute)} {q(SOURCE)}/tools/qxdump {q(absolute)}/QX_TBL07.dll"], pasted),
        (["-n", f"BUILD={absolute}", "sheet"], True,
         [f"QX_BUILD={q(absolute)} ", f"{q(absolute)}/contact-sheet.png"], pasted),
        (["-n", f"BUILD={absolute}", "bench"], True, [f"{q(absolute)}/bench/qxbench.exe"], pasted),
        (["-n", f"BUILD={absolute}", "clang"], True,
         [f"QX_BUILD={q(absolute)} ", f"-B {q(f'{absolute}-clang')} ",
          f"-DQX_ART={q(f'{absolute}/art/qxart')}"], pasted + [" build-clang"]),
        (["-n", f"BUILD={absolute}", "dist"], True, [f"scripts/dist.py {q(absolute)} {q(SOURCE)}/dist"], []),
        (["-n", f"BUILD={absolute}", "install", "PREFIX=/opt/q x", "DESTDIR=/tmp/st"], True,
         [f"DESTDIR='/tmp/st' cmake --install {q(absolute)} --prefix '/opt/q x'"], []),
        (["-n", "BUILD=rel-build", "dump"], True,
         [f"QX_BUILD={q(rel)} {q(SOURCE)}/tools/qxdump {q(rel)}/QX_TBL07.dll"], []),
        (["-n", f"BUILD={odd}", "dump"], True, [f"QX_BUILD={q(odd)} "], []),
        # The drawing program is built for what runs it, not for the module.
        (["-n", f"BUILD={fresh}", "module"], True,
         [f"cmake -S {q(SOURCE)} -B {q(fresh)} "], [f"cmake -S {q(SOURCE)}/art "]),
        (["-n", f"BUILD={fresh}", "test"], True,
         [f"cmake -S {q(SOURCE)} -B {q(fresh)} ", f"cmake -S {q(SOURCE)}/art -B {q(fresh)}/art "], []),
        (["-n", f"BUILD={configured}", "module"], True,
         [f"cmake --build {q(configured)} "], ["cmake -S", f"cmake --build {q(configured)}/art "]),
        # The default model is models/QX_TBL07; make art draws into its resources/.
        (["-n", f"BUILD={fresh}", "module"], True,
         [f"-DQX_MODEL={q(SOURCE / 'models' / 'QX_TBL07')}"], []),
        (["-n", f"BUILD={fresh}", "MODEL=models/QX_MINI3", "module"], True,
         [f"-DQX_MODEL={q(SOURCE / 'models' / 'QX_MINI3')}"], []),
        # Another model's release: its module built, then packed by dist.py
        # (test_release packs QX_MINI3's and checks the archive).
        (["-n", f"BUILD={fresh}", "MODEL=models/QX_MINI3", "dist"], True,
         [f"-DQX_MODEL={q(SOURCE / 'models' / 'QX_MINI3')}",
          f"scripts/dist.py {q(fresh)} {q(SOURCE)}/dist"], []),
        (["-n", f"BUILD={configured}", "art"], True,
         [f"--out {q(SOURCE)}/models/QX_TBL07/resources"], [f"--out {q(SOURCE)}/resources"]),
        # A folder of QX_TBL07's from before the move is configured again
        # for its new place; one of another model is refused.
        (["-n", f"BUILD={moved}", "module"], True,
         [f"-DQX_MODEL={q(SOURCE.resolve() / 'models' / 'QX_TBL07')}"], []),
        (["-n", f"BUILD={elsewhere}", "module"], False,
         ["is configured for the model in", "make clean first"], ["cmake"]),
        # explore shows its build steps; dump keeps them quiet.
        (["-n", f"BUILD={configured}", "explore"], True, [f"\ncmake --build {q(configured)} "], ["out=$("]),
        (["-n", f"BUILD={configured}", "dump"], True, [f"out=$(cmake --build {q(configured)} "], []),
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


def check_build_folders(scratch: Path):
    """On a clone, for real: every BUILD that would put build files among
    the sources or remove what make did not make is refused before anything
    runs, and git status is the same afterwards; folders make marked are
    removed by make clean, and one inside the checkout stays out of git
    status."""
    clone = scratch_clone(SOURCE, scratch / "clone")
    if clone is None:
        skip(f"{SOURCE} is no git checkout (or git is missing): the build folder refusals are not run")
        return False
    before = status(clone)
    hand = scratch / "by-hand"
    hand.mkdir()
    (hand / "notes.txt").write_text("mine\n")
    # (arguments, text of the refusal)
    refused = [
        (["BUILD=tools", "module"], "is the tracked folder tools/"),
        (["BUILD=tools", "clean"], "is the tracked folder tools/"),
        (["BUILD=art/x", "module"], "lies inside the tracked folder art/"),
        (["BUILD=art/x", "clean"], "lies inside the tracked folder art/"),
        (["BUILD=README.md", "module"], "is a file"),
        (["BUILD=README.md", "clean"], "is a file"),
        (["BUILD=.", "clean"], "is or holds the source folder"),
        (["BUILD=.", "module"], "is or holds the source folder"),
        ([f"BUILD={hand}", "clean"], "make did not make"),
        ([f"BUILD={hand}", "module"], "make did not make"),
    ]
    for args, reason in refused:
        status_code, output = run(["make", "--no-print-directory", *args], cwd=clone)
        line = "make " + " ".join(args)
        ok(status_code != 0 and reason in output and "cmake" not in output,
           f"{line} in a clone: exit {status_code}, expected a refusal naming {reason!r}\n{output}")
    ok(status(clone) == before, f"git status changed:\n{status(clone)}")
    ok((hand / "notes.txt").read_text() == "mine\n", "a folder made by hand lost its file")

    # A folder make marked (as it does before configuring) lies inside the
    # checkout without showing in git status, and make clean removes it;
    # so it does with one an older Makefile left (CMake's, for this source).
    marked = subprocess.run([str(clone / "scripts" / "build-folder"), "mark", str(clone), "out/rel"],
                            cwd=clone, capture_output=True, text=True)
    ok(marked.returncode == 0 and (clone / "out" / "rel").is_dir(), f"build-folder mark: {marked.stderr}")
    ok(status(clone) == before, f"a marked out/rel shows in git status:\n{status(clone)}")
    older = clone / "older"
    older.mkdir()
    (older / "CMakeCache.txt").write_text(f"CMAKE_HOME_DIRECTORY:INTERNAL={clone}\n")
    for folder in ("out/rel", "older"):
        status_code, output = run(["make", "--no-print-directory", f"BUILD={folder}", "clean"], cwd=clone)
        ok(status_code == 0 and not (clone / folder).exists(),
           f"make clean BUILD={folder}: exit {status_code}, {'kept' if (clone / folder).exists() else 'removed'}"
           f"\n{output}")
    ok(status(clone) == before, f"git status changed:\n{status(clone)}")

    # make -f from another folder: the sources and the default build folder
    # are the Makefile's.
    status_code, output = run(["make", "--no-print-directory", "-f", str(clone / "Makefile"), "-n", "dump"],
                              cwd=scratch)
    ok(status_code == 0 and f"{q(clone)}/scripts/install-deps" in output
       and f"QX_BUILD={q(clone / 'build')} " in output,
       f"make -f {clone}/Makefile -n dump from {scratch}: exit {status_code}\n{output}")
    return True


def check_help():
    """make help lists every phony target once and every variable, and each
    target dry-runs."""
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
    # Every variable the Makefile lets a user set (NAME ?= default) is named.
    settable = re.findall(r"^([A-Z]+) +\?=", (SOURCE / "Makefile").read_text(), re.M)
    named = re.findall(r"^  ([A-Z]+) +\S", listing, re.M)
    ok(sorted(named) == sorted(settable) and {"BUILD", "JOBS", "TOOLCHAIN"} <= set(named),
       f"make help names the variables {named}, the Makefile's are {settable}")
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
    env = dict(MAKE_ENV, PATH=f"{stubs}:{MAKE_ENV['PATH']}")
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
    build = os.environ.get("QX_BUILD_DIR")
    if build:
        status, output = run(["ctest", "--test-dir", build, "--show-only=json-v1"])
        fixed = sorted({m for m in re.findall(r'"((?:QX_)?WINEPREFIX=[^"]*)"', output)})
        ok(status == 0 and not fixed, f"tests with a Wine prefix fixed at configure time: {fixed}")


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
    for folder, test, why in cases:
        model_build = scratch / f"as-{Path(folder).name}"
        code, out = configure(clone, model_build, clone / folder)
        if code == 0:
            name = Path(folder).name
            code, out = run(["cmake", "--build", str(model_build), "--target", name], cwd=clone)
        ok(code != 0 and why in flat(out), f"{folder} as the model built: stops naming {why!r} "
           f"(exit {code}):\n{out[-3000:]}")


def main():
    with tempfile.TemporaryDirectory(prefix="qx_make_") as scratch:
        scratch = Path(scratch)
        check_goals(scratch)
        check_build_folders(scratch)
        check_help()
        check_wine_log()
        check_install_deps(scratch)
        check_prefix_removal(scratch)
        check_prefix_creation(scratch)
        check_prefix_choice(scratch)
        check_qxdump_help(scratch)
        check_interrupt(scratch)
        check_model_folders(scratch)
    # Every other check runs; a pass without the clone's is no full pass.
    return finish("test_make")


if __name__ == "__main__":
    sys.exit(main())
