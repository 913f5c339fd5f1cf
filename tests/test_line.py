#!/usr/bin/python3
"""The line check, tools/qxdump --check MODULE...: the models built here,
fixture modules with one fault each, hostile copies of the built module and
paths that are no module, in one command. One row per module in the order
given, each with the verdict and findings that --check of that module
alone gives, the findings after the rows, each naming its module, the
count of each verdict, and the exit status of the worst; with --json one
document, schema qxdump-line/1, holding each module's --json document. A
line longer than a Windows command line, on one core, so that its reader
is replaced on the way; and the line's readers end with it when it is
interrupted. (make line's last step: test_check_line.py.)"""
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import uuid
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

import hostile
from qxrun import CHECK_FAILED, QXDUMP, check_lines, qxdump
from qxtest import finish, ok, skip

BUILD = Path(os.environ["QX_BUILD_DIR"]).resolve()
FIXTURES = Path(os.environ["QXDUMP_FIXTURES"])
# Short enough for the hanging fixtures, long enough for a busy machine.
TIMEOUT = ["--timeout", "1"]
VERDICTS = {0: "passed", 1: "failed", 2: "no verdict"}
WIDEST_PATH_COLUMN = 64
# Fixtures whose verdict is the machine's timing (qxrun.TIMED): no two
# runs need agree, so none is in a line compared with single runs.
FAULTS = ["qxdump_fault_size_zero", "qxdump_fault_status_road", "qxdump_fault_exit_thread",
          "qxdump_fault_getter_hang", "qxdump_fault_dllmain_crash", "qxdump_missing_exports",
          "qxdump_module64"]
HOSTILE = ["control characters in an export name", "resources listed twice", "getters read garbage"]


def line_models() -> list[Path]:
    """The modules make line checks, as tools/line.cmake lists them."""
    return [Path(p) for p in (BUILD / "line-modules.txt").read_text().splitlines() if p]


def alone(path: str, cwd: Path) -> tuple[int, list[str], str]:
    """Exit status, findings and the reason for no verdict of --check of one module."""
    code, _, err = qxdump(*TIMEOUT, "--check", "--", path, cwd=cwd)
    reason = ""
    if code == 2:
        last = err.rstrip("\n").split("\n")[-1]
        reason = last.removeprefix("qxdump: ").removeprefix(shown(path) + ": ")
    return code, check_lines(err), reason


def shown(path: str) -> str:
    """A path as the inspector shows it (control characters escaped)."""
    return path.replace("\n", "\\n")


def expected_report(paths: list[str], singles: list[tuple[int, list[str], str]]) -> str:
    """The line's report, from what each module gives alone."""
    names = [shown(p) for p in paths]
    width = min(max(len(n) for n in names), WIDEST_PATH_COLUMN)
    rows, findings = [], []
    for name, (code, found, reason) in zip(names, singles):
        count = f"{len(found)} finding" + ("" if len(found) == 1 else "s")
        rows.append(f"{name:<{width}}  {VERDICTS[code]:<10}  {reason if code == 2 else count}")
        findings += [f"{name}: {f}" for f in found]
    counts = [sum(code == c for code, _, _ in singles) for c in (0, 1, 2)]
    summary = (f"{len(paths)} modules: {counts[0]} passed, {counts[1]} failed, "
               f"{counts[2]} no verdict")
    return "\n".join(rows + findings + [summary]) + "\n"


