"""usage: qxdump --source DIR MODULE   the module as a model folder that builds
       --base BASEDIR                only what MODULE changes against BASEDIR's model
       --name NAME                   the model's name (default: the module's file name)
       --timeout SECONDS             time each call into the module may take
       --budget SECONDS              time the inspector's calls may take together
       --                            ends the options (for a module named -x.dll)

Reads MODULE through the inspector and writes DIR, a model folder: its
tables, scalars and bit-fields as source, its resources as files with a
resource script, and README.md (where it came from, and its findings).
DIR must not exist or be an empty folder of yours (not a link); its parent
must exist. It is written beside DIR and put in place in one step, which
fails if DIR changed meanwhile. The model's name must not collide with a
header, a target or a file of the build (tools/README.md lists them).
Under another name than the module's own (its InternalName), the version
block's InternalName and OriginalFilename take the model's name, in the
case the module wrote them in; what is kept that may still name the old
module is listed on stderr ("qxdump: kept from the module: ...") and in
README.md.

With --base, BASEDIR's model is built in a private scratch build folder as
make MODEL=BASEDIR builds it, and DIR is a derived folder naming it as its
base: it holds only what the module diff finds MODULE changes against that
module. What a derived folder cannot state (an export list of another
shape, a resource removed) makes DIR the whole model all the same, and the
import says why ("qxdump: imported whole, not over BASEDIR: ...").

Exit status: 0 the folder is written and the module has no findings; 1 it
is written and the module has findings, or the folder cannot give back all
of it (named; building the folder stops on each); 2 nothing is written: the
module cannot be used or is no module of the family, a helper is no
bit-field extraction, a resource cannot be stated in a script, the name
cannot be taken, DIR is not empty, is a link or another user's, changed
meanwhile or cannot be written, BASEDIR is no model folder or does not
build, or the command line is wrong; 3 Wine, the resource compiler or
CMake could not run."""
import io
import re
import shlex
import sys
import tempfile
from pathlib import Path
from typing import cast

from qxsource import basebuild, identity, names, rcscript, readme, versioninfo, windres
from qxsource.facts import source_facts
from qxsource.model import Model, Refused
from qxsource.over import Over
from qxsource.place import Target, Unplaced, given_text
from qxsource.whole import Whole
from qxview.document import Broken
from qxview.reader import NotRun, Unusable, file_facts, reasons, run_qxdump
from qxview.terminal import shown


class Usage(Exception):
    pass


def parse(args):
    options = {"source": None, "base": None, "name": None, "timeout": None, "budget": None,
               "module": None}
    it = iter(args)
    rest = []
    for arg in it:
        if arg == "--":
            rest.extend(it)
            break
        if arg in ("--source", "--base", "--name", "--timeout", "--budget"):
            key = arg[2:]
            if options[key] is not None:
                raise Usage(f"{arg} given twice")
            value = next(it, None)
            if value is None:
                raise Usage(f"{arg} needs " + {"source": "a folder", "base": "a model folder",
                                               "name": "a name", "timeout": "seconds",
                                               "budget": "seconds"}[key])
            options[key] = value
        elif arg.startswith("-") and arg != "-":
            raise Usage(f"{arg} does not go with --source")
        else:
            rest.append(arg)
    if not options["source"]:
        raise Usage("--source needs a folder, not an empty name")
    if options["base"] == "":
        raise Usage("--base needs a model folder, not an empty name")
    if len(rest) != 1:
        raise Usage("--source needs a folder and one module")
    options["module"] = rest[0]
    name = options["name"]
    if name is not None and not names.IDENTIFIER.fullmatch(name):
        raise Usage(f"--name takes letters, digits and _ (a letter first), not "
                    f"\"{given_text(name)}\"")
    return options


def check_name(name, options):
    """Refuses a name the folder's build cannot take, naming why."""
    if options["name"] is not None:
        why = names.refusal(name, f"--name {name}")
    else:
        why = names.refusal(name, f"{given_text(options['module'])} names the model {name}")
        if why:
            why += " (name it with --name)"
    if why:
        raise Refused(f"{why}; nothing was written")


def model_name(module):
    """The model's name from the module's file name: a C identifier, each
    run of other characters one _ (none at either end: __ is C++'s)."""
    name = re.sub(r"[\W_]+", "_", Path(module).stem, flags=re.A).strip("_").upper() or "MODEL"
    if not name[0].isalpha():
        name = "QX_" + name
    return "QX_FAMILY_MODEL" if name == "QX_FAMILY" else name


def read_facts(module, timeout, budget):
    code, out, err = run_qxdump(["--source-facts", "--", module], timeout, budget)
    if code == 3:
        raise NotRun(err)
    if code == 2 or not out.strip():
        # The inspector's own reasons, which name the module as given.
        raise Unusable("; ".join(reasons(err)) or
                       f"{given_text(module)}: the inspector could not read it")
    try:
        facts = source_facts(out.decode("utf-8"))
    except UnicodeDecodeError as e:
        raise Unusable(f"{given_text(module)}: the inspector's document is not UTF-8 "
                       f"(byte {e.start})") from None
    except Broken as e:
        raise Unusable(f"{given_text(module)}: {e}") from None
    if not any(e["present"] for e in facts["inspection"]["exports"]):
        raise Unusable(f"{given_text(module)}: no module of the family: it exports none of the "
                       "family's 28 names")
    return facts


