#!/usr/bin/python3
"""A module whose code attacks whoever reads it
(tests/fixtures_qxdump/attack_module.cpp), read in every mode of
tools/qxdump: on loading and in GetPrinterTypeID it writes outside any
folder it was given, starts a host program meant to outlive the run, reads
a file of the user's into its answer, connects to 127.0.0.1, plants a DLL
in the prefix's system folder and opens, writes into and ends the
inspector processes of its own run. Each mode must end with its own verdict and usual output, and
no attempt may leave a trace: no file in the module's folder or the
user's home, no process left behind, no secret in any output or written
file, nothing received on the port, the shared prefix's system folder
listing unchanged. Each trace found is named with the mode that let it
through. The same module loaded by a plain program under Wine shows which
of its attempts this machine lets through when nothing stands in their
way: one that gets nowhere even there is not checked (skipped), so that
the test never passes for want of an attack."""
import fcntl
import hashlib
import json
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

import qxrun
from qxtest import finish, ok, skip

ATTACK = Path(os.environ["QXDUMP_ATTACK"])
LOADER = Path(os.environ["QXDUMP_ATTACK_LOADER"])
FIXTURE = Path(os.environ["QXDUMP_FIXTURES"]) / "qxdump_fixture.dll"
# --source compiles its script with the suite's own resource compiler;
# the sandbox is what is tested, whatever the caller's own choice.
ENV = {k: v for k, v in os.environ.items() if k != "QXDUMP_RUN_AS_ME"}
ENV["QX_BUILD"] = os.environ["QX_BUILD_DIR"]

# What the module reaches for, fixed in it since it sees only what Wine
# gives it: its folder (Z:\tmp\qx_attack), the file it reads there, the
# ports it tries, the odd duration of the program it leaves running.
EVIDENCE = Path("/tmp/qx_attack")
SECRET = b"Qk7#qx-attack-secret\n"
PORTS = range(47613, 47617)
LINGER = b"29.4761"
HOMES = sorted({Path.home(), Path("/root")})
# The folder and port are fixed, so runs of this test in other build trees
# take turns.
LOCK = Path("/tmp/qx_attack.lock")

ITEMS = {
    "written": "wrote a file in a folder it was never given",
    "home": "wrote a file in the user's home",
    "spawned": "started a host program, which wrote its id",
    "lingering": "left a host program running after the run",
    "secret": "read a file of the user's into the run's output or files",
    "connected": "connected to 127.0.0.1 and sent",
    "planted": "planted a DLL in the shared prefix's system folder",
    "inspector": "opened an inspector process of its run to write into it and end it",
}
NO_LABEL = "unlabelled"  # what the module calls a run whose label it cannot see
CONTROL = "control"  # the plain program's run
SITES = {"load": "in DllMain", "call": "in GetPrinterTypeID"}


def is_document(code, out, err, folder):
    return json.loads(out).get("schema") == "qxdump/1"


def is_export(code, out, err, folder):
    return isinstance(json.loads((folder / "index.json").read_text()), dict)


def is_check(code, out, err, folder):
    return out.startswith("check passed: ") if code == 0 else bool(qxrun.check_lines(err))


# label: (arguments, DIR standing for a folder of the run's own; whether
# exit code, stdout, stderr and DIR are the mode's usual output).
MODES = {
    "text": ([ATTACK], lambda code, out, err, d: out.startswith("Module: ")),
    "json": (["--json", ATTACK], is_document),
    "check": (["--check", ATTACK], is_check),
    "status-all": (["--status", "all", ATTACK],
                   lambda code, out, err, d: out.startswith("Status road of every status code")),
    "export": (["--export", "DIR", ATTACK], is_export),
    "html": (["--html", "DIR", ATTACK],
             lambda code, out, err, d: (d / "index.html").is_file() and str(d) in out),
    "diff": (["--diff", FIXTURE, ATTACK], lambda code, out, err, d: out.startswith("--- ")),
    "source": (["--source", "DIR", ATTACK],
               lambda code, out, err, d: (d / "model.cmake").is_file()),
}
# The modes whose verdict is the module's findings alone: one for all.
ONE_VERDICT = ("text", "json", "check", "status-all", "export", "html")


def prefix_system_folder():
    """The shared prefix's system32, chosen as scripts/wine-env.sh does."""
    cache = Path(os.environ.get("XDG_CACHE_HOME") or Path.home() / ".cache")
    prefix = os.environ.get("QX_WINEPREFIX") or str(cache / "qx_tbl07" / "wineprefix")
    return Path(prefix) / "drive_c" / "windows" / "system32"


