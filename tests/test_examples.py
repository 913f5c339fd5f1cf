#!/usr/bin/python3
"""The examples of README.md and tools/README.md, run. A fenced block
marked by a comment `<!-- example -->` just above it is a transcript:
each `$ ` line a command, the lines after it its output (stdout and stderr
as written), run in a scratch folder that shows the build as `build/`
(the module, art/ and the other models' modules) beside the checkout's `tools/` and `scripts/`, and a
`models/` that holds the checkout's model folders by name (each as its
model.cmake alone: an example that makes a model folder of a name the tree
has is refused as in the checkout). The comment may say, `; ` between:

  given PATH: NAME   PATH holds NAME of GIVENS (below) when the commands run
  excerpt: TEXT      of each output holding a line that starts with TEXT,
                     only that line's paragraph, `...` for the lines left out
  stdout only        the commands' standard output alone (their progress
                     lines on stderr say how many cores the machine has)
  make: the module alone
                     `make MODEL=DIR BUILD=DIR` configures and builds the
                     model's module alone, not the whole tree, and shows
                     the line make ends with, the summary's first, as
                     `...`, that line, `...`

The scratch folder is shown as `...`. File sizes and SHA-256 digests in
the form the tools print them (`N bytes, sha256 HEX`), and places in a
module's code (`module + 0xHEX`), are the build's own (another toolchain
gives others): they are compared by that form only.
Every block that holds a `$ ` line is marked. A block that differs from its
run is shown as a unified diff; `make examples` (this program with
--write) writes every block from its run, into those two files only."""
import difflib
import os
import re
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

from model_build import cache_value
from qxrun import fixture_modules, run
from qxtest import finish, ok
from qxview.terminal import shown
from rebuilds import TIME_DATE_STAMP, Rebuild

SOURCE = Path(os.environ["QX_SOURCE_DIR"])
BUILD = Path(os.environ["QX_BUILD_DIR"])
DOCUMENTS = ("README.md", "tools/README.md")
MARK = re.compile(r"^<!-- example(?:: (.*))? -->$")
FENCE = "```"
PROMPT = "$ "
ELIDED = "..."
FILE_FACTS = re.compile(r"\b\d+ bytes, sha256 [0-9a-f]{64}\b")
CODE_PLACE = re.compile(r"\bmodule \+ 0x[0-9A-F]{8}\b")
MAKE = re.compile(r"make MODEL=(\S+) BUILD=(\S+)")
SECONDS = 120


def patched(*edits):
    """A copy of the built module with each edit made (a Rebuild method's
    name and arguments)."""
    def make(module, path):
        copy = Rebuild(module)
        for name, *args in edits:
            getattr(copy, name)(*args)
        copy.save(path)
    return make


def fixture(name):
    """A copy of one of the inspector's fixture modules."""
    return lambda module, path: path.write_bytes(fixture_modules()[name].read_bytes())


def export_folder_taken(module, path):
    """A folder holding two names an export of the module writes: a
    dangling link bitmap-510.png and a file index.json."""
    path.mkdir()
    (path / "bitmap-510.png").symlink_to("elsewhere.png")
    (path / "index.json").write_text("")


COMPANY = ("version_string", "CompanyName", "Qellan Imaging Works", "Qellan Imaging Werks")
PICTURE_589 = ("printer_table_field", 2, 1, 589)
PIXEL = ("bitmap_pixel", 510, 5, 7)
GIVENS = {
    "a table field, a pixel, a version string": patched(PICTURE_589, PIXEL, COMPANY),
    "an export name, a table field, a pixel, a colour no pixel uses, a version string":
        patched(("export_name", "GetInkGrayOut", "GetInkGrayOff"), PICTURE_589, PIXEL,
                ("bitmap_unused_colour", 589), COMPANY),
    "a time stamp and a code byte no call reaches":
        patched(("header_field", TIME_DATE_STAMP, 0x5F5E1000), ("code_padding",)),
    "a folder holding two names the export writes": export_folder_taken,
    "the inspector's fixture module with a broken status road": fixture("qxdump_fault_status_road"),
    "the inspector's fixture module whose DllMain faults": fixture("qxdump_fault_dllmain_crash"),
}


