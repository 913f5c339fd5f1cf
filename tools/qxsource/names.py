"""Which names a model folder can take. The name becomes the module's
target and file (NAME.dll), its public header (include/name.h, on the
include path of everything its build compiles) and its resource script
(resources/NAME.rc, beside the script's fragments); a name that collides
with any of those builds nothing, or builds the wrong file, so it is
refused at import, naming what it collides with. What collides is read
from the tree and the build folder each time, not listed here: a header
or target added to the build is refused from then on."""
import os
import re
import subprocess
from pathlib import Path

from qxsource import rcscript
from qxsource import windres

TREE = Path(__file__).resolve().parent.parent.parent
IDENTIFIER = re.compile(r"[A-Za-z][A-Za-z0-9_]*", re.A)
# A name is spelt in file names (NAME.dll.a, CMakeFiles/NAME.dir/...), test
# names and messages: long enough for any model, short of any path limit.
LONGEST = 64
# Targets CMake reserves (add_library refuses them), with or without the
# generator that defines them.
RESERVED_TARGETS = ("all", "ALL_BUILD", "clean", "edit_cache", "help", "install", "INSTALL",
                    "install/local", "install/strip", "list_install_components", "package",
                    "PACKAGE", "package_source", "preinstall", "rebuild_cache", "RUN_TESTS",
                    "test", "ZERO_CHECK")
# Windows opens these as devices, in any folder and with any extension.
DEVICES = re.compile(r"(CON|PRN|AUX|NUL|COM[0-9]|LPT[0-9]|CONIN\$|CONOUT\$)", re.I)
# Loaded into every process before any module: a module of their name is
# never the file asked for.
ALWAYS_LOADED = ("ntdll", "kernelbase", "kernel32")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)
MACRO = re.compile(r"^\s*#\s*(?:define|ifndef|ifdef)\s+(\w+)", re.M)
HEADER_LITERAL = re.compile(r'"([A-Za-z0-9_]+\.h)"')
LINKED = re.compile(r"target_link_libraries\([^)]*?PRIVATE([^)]*)\)")
TARGET_CALL = re.compile(r"\b(?:add_library|add_executable|add_custom_target|qx_windows_test|"
                         r"qxdump_fixture)\(\s*([A-Za-z0-9_]+)[\s)]")
OWNERS = {"frame": "the frame's header", "include": "the family's header",
          "tests": "the tests' header"}
PHONY = re.compile(r"^build ([A-Za-z0-9_]+): phony\b", re.M)


def _read(path):
    try:
        return Path(path).read_text(errors="replace")
    except OSError:
        return ""


def _cmake(path):
    """A CMake file less its comments."""
    return re.sub(r"#.*", "", _read(path))


def _sources():
    """The files whose includes every model's build and tests compile: the
    frame, the family's headers, the family's tests and their harness."""
    globs = [("frame", "**/*.[ch]*"), ("include", "*.h"), ("tests", "*.[ch]*"),
             ("tests/harness", "*.h"), ("tests/inspector_messages", "*.cpp")]
    for folder, pattern in globs:
        yield from sorted((TREE / folder).glob(pattern))


def _cmake_files():
    yield TREE / "CMakeLists.txt"
    folders: list[str | Path] = ["cmake", "tests", "tools", "bench",
                                 *sorted(p.relative_to(TREE) for p in (TREE / "models").glob("*/expected"))]
    for folder in folders:
        yield from sorted((TREE / folder).glob("*.cmake"))
        yield from sorted((TREE / folder).glob("CMakeLists.txt"))


def tree_models():
    """The names of the tree's own model folders: each may be imported
    again under its own name (its header is its own)."""
    names = set()
    for model in sorted((TREE / "models").glob("*/model.cmake")):
        found = re.search(r"set\(QX_MODEL_NAME (\w+)\)", _read(model))
        if found:
            names.add(found.group(1))
    return names


class Headers:
    """The headers a model's public header would shadow: {file name in
    lower case: what it is}."""

    def __init__(self):
        self.found: dict[str, str] = {}
        angle = []
        for path in _sources():
            for kind, name in INCLUDE.findall(_read(path)):
                if kind == "<":
                    angle.append(name)
                elif "/" not in name:
                    self.found.setdefault(name.lower(), OWNERS[path.relative_to(TREE).parts[0]])
        for path in _cmake_files():
            # Headers a model's own expected/ folder may add (header_values.h).
            for name in HEADER_LITERAL.findall(_cmake(path)):
                self.found.setdefault(name.lower(), "the tests' header")
        for name in _system_headers(sorted(set(angle))):
            self.found.setdefault(name.lower(), "the system header")

    def shadowed(self, name):
        header = name.lower() + ".h"
        what = self.found.get(header)
        return (what, header) if what else None


