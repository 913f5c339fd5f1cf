"""usage: qxdump --source DIR MODULE   the module as a model folder that builds
       --name NAME                   the model's name (default: the module's file name)
       --timeout SECONDS             time each call into the module may take
       --budget SECONDS              time the inspector's calls may take together
       --                            ends the options (for a module named -x.dll)

Reads MODULE through the inspector and writes DIR, a model folder: its
tables, scalars and bit-fields as source, its resources as files with a
resource script, and README.md (where it came from, and its findings).
DIR must not exist or be empty; its parent must exist.

Exit status: 0 the folder is written and the module has no findings; 1 it
is written and the module has findings (named; building the folder stops on
each); 2 nothing is written: the module cannot be used or is no module of
the family, a helper is no bit-field extraction, a resource cannot be
stated in a script, DIR is not empty or cannot be written, or the command
line is wrong; 3 Wine or the resource compiler could not run."""
import json
import re
import shlex
import shutil
import struct
import sys
import tempfile
from pathlib import Path

sys.dont_write_bytecode = True  # nothing left behind in the source tree
HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
sys.path.insert(1, str(HERE.parent / "qxview"))
import readme  # noqa: E402
import rcscript  # noqa: E402
import windres  # noqa: E402
from model import Model, Refused  # noqa: E402
from reader import NotRun, Unusable, file_facts, reasons, run_qxdump  # noqa: E402
from terminal import shown  # noqa: E402

SCHEMA = "qxdump-source/1"


class Usage(Exception):
    pass


def parse(args):
    options = {"source": None, "name": None, "timeout": None, "budget": None, "module": None}
    it = iter(args)
    rest = []
    for arg in it:
        if arg == "--":
            rest.extend(it)
            break
        if arg in ("--source", "--name", "--timeout", "--budget"):
            key = arg[2:]
            if options[key] is not None:
                raise Usage(f"{arg} given twice")
            value = next(it, None)
            if value is None:
                raise Usage(f"{arg} needs " + {"source": "a folder", "name": "a name",
                                               "timeout": "seconds", "budget": "seconds"}[key])
            options[key] = value
        elif arg.startswith("-") and arg != "-":
            raise Usage(f"{arg} does not go with --source")
        else:
            rest.append(arg)
    if not options["source"]:
        raise Usage("--source needs a folder, not an empty name")
    if len(rest) != 1:
        raise Usage("--source needs a folder and one module")
    options["module"] = rest[0]
    name = options["name"]
    if name is not None and not re.fullmatch(r"[A-Za-z][A-Za-z0-9_]*", name, re.A):
        raise Usage(f"--name takes letters, digits and _ (a letter first), not \"{shown(name)}\"")
    if name is not None and name.upper() == "QX_FAMILY":
        raise Usage("--name QX_FAMILY: include/qx_family.h is the family's header")
    return options


def check_folder(folder):
    """Refuses a DIR that holds anything, or whose parent is missing."""
    if folder.is_symlink() and not folder.exists():
        raise OSError(0, "a dangling link", str(folder))
    if folder.exists():
        if not folder.is_dir():
            raise OSError(0, "not a folder", str(folder))
        if any(folder.iterdir()):
            raise OSError(0, "exists and is not empty (nothing was written)", str(folder))
    elif not folder.absolute().parent.is_dir():
        raise OSError(0, "its parent folder does not exist", str(folder))


def model_name(module):
    """The model's name from the module's file name: a C identifier."""
    name = re.sub(r"\W", "_", Path(module).stem, flags=re.A).upper() or "MODEL"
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
                       f"{shown(module)}: the inspector could not read it")
    try:
        facts = json.loads(out)
    except ValueError:
        raise Unusable(f"{shown(module)}: the inspector's document cannot be read")
    if not isinstance(facts, dict) or facts.get("schema") != SCHEMA:
        raise Unusable(f"{shown(module)}: the inspector's document is not {SCHEMA}")
    if not any(e["present"] for e in facts["inspection"]["exports"]):
        raise Unusable(f"{shown(module)}: no module of the family: it exports none of the "
                       "family's 28 names")
    return facts