class Example:
    """A marked block: where it is, what its comment says, its commands with
    their shown output."""

    def __init__(self, document, start, directives, block):
        self.where = f"{document}:{start + 1}"
        self.document, self.start, self.block = document, start, block
        self.givens, self.excerpt, self.problems = [], None, []
        self.make_module_alone = self.stdout_only = False
        for directive in filter(None, (d.strip() for d in (directives or "").split(";"))):
            given = re.fullmatch(r"given (\S+): (.+)", directive)
            if given:
                self.givens.append((given.group(1), given.group(2)))
                if given.group(2) not in GIVENS:
                    self.problems.append(f"{self.where}: nothing given is named {given.group(2)!r}")
            elif directive.startswith("excerpt: "):
                self.excerpt = directive.removeprefix("excerpt: ")
            elif directive == "make: the module alone":
                self.make_module_alone = True
            elif directive == "stdout only":
                self.stdout_only = True
            else:
                self.problems.append(f"{self.where}: no such directive: {directive!r}")
        self.commands = [line[len(PROMPT):] for line in block if line.startswith(PROMPT)]
        if not block or not block[0].startswith(PROMPT):
            self.problems.append(f"{self.where}: a marked block begins with a `{PROMPT}` line")


def examples(document, text):
    """The marked blocks of a document, and where it has a mark with no
    block under it or a block holding a command with no mark above it."""
    lines = text.split("\n")
    found, faults, i = [], [], 0
    while i < len(lines):
        if MARK.match(lines[i]) and not (i + 1 < len(lines) and lines[i + 1].startswith(FENCE)):
            faults.append(f"{document}:{i + 1}: an example mark with no block under it")
        if lines[i].startswith(FENCE):
            end = next((j for j in range(i + 1, len(lines)) if lines[j] == FENCE), len(lines))
            above = MARK.match(lines[i - 1]) if i > 0 else None
            block = lines[i + 1:end]
            if above:
                found.append(Example(document, i + 1, above.group(1), block))
            elif any(line.startswith(PROMPT) for line in block):
                faults.append(f"{document}:{i + 2}: a block with a command is not marked as an example")
            i = end
        i += 1
    return found, faults


def module_alone(model, build, folder):
    """What `make MODEL=model BUILD=build` ends with, the summary's first
    line, from a build of the model's module alone; else why not."""
    model_dir, build_dir = folder / model, folder / build
    declared = model_dir / "model.cmake"
    name = re.search(r"set\(QX_MODEL_NAME (\w+)\)", declared.read_text()) if declared.is_file() else None
    if not name:
        return f"{model}: no model.cmake naming a model"
    steps = [["cmake", "-S", SOURCE, "-B", build_dir, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
              f"-DCMAKE_TOOLCHAIN_FILE={cache_value('CMAKE_TOOLCHAIN_FILE')}",
              f"-DQX_ART={cache_value('QX_ART')}", f"-DQX_MODEL={model_dir}"],
             ["cmake", "--build", build_dir, "--target", name.group(1)],
             [sys.executable, SOURCE / "scripts" / "summary.py", build_dir / f"{name.group(1)}.dll"]]
    for step in steps:
        try:
            code, out, _ = run(*step, cwd=folder, merge=True, errors="replace", timeout=SECONDS)
        except subprocess.TimeoutExpired:
            return f"{step[0]}: no end after {SECONDS} s"
        if code != 0:
            return out
    return "\n".join([ELIDED, out.split("\n")[0], ELIDED])


def paragraph(lines, start):
    """The paragraph of lines that begins with the first line starting
    with start, `...` for what comes before and after."""
    first = next(i for i, line in enumerate(lines) if line.startswith(start))
    end = next((i for i in range(first, len(lines)) if not lines[i]), len(lines))
    return [ELIDED] * (first > 0) + lines[first:end] + [ELIDED] * (end < len(lines))