def _compilers():
    """(compiler, flags, implicit include folders, language) of the build's
    C and C++ compilers, as CMake recorded them."""
    build = windres.build_folder()
    cache = _read(build / "CMakeCache.txt")
    out = []
    for lang, flag_var in (("CXX", "CMAKE_CXX_FLAGS"), ("C", "CMAKE_C_FLAGS")):
        for record in sorted((build / "CMakeFiles").glob(f"*/CMake{lang}Compiler.cmake")):
            text = _read(record)
            compiler = re.search(rf'set\(CMAKE_{lang}_COMPILER "([^"]+)"\)', text)
            dirs = re.search(rf'set\(CMAKE_{lang}_IMPLICIT_INCLUDE_DIRECTORIES "([^"]*)"\)', text)
            if not compiler or not dirs:
                continue
            flags = re.search(rf"^{flag_var}:STRING=(.*)$", cache, re.M)
            target = re.search(rf"^CMAKE_{lang}_COMPILER_TARGET:\w+=(.+)$", cache, re.M)
            extra = flags.group(1).split() if flags else []
            if target:
                extra.append(f"--target={target.group(1)}")
            out.append((compiler.group(1), extra, [d for d in dirs.group(1).split(";") if d],
                        "c++" if lang == "CXX" else "c"))
            break
    return out


def _system_headers(included):
    """The file names of every header at the top of a system include folder
    that the tree's system includes pull in, as the build's compilers
    resolve them (a C header as C too); without a compiler, the names
    included."""
    names = {name for name in included if "/" not in name}
    runs = []
    for compiler, flags, dirs, lang in _compilers():
        wanted = included if lang == "c++" else [h for h in included if h.endswith(".h")]
        stub = "".join(f"#include <{h}>\n" for h in wanted)
        standard = ["-std=c++20"] if lang == "c++" else []
        try:
            runs.append((subprocess.Popen(
                [compiler, *flags, *standard, "-M", "-MG", "-x", lang, "-"],
                stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                text=True, errors="replace"), stub, dirs))
        except OSError:
            continue
    for process, stub, dirs in runs:
        try:
            out, _ = process.communicate(stub, timeout=60)
        except subprocess.TimeoutExpired:
            process.kill()
            process.communicate()
            continue
        if process.returncode != 0:
            continue
        # The compiler names a header by its real path (Debian links the
        # MinGW headers into the folder searched): a header is at the top of
        # a folder when that folder's entry of its name is the same file.
        for path in out.replace("\\\n", " ").split()[1:]:
            name = os.path.basename(path)
            for root in dirs:
                try:
                    if os.path.samefile(os.path.join(root, name), path):
                        names.add(name)
                        break
                except OSError:
                    continue
    return names


def build_targets():
    """Every plain target name of the build: those its CMake files spell
    out, each family test program, and, where the build folder is
    configured, every target it defines."""
    targets = set(RESERVED_TARGETS)
    for path in _cmake_files():
        targets.update(TARGET_CALL.findall(_cmake(path)))
    models = sorted((TREE / "models").glob("*/expected"))
    for folder in (TREE / "tests", *models):
        targets.update(p.stem for p in folder.glob("test_*.cpp"))
        targets.update(p.stem for p in folder.glob("test_*.c"))
    build = windres.build_folder()
    for ninja in (build / "build.ninja", build / "art" / "build.ninja"):
        targets.update(PHONY.findall(_read(ninja)))
    return targets - tree_models()


def linked_dlls():
    """The system DLLs the test programs and the inspector link or always
    have: a module of such a name is never loaded, the system's is."""
    dlls = set(ALWAYS_LOADED)
    for path in _cmake_files():
        for libraries in LINKED.findall(_cmake(path)):
            dlls.update(w.lower() for w in libraries.split() if re.fullmatch(r"[a-z0-9_]+", w))
    return dlls


def macros():
    """Every macro the frame, the family's headers and tests define or test."""
    found = set()
    for path in _sources():
        found.update(MACRO.findall(_read(path)))
    return found


def refusal(name, given):
    """Why `name` cannot name a model folder, or None. `given`: how the
    message names where the name came from."""
    if not IDENTIFIER.fullmatch(name):
        return f"{given}: a model's name takes letters, digits and _ (a letter first)"
    if len(name) > LONGEST:
        return f"{given}: a model's name has at most {LONGEST} characters, not {len(name)}"
    if "__" in name + "_H":
        return (f"{given}: a name holding __ or ending in _ (as its header guard {name.upper()}_H "
                "would) is reserved to the compiler in C++")
    if name.upper() == "QX_FAMILY":
        return f"{given}: include/qx_family.h is the family's header"
    if name in ("QX", "QX_MODEL", "QX_MODELS"):
        return (f"{given}: the header's names {name}_STATUS_INFO_SIZE, {name}_EXPORTS, ... "
                "are the family's own")
    if name in tree_models():
        return None
    if DEVICES.fullmatch(name):
        return f"{given}: {name} is a device name on Windows: {name}.dll cannot be opened"
    for fragment, _ in rcscript.FRAGMENTS:
        if f"{name}.rc".lower() == fragment:
            return (f"{given}: its script resources/{name}.rc would be the fragment {fragment}, "
                    "which the script includes")
    if name in build_targets():
        return f"{given}: {name} is a build target"
    if name.lower() in linked_dlls():
        return (f"{given}: {name.lower()}.dll is a system DLL the tests load: Windows would hand "
                f"that one over for {name}.dll")
    shadow = Headers().shadowed(name)
    if shadow:
        what, header = shadow
        return f"{given}: the name {name} would shadow {what} {header}"
    guard = name.upper() + "_H"
    if guard in macros():
        return f"{given}: its header's guard {guard} is a macro of the frame or the tests"
    return None
