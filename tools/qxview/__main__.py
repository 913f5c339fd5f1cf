"""usage: qxdump --html DIR MODULE                   the explorer page of a module
       qxdump --html DIR M1 M2 ...                  the line page of several
       qxdump --diff OLD NEW [--json | --html DIR]  what changed between two
       (--timeout SECONDS and --budget SECONDS go to each inspector run;
       -- ends the options: a module named -x.dll goes after it)

Exit status, as the inspector's and diff(1)'s: the page: 0 written, 1
written and the check found problems, 2 the module cannot be used or the
command line is wrong; the diff: 0 the same in everything a host sees, 1
they differ, 2 either cannot be used (named) or the command line is wrong;
both: 2 too when the inspector failed on a module (named, with its exit
status) or DIR cannot take the page (it must be new, an empty folder of
yours, or hold only an earlier page of qxdump's), 3 when Wine could not run
the inspector. The line page: the worst of its modules' (a module that
cannot be read is a row saying why, and 2), once it is written; 2 with no
page when DIR cannot take it or the command line is wrong."""
import contextlib
import io
import json
import os
import sys
import traceback
import tempfile
from pathlib import Path
from typing import Any, cast

from qxview import diff as module_diff
from qxview import diffpage
from qxview import line
from qxview import linepage
from qxview import page
from qxview.pagefolder import PageFolder
from qxview.reader import Module, NotRun, Unusable, read_both
from qxview.terminal import shown


class Usage(Exception):
    pass


def parse(args):
    """{"html": DIR, "diff": bool, "json": bool, "timeout": S, "budget": S, "paths": [...]}."""
    options: dict[str, Any] = {"html": None, "diff": False, "json": False, "timeout": None,
                               "budget": None, "paths": []}
    seen = set()
    it = iter(args)
    for arg in it:
        if arg == "--":  # the rest are modules, whatever their names
            options["paths"].extend(it)
            break
        if arg in seen:
            raise Usage(f"{arg} given twice")
        if arg in ("--html", "--timeout", "--budget"):
            seen.add(arg)
            value = next(it, None)
            if value is None:
                raise Usage(f"{arg} needs a {'folder' if arg == '--html' else 'number of seconds'}")
            if arg == "--html" and not value:
                raise Usage("--html needs a folder, not an empty folder name")
            options[arg[2:]] = value
        elif arg in ("--diff", "--json"):
            seen.add(arg)
            options[arg[2:]] = True
        elif arg.startswith("-") and arg != "-":
            raise Usage(f"{arg} does not go with --html or --diff")
        else:
            options["paths"].append(arg)
    if options["diff"] and len(options["paths"]) != 2:
        raise Usage("--diff needs two modules, OLD and NEW")
    if not options["diff"] and not options["paths"]:
        raise Usage("--html needs a folder and one module (or several: a line page)")
    if options["json"] and (not options["diff"] or options["html"]):
        raise Usage("--json goes with --diff alone")
    return options


def emit(text):
    """Writes the output. A reader that stops early (head) changes nothing:
    the exit status is still the verdict, as the inspector's is."""
    try:
        sys.stdout.write(text)
        sys.stdout.flush()
    except BrokenPipeError:
        os.dup2(os.open(os.devnull, os.O_WRONLY), sys.stdout.fileno())


def explore(options):
    # The folder is looked at first: a refusal costs no inspection.
    with PageFolder(options["html"]) as folder, \
            tempfile.TemporaryDirectory(prefix="qxview-") as scratch:
        module = Module(options["paths"][0], Path(scratch) / "export", options["timeout"],
                        options["budget"])
        page.write(module, folder)
        index = folder.place()
    emit(f"{shown(index)}\n")
    return 1 if module.findings else 0


def explore_line(options):
    with PageFolder(options["html"]) as folder, \
            tempfile.TemporaryDirectory(prefix="qxview-") as scratch:
        members = line.read(options["paths"], scratch, options["timeout"], options["budget"])
        linepage.write(members, folder)
        index = folder.place()
    for member in members:
        if member.why:
            print(f"qxdump: {member.why}", file=sys.stderr)
    emit(f"{shown(index)}\n")
    return line.worst(members)


def compare(options):
    old, new = options["paths"]
    with contextlib.ExitStack() as stack:
        folder = stack.enter_context(PageFolder(options["html"])) if options["html"] else None
        scratch = stack.enter_context(tempfile.TemporaryDirectory(prefix="qxview-"))
        a, b = read_both(old, new, scratch, options["timeout"], options["budget"])
        changes = module_diff.compare(a, b)
        if folder:
            diffpage.write(a, b, changes, folder)
            emit(f"{shown(folder.place())}\n")
        elif options["json"]:
            emit(json.dumps(module_diff.document(a, b, changes), indent=1) + "\n")
        else:
            emit(module_diff.report(a, b, changes))
    return 1 if module_diff.count(changes) else 0


def main(args):
    try:
        options = parse(args)
        if options["diff"]:
            return compare(options)
        return explore(options) if len(options["paths"]) == 1 else explore_line(options)
    except Usage as e:
        print(f"qxdump: {shown(e)}\n{__doc__}", file=sys.stderr)
    except Unusable as e:
        print(f"qxdump: {e}", file=sys.stderr)
    except NotRun as e:
        print(e, file=sys.stderr)
        return 3
    except KeyboardInterrupt:
        return 130  # as the inspector's wrapper ends on an interrupt
    except OSError as e:
        print(f"qxdump: {shown(e.filename or '')}: {shown(e.strerror)}", file=sys.stderr)
    except Exception as e:  # a fault of ours: said in one line, not a traceback
        where = traceback.extract_tb(e.__traceback__)[-1]
        print(f"qxdump: internal error of the page and diff ({type(e).__name__} at "
              f"{Path(where.filename).name}:{where.lineno}: {shown(e)}); please report it",
              file=sys.stderr)
    return 2


# The inspector writes UTF-8 whatever the locale; so does this side, and a
# string that cannot be encoded is written escaped rather than stopping it.
for stream in (sys.stdout, sys.stderr):
    cast(io.TextIOWrapper, stream).reconfigure(encoding="utf-8", errors="backslashreplace")
sys.exit(main(sys.argv[1:]))