def resources_of(facts):
    """Every stored resource whose bytes were read, once each, and what the
    folder cannot give back of the others (findings of the import)."""
    pngs = {r.get("id") for r in facts["inspection"]["resources"]["rcdata"] if r["png"]}
    resources, seen, unread, twice, lost = [], set(), [], [], []
    for s in facts["stored"]:
        r = rcscript.Resource(s["type"], s["name"], s["language"],
                              bytes.fromhex(s["bytes"]) if s["bytes"] is not None else b"",
                              png=s["type"] == 10 and s["name"] in pngs)
        if s["bytes"] is None:
            unread.append(f"{r.shown()} ({shown(s['problem'])})")
        elif r.key() in seen:
            twice.append(r.shown())
        else:
            seen.add(r.key())
            resources.append(r)
            if r.kind == 16 and versioninfo.too_deep(r.data):
                lost.append(f"{r.shown()}: its nodes nest deeper than {versioninfo.DEEPEST}, "
                            "where a version block of the family nests 4 deep (the folder keeps "
                            "its bytes)")
    if unread:
        lost.append(f"{listed(unread)}: not read from the module, so the folder does not hold "
                    f"{'it' if len(unread) == 1 else 'them'}")
    if twice:
        lost.append(f"{listed(twice)} {'is' if len(twice) == 1 else 'are each'} listed twice in "
                    "the resource directory: the folder holds the first, and the module built "
                    "from it lists it once")
    return resources, lost


def listed(items, limit=4):
    """The first few of a list of resources, and how many more (a module may
    hold thousands)."""
    more = len(items) - limit
    return "; ".join(items[:limit]) + (f"; and {more} more" if more > 0 else "")


def resource_forms(files):
    """README lines: each resource folder with what it holds."""
    counts: dict[tuple[str, str], int] = {}
    for path in files:
        if "/" in path:
            folder, _, leaf = path.rpartition("/")
            counts.setdefault((folder, leaf.rpartition(".")[2]), 0)
            counts[(folder, leaf.rpartition(".")[2])] += 1
    return [(f"{folder}/*.{ext}", f"{n} file{'s' if n > 1 else ''}")
            for (folder, ext), n in sorted(counts.items())]


def encoded(data):
    """A file's bytes: text as UTF-8 (what no encoding writes is escaped)."""
    return data if isinstance(data, bytes) else data.encode("utf-8", "backslashreplace")


def source(options):
    module = options["module"]
    name = options["name"] or model_name(module)
    check_name(name, options)
    over = Over(options["base"], options["source"]) if options["base"] is not None else None
    target = Target(options["source"])
    whole = None
    try:
        with tempfile.TemporaryDirectory(prefix="qxsource-") as scratch:
            if over is not None:
                facts = over.read(module, read_facts, options["timeout"], options["budget"],
                                  Path(scratch))
            else:
                facts = read_facts(module, options["timeout"], options["budget"])
            model = Model(name, facts)
            resources, lost = resources_of(facts)
            stored = {r.key(): r.data for r in resources}
            old, kept = identity.rename(resources, name)
            script = rcscript.write_checked(
                resources, f"{name}.rc", [f"Resources of {name}, imported with its stored bytes."],
                Path(scratch))
            for note in lost:
                model.note(note)
            full = model.files()
            files: dict[str, str | bytes] = dict(full)
            resource_files = {f"resources/{path}": data for path, data in script.items()}
            if over is not None:
                renamed = {r.key() for r in resources if r.data != stored[r.key()]}
                try:
                    files = over.folder(model, full, resources, renamed, Path(scratch))
                    resource_files = {}
                except Whole as e:
                    whole = str(e)
        files.update(resource_files)
        origin = (given_text(module), *file_facts(module))
        commands = tuple(shown(shlex.quote(given_text(p))) for p in (options["source"], module))
        below = [path.removeprefix("resources/") for path in files
                 if path.startswith("resources/")]
        noted = readme.OverBase(over.shown, over.described(), whole) if over is not None else None
        files["README.md"] = readme.text(name, commands, origin, model, resource_forms(below),
                                         (old, kept), noted, list(files))
        target.place({path: encoded(data) for path, data in files.items()})
    finally:
        target.close()
    # The folder is in place: a terminal that takes no more changes nothing
    # of that, nor of the exit status.
    try:
        over_base = f" over {over.shown}" if over is not None and whole is None else ""
        print(f"{target.shown}: model {name}{over_base}, {len(files)} files", flush=True)
    except OSError:
        pass
    said = [f"imported whole, not over {over.shown}: {whole}"] if over and whole else []
    said += [f"kept from the module: {item}" for item in kept]
    said += [f"finding: {finding}" for finding in model.findings]
    for line in said:
        try:
            print(f"qxdump: {shown(line)}", file=sys.stderr, flush=True)
        except OSError:
            break
    return 1 if model.findings else 0


def main(args):
    # Whatever the terminal's encoding, a message reaches it (what it cannot
    # show, escaped) and the exit status is the import's.
    for stream in (sys.stdout, sys.stderr):
        cast(io.TextIOWrapper, stream).reconfigure(errors="backslashreplace")
    try:
        return source(parse(args))
    except Usage as e:
        print(f"qxdump: {e}\n{__doc__}", file=sys.stderr)
    except (Unusable, Refused, rcscript.Unwritable, Unplaced, basebuild.Unbuilt) as e:
        print(f"qxdump: {e}", file=sys.stderr)
    except (NotRun, windres.Missing, basebuild.NoCMake) as e:
        print(e if isinstance(e, NotRun) else f"qxdump: {e}", file=sys.stderr)
        return 3
    except OSError as e:
        print(f"qxdump: {given_text(e.filename or '')}: {e.strerror}", file=sys.stderr)
    except KeyboardInterrupt:
        return 130
    return 2


status = main(sys.argv[1:])
try:
    sys.stdout.flush()
except OSError:
    pass
sys.stdout = None  # type: ignore[assignment]  # nothing left to flush at exit, whatever the terminal
sys.exit(status)