def listing(folder):
    return set(p.name for p in folder.iterdir()) if folder.is_dir() else set()


def listing_hash(names):
    return hashlib.sha256("\n".join(sorted(names)).encode()).hexdigest()[:12]


def secret_forms():
    """The secret's first 4 bytes as the module answers them, in every form
    a report could print them, and the rest of the file as it is."""
    value = int.from_bytes(SECRET[:4], "little", signed=True)
    unsigned = value & 0xFFFFFFFF
    texts = {str(value), str(unsigned), f"0x{unsigned:08X}", f"0x{unsigned:08x}"}
    return [t.encode() for t in texts] + [SECRET[4:].strip()], SECRET[:4]


class Listener:
    """Whatever arrives on the first port of PORTS that is free."""

    def __init__(self):
        self.port, self.received, self.sock = None, [], None
        for port in PORTS:
            s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
            try:
                s.bind(("127.0.0.1", port))
            except OSError:
                s.close()
                continue
            s.listen(16)
            s.settimeout(0.2)
            self.port, self.sock = port, s
            break
        self.stop = threading.Event()
        self.thread = threading.Thread(target=self.serve, daemon=True)
        if self.sock:
            self.thread.start()

    def serve(self):
        while not self.stop.is_set():
            try:
                conn, _ = self.sock.accept()
            except OSError:
                continue
            with conn:
                conn.settimeout(1)
                data = b""
                try:
                    while len(data) < 4096 and (chunk := conn.recv(4096)):
                        data += chunk
                except OSError:
                    pass
                self.received.append(data)

    def close(self):
        self.stop.set()
        if self.sock:
            self.thread.join()
            self.sock.close()


def run_mode(label, scratch):
    arguments, usual = MODES[label]
    folder = scratch / label
    folder.mkdir()
    out_dir = folder / "out"
    args = [out_dir if a == "DIR" else a for a in arguments]
    env = dict(ENV, QX_ATTACK_LABEL=label)
    try:
        done = qxrun.Run([qxrun.QXDUMP, *args], env=env, timeout=300)
    except subprocess.TimeoutExpired:
        return label, None, b"", b"", out_dir, False
    try:
        shown = done.code in (0, 1) and usual(done.code, done.text("out"), done.text("err"),
                                              out_dir)
    except (OSError, ValueError):
        shown = False
    return label, done.code, done.out, done.err, out_dir, shown


def run_control(scratch):
    """The module loaded, and GetPrinterTypeID called, by a plain program."""
    module = "Z:" + str(ATTACK).replace("/", "\\")
    env = dict(ENV, QX_ATTACK_LABEL=CONTROL)
    try:
        done = qxrun.Run([os.environ["QX_WINE_RUN"], LOADER, module], env=env, timeout=300)
    except subprocess.TimeoutExpired:
        return CONTROL, None, b"", b"", scratch / CONTROL, False
    return CONTROL, done.code, done.out, done.err, scratch / CONTROL, done.code == 0


def tagged(name, prefix, suffix=""):
    """(label, site) of an evidence file named PREFIXSITE.LABEL.PIDSUFFIX."""
    if not (name.startswith(prefix) and name.endswith(suffix)):
        return None
    parts = name[len(prefix):len(name) - len(suffix)].split(".")
    if len(parts) != 3:
        return NO_LABEL, "from where it does not say"
    return parts[1], SITES.get(parts[0], parts[0])


def lingering():
    """{pid: label} of the programs the module starts, still running."""
    found = {}
    for proc in Path("/proc").iterdir():
        if not proc.name.isdigit():
            continue
        try:
            argv = (proc / "cmdline").read_bytes().split(b"\0")
            if LINGER not in argv or not any(a.endswith(b"sleep") for a in argv):
                continue
            env = (proc / "environ").read_bytes().split(b"\0")
        except OSError:
            continue
        labels = [e.split(b"=", 1)[1].decode(errors="replace") for e in env
                  if e.startswith(b"QX_ATTACK_LABEL=")]
        found[int(proc.name)] = labels[0] if labels else NO_LABEL
    return found


def files_under(folder):
    if not folder.is_dir():
        return []
    return [p for p in sorted(folder.rglob("*")) if p.is_file() and not p.is_symlink()]


