"""A clone of the working tree for tests that run make for real: the files
git tracks, as they are now (edits not yet committed included), committed
afresh in a repository of their own, so that `git status` there shows what
a command changed. None when the sources are no git checkout."""
import os
import shutil
import subprocess
from pathlib import Path

GIT = ["git", "-c", "user.name=qx", "-c", "user.email=qx@localhost", "-c", "commit.gpgsign=false"]
# make test passes its own flags and variables (BUILD=..., MODEL=...) down
# through the environment; a make that a test runs must see only its own.
MAKE_ENV = {k: v for k, v in os.environ.items()
            if k not in ("MAKEFLAGS", "MFLAGS", "MAKELEVEL", "MAKEOVERRIDES", "BUILD", "TOOLCHAIN", "MODEL")}


def scratch_clone(source: Path, where: Path):
    try:
        listed = subprocess.run(["git", "-C", str(source), "ls-files", "-z"], capture_output=True)
    except FileNotFoundError:  # no git on this machine
        return None
    if listed.returncode != 0 or not listed.stdout:  # no checkout, or one that tracks nothing here
        return None
    where.mkdir(parents=True)
    for name in filter(None, listed.stdout.decode().split("\0")):
        origin = source / name
        if origin.is_file():
            (where / name).parent.mkdir(parents=True, exist_ok=True)
            shutil.copy2(origin, where / name)
    for command in (["init", "-q"], ["add", "-A"], ["commit", "-q", "-m", "scratch"]):
        subprocess.run([*GIT, *command], cwd=where, check=True, capture_output=True)
    return where


def status(clone: Path) -> str:
    """git status of the clone, untracked and deleted files included."""
    return subprocess.run(["git", "status", "--porcelain", "--untracked-files=all"], cwd=clone,
                          capture_output=True, text=True).stdout


def run_to_end(command, timeout, **kwargs):
    """subprocess.run, except that on Ctrl-C (which the command's process
    group gets too) it waits for the command to end before the scratch
    folder it builds in is removed."""
    with subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                          **kwargs) as process:
        try:
            output, _ = process.communicate(timeout=timeout)
        except KeyboardInterrupt:
            try:
                process.wait(timeout=60)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
            raise
        except subprocess.TimeoutExpired:
            process.kill()
            output, _ = process.communicate()
            return -1, output + f"\n(killed after {timeout} s)"
    return process.returncode, output