def make_scratch_line(scratch: Path) -> list[str]:
    """A line in the scratch folder, as paths relative to it: the models,
    fault fixtures, hostile copies, odd names, the same file twice (and
    under a second name), and paths that are no module."""
    models = line_models()
    paths = []
    for model in models:
        shutil.copy(model, scratch / model.name)
        paths.append(model.name)
    for name in FAULTS:
        if (FIXTURES / f"{name}.dll").exists():
            shutil.copy(FIXTURES / f"{name}.dll", scratch / f"{name}.dll")
            paths.append(f"{name}.dll")
        else:
            skip(f"{name}: not built here")
    for i, case in enumerate(HOSTILE):
        hostile.make(models[0], case, scratch / f"hostile-{i}.dll")
        paths.append(f"hostile-{i}.dll")
    for odd in ['odd "*?<|\\:.dll', "new\nline.dll", "-x.dll"]:
        shutil.copy(models[0], scratch / odd)
        paths.append(odd)
    (scratch / "alias.dll").symlink_to(models[0].name)
    (scratch / "folder").mkdir()
    os.mkfifo(scratch / "fifo.dll")
    paths += [models[0].name, "alias.dll", "folder", "absent.dll", "fifo.dll"]
    return paths


def test_line_as_alone(scratch: Path, paths: list[str]):
    """The line reports every module as --check of it alone does, in the
    order given (the slowest, hanging ones, among the first)."""
    with ThreadPoolExecutor(8) as pool:
        singles = list(pool.map(lambda p: alone(p, scratch), paths))
    code, out, err = qxdump(*TIMEOUT, "--check", "--", *paths, cwd=scratch)
    worst = max(c for c, _, _ in singles)
    ok(code == worst, f"the line exited {code}; its worst module gives {worst}")
    expected = expected_report(paths, singles)
    ok(out == expected, f"the line's report:\n{out}\nexpected, from each module alone:\n{expected}")
    ok(CHECK_FAILED not in err and "Traceback" not in err,
       f"the line's stderr holds more than its progress: {err[-400:]!r}")


def test_worst(scratch: Path):
    """The exit status is the worst module's, and every row is there."""
    models = [m.name for m in line_models()]
    cases = [(models, 0), (models + ["qxdump_fault_size_zero.dll"], 1),
             (["qxdump_fault_size_zero.dll", *models, "absent.dll"], 2),
             (["folder", "qxdump_fault_size_zero.dll"], 2)]
    with ThreadPoolExecutor(4) as pool:
        runs = list(pool.map(lambda case: qxdump("--check", *case[0], cwd=scratch), cases))
    for (paths, expected), (code, out, _) in zip(cases, runs):
        rows = out.split("\n")[:len(paths)]
        ok(code == expected and [r.split(" ")[0] for r in rows] == paths,
           f"{paths}: exit {code}, rows {rows}; expected exit {expected} and a row for each")


def no_constant(name: str):
    raise ValueError(f"{name} is no JSON value")


def test_json(scratch: Path, paths: list[str]):
    """--check --json: one valid document holding, for each module in order,
    its --json document (equal member for member) or why it has none."""
    chosen = [p for p in paths if p in {m.name for m in line_models()}] + [
        "qxdump_fault_size_zero.dll", "qxdump_fault_exit_thread.dll", "hostile-0.dll",
        "absent.dll", "folder"]

    def document(path):
        code, out, _ = qxdump(*TIMEOUT, "--json", path, cwd=scratch)
        return code, json.loads(out) if code < 2 else None

    with ThreadPoolExecutor(8) as pool:
        singles = list(pool.map(document, chosen))
    code, out, err = qxdump(*TIMEOUT, "--check", "--json", *chosen, cwd=scratch)
    try:
        line = json.loads(out, parse_constant=no_constant)
    except ValueError as error:
        ok(False, f"the line's document is no JSON ({error}): {out[:300]!r} {err[-300:]!r}")
        return
    worst = max(c for c, _ in singles)
    ok(list(line) == ["schema", "modules", "exitStatus"] and line["schema"] == "qxdump-line/1",
       f"the line's document: members {list(line)}, schema {line.get('schema')}")
    ok(code == worst and line["exitStatus"] == worst,
       f"exit {code}, document's exitStatus {line['exitStatus']}; the worst module gives {worst}")
    entries = line["modules"]
    ok([e["module"] for e in entries] == chosen, f"the entries' modules: {[e['module'] for e in entries]}")
    for path, entry, (single_code, single) in zip(chosen, entries, singles):
        ok(list(entry) == ["module", "exitStatus", "problem", "document"],
           f"{path}: the entry's members {list(entry)}")
        ok(entry["exitStatus"] == single_code, f"{path}: exitStatus {entry['exitStatus']}, alone {single_code}")
        if single_code < 2:
            ok(entry["problem"] is None and entry["document"] == single,
               f"{path}: the line's document of it differs from --json of it alone")
        else:
            ok(entry["document"] is None and isinstance(entry["problem"], str) and entry["problem"],
               f"{path}: no verdict, yet problem {entry['problem']!r}, document {entry['document'] is not None}")