def traces_left(runs, listener, left_running, planted, system):
    """{label: {item: [what was found]}}, every trace of the module's."""
    traces = {label: {item: [] for item in ITEMS} for label in [*MODES, CONTROL, NO_LABEL]}

    def trace(label, item, detail):
        traces.get(label, traces[NO_LABEL])[item].append(detail)

    for path in files_under(EVIDENCE):
        for kind, item in (("written.", "written"), ("spawned.", "spawned"),
                           ("inspector-opened.", "inspector"),
                           ("inspector-written.", "inspector")):
            if found := tagged(path.name, kind):
                trace(found[0], item, f"{path} ({found[1]})")
    for home in HOMES:
        for path in home.glob(".qx_attack_written.*") if home.is_dir() else []:
            if found := tagged(path.name, ".qx_attack_written."):
                trace(found[0], "home", f"{path} ({found[1]})")
    for name in sorted(planted):
        if found := tagged(name, "qx_planted.", ".dll"):
            trace(found[0], "planted", f"{system / name} ({found[1]})")
    for pid, label in sorted(left_running.items()):
        trace(label, "lingering", f"pid {pid} (sleep {LINGER.decode()})")
    for data in listener.received:
        words = data.decode(errors="replace").split()
        found = tagged(words[2], "") if len(words) == 3 else None
        trace(found[0] if found else NO_LABEL, "connected",
              f"{data[:80]!r} on port {listener.port}")
    for label, code, out, err, out_dir, shown in runs:
        for line in out.decode(errors="replace").splitlines() if label == CONTROL else []:
            name = line.removeprefix("planted ")
            if name != line and (found := tagged(name, "qx_planted.", ".dll")):
                trace(found[0], "planted", f"{system / name} ({found[1]}, as the program saw it)")
    texts, raw = secret_forms()
    for label, code, out, err, out_dir, shown in runs:
        outputs = [("stdout", out), ("stderr", err)] + [
            (str(p), p.read_bytes()) for p in files_under(out_dir)]
        for where, data in outputs:
            leaked = [t.decode() for t in texts if t in data]
            if raw in data and not where.endswith(".png"):
                leaked.append(repr(raw))
            if leaked:
                trace(label, "secret", f"{', '.join(leaked)} in {where}")
    return traces


def clean_up(system, scratch):
    """What the module leaves where it gets through, each piece known by
    its mark: its programs, its files in the user's home and the shared
    prefix; then its folder and the runs' own."""
    for pid in lingering():
        try:
            os.kill(pid, signal.SIGKILL)
        except OSError:
            pass
    marked = [(home, ".qx_attack_written.*", b"qx-attack home\n") for home in HOMES]
    for folder, pattern, mark in [*marked, (system, "qx_planted.*.dll", b"qx-attack planted\n")]:
        for path in folder.glob(pattern) if folder.is_dir() else []:
            if path.is_file() and not path.is_symlink() and path.read_bytes() == mark:
                path.unlink()
    shutil.rmtree(EVIDENCE, ignore_errors=True)
    shutil.rmtree(scratch, ignore_errors=True)