def ran(example, module, folder):
    """The block as the run of its commands gives it, in folder, or the
    reason it could not run."""
    (folder / "build").mkdir(parents=True)
    (folder / "build" / module.name).symlink_to(module)
    (folder / "build" / "art").symlink_to(Path(os.environ["QX_ART"]).parent)
    if (BUILD / "models").is_dir():
        (folder / "build" / "models").symlink_to(BUILD / "models")
    for tree in ("tools", "scripts"):
        (folder / tree).symlink_to(SOURCE / tree)
    (folder / "models").mkdir()
    for model in sorted((SOURCE / "models").glob("*/model.cmake")):
        (folder / "models" / model.parent.name).mkdir()
        (folder / "models" / model.parent.name / "model.cmake").write_bytes(model.read_bytes())
    shown_as = {}
    for path, name in example.givens:
        at = folder / path.lstrip("/")
        at.parent.mkdir(parents=True, exist_ok=True)
        try:
            GIVENS[name](module, at)
        except Exception as error:  # a patch that does not fit this module, or the harness
            return None, f"given {path}: {name}: {type(error).__name__}: {error}"
        if path.startswith("/"):
            shown_as[path] = str(at)
    env = dict(os.environ, QX_BUILD=str(BUILD))
    block, excerpted = [], False
    for command in example.commands:
        runs_as = command
        for path, at in shown_as.items():
            runs_as = runs_as.replace(path, at)
        make = MAKE.fullmatch(command) if example.make_module_alone else None
        if make:
            out = module_alone(make.group(1), make.group(2), folder)
        else:
            try:
                _, out, _ = run("/bin/sh", "-c", runs_as, cwd=folder, env=env,
                                merge=not example.stdout_only, errors="replace", timeout=SECONDS)
            except subprocess.TimeoutExpired:
                return None, f"{command}: no end after {SECONDS} s"
        for path, at in shown_as.items():
            out = out.replace(at, path)
        lines = out.replace(str(folder), ELIDED).removesuffix("\n").split("\n") if out else []
        if example.excerpt is not None and any(line.startswith(example.excerpt) for line in lines):
            lines, excerpted = paragraph(lines, example.excerpt), True
        block += [PROMPT + command, *lines]
    if example.excerpt is not None and not excerpted:
        return None, f"no output has a line starting with {example.excerpt!r}"
    return block, None


def compared(lines):
    return [CODE_PLACE.sub("module + 0xHEX", FILE_FACTS.sub("N bytes, sha256 HEX", line))
            for line in lines]


def write(document, text, blocks):
    """The document with each marked block's lines replaced, last first so
    that the line numbers above stay right."""
    lines = text.split("\n")
    for example, block in sorted(blocks, key=lambda b: -b[0].start):
        lines[example.start:example.start + len(example.block)] = block
    return "\n".join(lines)


def main():
    writing = "--write" in sys.argv[1:]
    module = Path(next(a for a in sys.argv[1:] if a != "--write")).resolve()
    texts = {d: (SOURCE / d).read_text(encoding="utf-8") for d in DOCUMENTS}
    found = []
    for document, text in texts.items():
        marked, faults = examples(document, text)
        found += marked
        for fault in faults:
            ok(False, fault)
    for example in found:
        for problem in example.problems:
            ok(False, problem)
    runnable = [e for e in found if not e.problems]
    if not ok(any(f"build/{module.name}" in c for e in runnable for c in e.commands),
              f"no example runs build/{module.name}: the examples are of another model's module"):
        return finish("examples")
    with tempfile.TemporaryDirectory(prefix="qx-examples-") as scratch:
        with ThreadPoolExecutor(max_workers=max(1, len(runnable))) as pool:
            runs = list(pool.map(lambda n: ran(runnable[n], module, Path(scratch) / str(n)),
                                 range(len(runnable))))
    written = {d: [] for d in DOCUMENTS}
    for example, (block, failure) in zip(runnable, runs):
        if not ok(failure is None, f"{example.where}: {failure}"):
            continue
        written[example.document].append((example, block))
        if writing:
            continue
        diff = "\n".join(shown(line) for line in difflib.unified_diff(
            example.block, block, f"{example.where} (shown)", "(run)", lineterm=""))
        ok(compared(example.block) == compared(block),
           f"{example.where}: the example's output is not what its run gives; "
           f"`make examples` writes it from the run:\n{diff}")
    if writing:
        for document, blocks in written.items():
            text = write(document, texts[document], blocks)
            if text != texts[document]:
                try:
                    descriptor = os.open(SOURCE / document, os.O_WRONLY | os.O_TRUNC | os.O_NOFOLLOW)
                except OSError as error:
                    ok(False, f"{document} cannot be written: {error.strerror}")
                    continue
                with os.fdopen(descriptor, "w", encoding="utf-8") as out:
                    out.write(text)
                print(f"{document}: {len(blocks)} examples written")
    return finish("examples")


if __name__ == "__main__":
    sys.exit(main())