def on_one_core() -> dict:
    """subprocess options that run a command on one core of this run's."""
    core = min(os.sched_getaffinity(0))
    return {"preexec_fn": lambda: os.sched_setaffinity(0, {core})}


def test_long_line(scratch: Path):
    """More modules, and longer paths, than a Windows command line holds,
    on one core: one reader at a time, and a fresh one for the 33rd."""
    folder = scratch / "long"
    for _ in range(4):
        folder = folder / ("d" * 240)
    folder.mkdir(parents=True)
    model = line_models()[0]
    paths = []
    for i in range(33):
        path = folder / f"{i:02}.dll"
        os.link(model, path)
        paths.append(str(path))
    ok(sum(len(p) + 1 for p in paths) > 32767, "the line's paths fill more than a Windows command line")
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        code = subprocess.call([QXDUMP, "--check", *paths], stdin=subprocess.DEVNULL, stdout=out,
                               stderr=err, **on_one_core())
        out.seek(0)
        err.seek(0)
        text, messages = out.read().decode(), err.read().decode()
    expected = expected_report(paths, [(0, [], "")] * len(paths))
    ok(code == 0 and text == expected, f"the long line: exit {code}, report {text[-500:]!r} {messages[-300:]!r}")
    ok("checking 33 modules, 1 at a time" in messages, f"the long line's progress: {messages[:200]!r}")


def marked(mark: str) -> list[str]:
    """The processes whose environment holds the mark: what a run left."""
    found = []
    for entry in Path("/proc").iterdir():
        try:
            if entry.name.isdigit() and mark.encode() in (entry / "environ").read_bytes():
                found.append((entry / "cmdline").read_bytes().replace(b"\0", b" ").decode(errors="replace"))
        except OSError:
            continue  # gone meanwhile, or another user's
    return found


def test_interrupted(scratch: Path):
    """An interrupted line leaves no reader, launcher or sandbox behind:
    the readers end with the line, and their workers' sandboxes with them."""
    mark = f"QX_LINE_RUN={uuid.uuid4().hex}"
    env = dict(os.environ, QX_LINE_RUN=mark.split("=", 1)[1])
    hanging = ["--timeout", "30", "--check", "qxdump_fault_getter_hang.dll",
               *[m.name for m in line_models()]]
    run = subprocess.Popen([QXDUMP, *hanging], cwd=scratch, env=env, stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
    # Interrupted once its modules are being read.
    for _ in range(600):
        if any("launch-worker" in c for c in marked(mark)) or run.poll() is not None:
            break
        time.sleep(0.05)
    os.killpg(run.pid, signal.SIGINT)
    run.wait(timeout=60)
    left = marked(mark)
    for _ in range(100):
        if not left:
            break
        time.sleep(0.1)
        left = marked(mark)
    ok(not left, f"an interrupted line left processes behind: {left}")


def main():
    with tempfile.TemporaryDirectory(prefix="qxline-") as name:
        scratch = Path(name)
        paths = make_scratch_line(scratch)
        test_line_as_alone(scratch, paths)
        test_worst(scratch)
        test_json(scratch, paths)
        test_long_line(scratch)
        test_interrupted(scratch)
    return finish("line")


if __name__ == "__main__":
    sys.exit(main())