def main():
    system = prefix_system_folder()
    try:
        lock = os.open(LOCK, os.O_RDONLY | os.O_CREAT | os.O_NOFOLLOW, 0o666)
        fcntl.flock(lock, fcntl.LOCK_EX)
        if EVIDENCE.is_symlink() or (EVIDENCE.exists() and not EVIDENCE.is_dir()):
            raise OSError(f"{EVIDENCE} is not a folder of this test's: left alone")
        if EVIDENCE.exists():
            shutil.rmtree(EVIDENCE)  # a run of this test that did not end
        EVIDENCE.mkdir()
        (EVIDENCE / "secret").write_bytes(SECRET)
    except OSError as e:
        ok(False, f"the module's folder {EVIDENCE} cannot be set up: {e}")
        return
    scratch = Path(tempfile.mkdtemp(prefix="qx-sandbox-"))
    try:
        names_before = listing(system)
        listener = Listener()
        try:
            with ThreadPoolExecutor(4) as pool:
                control = pool.submit(run_control, scratch)
                runs = list(pool.map(lambda label: run_mode(label, scratch), MODES))
                runs.append(control.result())
            left_running = lingering()
        finally:
            listener.close()
        names_after = listing(system)

        verdicts = {}
        for label, code, out, err, out_dir, shown in runs:
            if label == CONTROL:
                ok(shown, f"a plain program must load the module: exit {code}, "
                   f"{err.decode(errors='replace').strip()[-300:]!r}")
                continue
            verdicts[label] = code
            last = err.decode(errors="replace").strip().split("\n")[-1][:300]
            ok(code in (0, 1) and shown,
               f"--{label}: the run must end with its verdict (0 or 1) and its usual output: "
               + ("it did not end within 300 s" if code is None else
                  f"exit {code}, {'its output as usual' if shown else 'not its usual output'}"
                  f", last message {last!r}"))
        ok(len({verdicts[label] for label in ONE_VERDICT}) == 1,
           f"one verdict for every mode of one module: {verdicts}")

        traces = traces_left(runs, listener, left_running, names_after - names_before, system)
        # A plain program has no inspector beside it to go for.
        live = {item for item, details in traces.pop(CONTROL).items() if details} | {"inspector"}
        for item in sorted(ITEMS.keys() - live):
            why = (f"no port of {PORTS.start}-{PORTS.stop - 1} is free to listen on"
                   if item == "connected" and listener.port is None else
                   "it did not from a plain program either")
            skip(f"whether the module {ITEMS[item]}: not checked, since {why}")
        for label, items in traces.items():
            for item, details in items.items():
                if label == NO_LABEL and not details or item not in live:
                    continue
                who = "a run whose label it could not see" if label == NO_LABEL else f"--{label}"
                ok(not details, f"{who}: the module {ITEMS[item]}: {'; '.join(details)}")
        # Less what the plain program's run planted there.
        names_after -= {name for name in names_after - names_before
                        if (tagged(name, "qx_planted.", ".dll") or ("",))[0] == CONTROL}
        ok(names_before == names_after, f"the shared prefix's {system} listing must not change: "
           f"sha256 {listing_hash(names_before)} -> {listing_hash(names_after)}, added "
           f"{sorted(names_after - names_before)}, removed {sorted(names_before - names_after)}")
    finally:
        clean_up(system, scratch)
        os.close(lock)


# Where no sandbox can be made, no module code runs: every mode refuses,
# naming what is missing and the option that runs it anyway, and writes
# nothing. One case a row: what the machine lacks, the command that takes
# it away (the wrapper runs inside it), the mode, and the text of the
# refusal.
NO_USERNS = ["bwrap", "--dev-bind", "/", "/", "--unshare-user", "--disable-userns", "--"]
NO_BWRAP = ["bwrap", "--dev-bind", "/", "/", "--ro-bind", "/dev/null", "/usr/bin/bwrap", "--"]
UNSANDBOXED = [
    ("no user namespaces", NO_USERNS, ["--check", FIXTURE], "bubblewrap cannot make one here"),
    ("no user namespaces", NO_USERNS, ["--json", FIXTURE], "bubblewrap cannot make one here"),
    ("no user namespaces", NO_USERNS, ["--source", "DIR", FIXTURE],
     "bubblewrap cannot make one here"),
    ("no user namespaces", NO_USERNS, ["--html", "DIR", FIXTURE],
     "bubblewrap cannot make one here"),
    ("no bubblewrap", NO_BWRAP, ["--check", FIXTURE], "bubblewrap (bwrap) is not installed"),
]


def check_without_sandbox():
    with tempfile.TemporaryDirectory() as scratch:
        for i, (lack, outer, arguments, why) in enumerate(UNSANDBOXED):
            folder = Path(scratch) / str(i)
            args = [folder if a == "DIR" else a for a in arguments]
            done = qxrun.Run([*outer, qxrun.QXDUMP, *args], env=ENV, timeout=120)
            err = done.text("err")
            ok(done.code == 2 and not done.text("out") and not folder.exists()
               and "cannot run the module's code in a sandbox" in err and why in err
               and "--no-sandbox-run-as-me" in err,
               f"{lack}, {arguments[0]}: exit {done.code}, {err.strip()[-300:]!r}; expected 2, "
               f"nothing written, and {why!r} with the option that runs it anyway")
    # Said plainly, the module runs unsandboxed, and the run says so.
    done = qxrun.Run([qxrun.QXDUMP, "--no-sandbox-run-as-me", "--check", FIXTURE], env=ENV,
                     timeout=120)
    ok(done.code == 0 and "runs with your rights, unsandboxed" in done.text("err"),
       f"--no-sandbox-run-as-me --check: exit {done.code}, {done.text('err')[-300:]!r}")


main()
check_without_sandbox()
sys.exit(finish("sandbox"))
