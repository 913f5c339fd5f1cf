"""The folder's README.md: where it came from, what the inspector found,
and how to build and compare it. The note of origin is one section, the
only part that names the file it was read from. Every text of the module
(a finding quotes names and strings of it) and every path is shown as code,
so that no Markdown or HTML it holds is rendered."""
import re
from dataclasses import dataclass

from qxview.terminal import shown

ORIGIN = "## Where it came from"


def code(text):
    """A Markdown code span of `text`, its control characters escaped: the
    fence is longer than any run of backticks inside, and a space pads a
    text that begins or ends with one (or with a space on both sides)."""
    text = shown(text)
    fence = "`" * (max(map(len, re.findall("`+", text)), default=0) + 1)
    pad = " " if text[:1] == "`" or text[-1:] == "`" or \
        (text[:1] == " " and text[-1:] == " " and text.strip()) else ""
    return f"{fence}{pad}{text}{pad}{fence}" if text else "(empty)"


@dataclass
class OverBase:
    """A folder imported over a base (--base): the base as given, and either
    the diff's lines of what the folder changes, or why it is whole."""
    base: str
    changes: list[str]
    whole: str | None


# What each file of a derived folder holds, by path (other files are
# the resources its changes name).
DERIVED_FILES = {
    "model.cmake": "its base (`QX_MODEL_BASE`, relative to this folder), its name, and its "
                   "release's version where it is not the base's",
    "tables/changes.h": "the rows it changes in its base's tables, `TABLE[ROW] = ROW;`",
    "include/changes.h": "the lines it changes in its base's header: sizes, export lines",
    "resources/changes.rc": "the resources it changes or adds, by type and number",
    "tables/findings.cpp": "the module's findings, on which the build stops",
}


def _intro(over):
    if over is None or over.whole is not None:
        return ["A model folder of the QX_TBL07 family, imported from a compiled module by",
                "`tools/qxdump --source`. Its files are the model's source: edit them and build."]
    return ["A derived model folder of the QX_TBL07 family, imported from a compiled module",
            f"by `tools/qxdump --source --base`: it names its base, {code(over.base)}, and",
            "holds only what the module changes against the module that base builds (see",
            "`models/README.md`, \"Derived models\"). Edit it and build: the rest is the base's."]


def _base(over):
    if over is None:
        return []
    if over.whole is not None:
        return ["## Why it is a whole model", "",
                f"Imported over the base {code(over.base)}, it is a full folder all the same: no",
                f"derived folder states how it differs: {code(over.whole)}", ""]
    lines = ["## What it changes", "",
             "What the module diff (`tools/qxdump --diff`) finds between the base's module and",
             "the module it was imported from:", ""]
    return lines + ([f"- {code(change)}" for change in over.changes] or
                    ["- nothing: it is its base's module under its own name"]) + [""]


def _derived_files(files, resource_forms):
    """Each source file of a derived folder, then its resources' files by folder."""
    sources = [p for p in sorted(files) if p != "README.md"
               and (not p.startswith("resources/") or p in DERIVED_FILES)]
    return ([(p, DERIVED_FILES.get(p, "a file of its own, in place of the base's"))
             for p in sources] + [(f"resources/{where}", what) for where, what in resource_forms])


def text(name, commands, origin, model, resource_forms, renamed=(None, []), over=None,
         files=()):
    """`commands`: the folder and the module as a shell names them;
    `renamed`: the name the module gave itself and what was kept of it,
    when it is imported under another; `over`: the base it was imported
    over, and `files` then the folder's paths."""
    path, size, sha256 = origin
    folder, module = commands
    block = [f"make MODEL={folder} BUILD=build-{name.lower()}",
             f"tools/qxdump --diff {module} build-{name.lower()}/{name}.dll"]
    fence = "`" * max([3, *(len(run) + 1 for line in block for run in re.findall("`+", line))])
    lines = [f"# {name}", "", *_intro(over),
             "", ORIGIN, "",
             f"- file: {code(path)}", f"- size: {size} bytes", f"- SHA-256: `{sha256}`", "",
             "Build it in the checkout, and compare what it builds with the module it came",
             "from (the paths as the import was given them: a relative one is relative to",
             "the folder it ran in):", "",
             f"{fence}sh", *block, fence, "", *_base(over),
             "## Findings", ""]
    if model.findings:
        lines += ["The module had findings. The build of this folder stops on each of them",
                  "(the frame's own checks, and `static_assert`s in `tables/findings.cpp`,",
                  "to be deleted once the source is repaired):", ""]
        lines += [f"- {code(finding)}" for finding in model.findings]
    else:
        lines += ["None: the module passed every check of the inspector."]
    old, kept = renamed
    if old is not None:
        lines += ["", "## Its name", "",
                  f"The module names itself {code(old)}; imported as {code(name)}, it takes the",
                  "new name in its version block's `InternalName` and `OriginalFilename` and in",
                  "its export directory (the DLL name of the build's `.def`)."]
        if kept:
            lines += ["", "These are kept as the module has them, and may still carry its old",
                      "identity:", ""]
            lines += [f"- {code(item)}" for item in kept]
    lines += ["", "## What is where", "", "| file | what it holds |", "|---|---|"]
    if over is not None and over.whole is None:
        lines += [f"| `{where}` | {what} |" for where, what in _derived_files(files, resource_forms)]
        return "\n".join(lines + [""])
    lines += ["| `model.cmake` | the model's name, which names its DLL |",
              f"| `include/{name.lower()}.h` | the sizes of its tables and its export list, "
              "with the entry points its exports share |",
              "| `tables/model_constants.h` | scalar values, and each bit-field helper as "
              "shift and width |",
              "| `tables/*.h` | the tables, one record per row, columns named, rows numbered, "
              "terminator rows marked |",
              f"| `resources/{name}.rc` | the resource script; it includes one fragment per "
              "kind |"]
    lines += [f"| `resources/{where}` | {what} |" for where, what in resource_forms]
    lines += [""]
    return "\n".join(lines)


def without_origin(readme):
    """README.md less its note of origin (for comparing two imports)."""
    head, _, rest = readme.partition(ORIGIN)
    _, _, tail = rest.partition("\n## ")
    return head + "## " + tail