def resources_of(facts):
    """Every stored resource whose bytes were read (those not read are findings)."""
    pngs = {r.get("id") for r in facts["inspection"]["resources"]["rcdata"] if r["png"]}
    return [rcscript.Resource(s["type"], s["name"], s["language"], bytes.fromhex(s["bytes"]),
                              png=s["type"] == 10 and s["name"] in pngs)
            for s in facts["stored"] if s["bytes"] is not None]


def resource_forms(files):
    """README lines: each resource folder with what it holds."""
    counts = {}
    for path in files:
        if "/" in path:
            folder, _, leaf = path.rpartition("/")
            counts.setdefault((folder, leaf.rpartition(".")[2]), 0)
            counts[(folder, leaf.rpartition(".")[2])] += 1
    return [(f"{folder}/*.{ext}", f"{n} file{'s' if n > 1 else ''}")
            for (folder, ext), n in sorted(counts.items())]


def write_folder(folder, files):
    """Every file, written beside DIR first: DIR appears whole or not at all."""
    folder = folder.absolute()
    try:
        scratch = Path(tempfile.mkdtemp(prefix=f".{folder.name}.qxsource-", dir=folder.parent))
    except OSError as e:
        raise OSError(e.errno, e.strerror, str(folder)) from None
    try:
        for path, data in sorted(files.items()):
            target = scratch / path
            target.parent.mkdir(parents=True, exist_ok=True)
            target.write_bytes(data if isinstance(data, bytes) else data.encode())
        if folder.is_dir():
            if any(folder.iterdir()):
                raise OSError(0, "was filled meanwhile (nothing was written)", str(folder))
            for entry in sorted(scratch.iterdir()):
                entry.rename(folder / entry.name)
        else:
            try:
                scratch.rename(folder)
            except OSError:
                raise OSError(0, "was made meanwhile (nothing was written)", str(folder)) \
                    from None
    finally:
        if scratch.exists():
            shutil.rmtree(scratch)


def source(options):
    folder, module = Path(options["source"]), options["module"]
    check_folder(folder)
    facts = read_facts(module, options["timeout"], options["budget"])
    name = options["name"] or model_name(module)
    model = Model(name, facts)
    files = model.files()
    with tempfile.TemporaryDirectory(prefix="qxsource-") as scratch:
        script = rcscript.write_checked(resources_of(facts), f"{name}.rc",
                                        [f"Resources of {name}, imported with its stored bytes."],
                                        Path(scratch))
    files.update({f"resources/{path}": data for path, data in script.items()})
    origin = (shown(module), *file_facts(module))
    commands = tuple(shown(shlex.quote(str(Path(p).absolute())))
                     for p in (options["source"], module))
    files["README.md"] = readme.text(name, commands, origin, model,
                                     resource_forms(script))
    write_folder(folder, files)
    print(f"{shown(options['source'])}: model {name}, {len(files)} files")
    for finding in model.findings:
        print(f"qxdump: finding: {finding}", file=sys.stderr)
    return 1 if model.findings else 0


def main(args):
    try:
        return source(parse(args))
    except Usage as e:
        print(f"qxdump: {e}\n{__doc__}", file=sys.stderr)
    except (Unusable, Refused, rcscript.Unwritable) as e:
        print(f"qxdump: {e}", file=sys.stderr)
    except (NotRun, windres.Missing) as e:
        print(f"qxdump: {e}" if isinstance(e, windres.Missing) else e, file=sys.stderr)
        return 3
    except OSError as e:
        print(f"qxdump: {shown(e.filename or '')}: {e.strerror}", file=sys.stderr)
    except KeyboardInterrupt:
        return 130
    except (KeyError, TypeError, ValueError, IndexError, AttributeError, struct.error) as e:
        # The inspector's document held something its schema does not.
        print(f"qxdump: {options_module(args)}: the inspector's document cannot be read as a "
              f"module of the family ({type(e).__name__}: {e})", file=sys.stderr)
    return 2


def options_module(args):
    return shown(args[-1]) if args else "?"


sys.exit(main(sys.argv[1:]))
