"""The resource compiler the build uses, run on a script the importer wrote,
so that what it writes as source is known to give the module's bytes back."""
import glob
import os
import re
import shlex
import shutil
import subprocess
from pathlib import Path

from qxsource import resfile

TOOLS = Path(__file__).resolve().parent.parent
FALLBACK = "i686-w64-mingw32-windres"


class Missing(Exception):
    pass


def build_folder():
    """The build folder the inspector is taken from (as tools/qxdump does)."""
    return Path(os.environ.get("QX_BUILD") or TOOLS.parent / "build")


def compiler():
    """CMake's record of the build's resource compiler, else MinGW's windres."""
    for cache in sorted(glob.glob(str(build_folder() / "CMakeFiles" / "*" /
                                      "CMakeRCCompiler.cmake"))):
        text = Path(cache).read_text(errors="replace")
        found = re.search(r'set\(CMAKE_RC_COMPILER "([^"]+)"\)', text)
        if found:
            return found.group(1)
    if shutil.which(FALLBACK):
        return FALLBACK
    raise Missing(f"no resource compiler: {FALLBACK} is not installed "
                  "(scripts/install-deps installs it)")


def flags():
    """The build's own flags for it (llvm-windres needs its target named)."""
    cache = build_folder() / "CMakeCache.txt"
    if cache.is_file():
        found = re.search(r"^CMAKE_RC_FLAGS:STRING=(.*)$", cache.read_text(errors="replace"),
                          re.M)
        if found:
            return shlex.split(found.group(1))
    return []


def compile_script(script, folder):
    """{(type, name, language): bytes} of `script` (a file in `folder`, whose
    files it names relative to it), compiled with the build's flags; or the
    compiler's complaint as a string. Every path is relative to the folder:
    GNU windres hands them to its preprocessor through a shell."""
    out = "compiled.res"
    program = compiler()
    try:
        run = subprocess.run([program, *flags(), "-c", "65001", "-I", ".", "-i",
                              Path(script).name, "-O", "res", "-o", out],
                             cwd=folder, capture_output=True, text=True, errors="replace")
    except OSError as e:
        raise Missing(f"the resource compiler {program} cannot run ({e.strerror})") from None
    compiled = Path(folder) / out
    if run.returncode != 0 or not compiled.is_file():
        return (run.stderr or run.stdout).strip() or f"exit status {run.returncode}"
    try:
        return resfile.read(compiled.read_bytes())
    except resfile.Malformed as e:
        return f"its output cannot be read: {e}"
