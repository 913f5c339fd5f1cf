"""The line page: DIR/index.html over a line of modules, each module's
explorer page in DIR/module-N/ and the diff page of the first module
against module N in DIR/diff-N/ (N: the module's place on the command
line). The index has a row per module; the matrix, a row per module and a
column per place (the exports, each table, each resource type), each cell
counting what the diff lists there and linking to that part of the diff
page. Every link is relative: the folder may be moved or served whole."""
from pathlib import PurePath
from typing import Sequence

from qxview import diffpage, page
from qxview.diff import count
from qxview.line import Member, Place, counts, places
from qxview.markup import document, esc, facts, link, table
from qxview.terminal import shown

STYLE = """
#matrix thead th{writing-mode:vertical-rl;transform:rotate(180deg);text-align:left;vertical-align:top}
#matrix thead th,#matrix td{white-space:nowrap}
#matrix thead th:first-child{writing-mode:horizontal-tb;transform:none;vertical-align:bottom}
td.differs{background:#fde7ea;font-weight:600}td.same a{color:#777}
#modules td.why{min-width:30em}
"""


def module_folder(member: Member) -> str:
    return f"module-{member.number}"


def diff_folder(member: Member) -> str:
    return f"diff-{member.number}"


def row_anchor(member: Member) -> str:
    """The id of a module's row in the index."""
    return f"module-{member.number}"


def to(path: str, text: object) -> str:
    """A link to a file of the line page, by its relative path."""
    return f'<a href="{esc(path)}">{esc(text)}</a>'


def name_of(member: Member) -> str:
    return PurePath(member.path).name


def plural(n: int, word: str) -> str:
    return f"{n} {word}{'' if n == 1 else 's'}"


def reason(member: Member) -> str:
    """Why a module cannot be read, without its path (its row names it)."""
    why = member.why or ""
    return why.removeprefix(f"{shown(member.path)}: ")


def index_row(member: Member) -> list[str | tuple[str, str]]:
    m = member.module
    path = (f"<code>{esc(member.path)}</code>", "text")
    if m is None:
        return [esc(member.number), (esc(name_of(member)), "text"),
                (f'<span class="problem">not read: {esc(reason(member))}</span>', "text why"),
                "", "", "", path]
    version = m.resources["version"]
    shown_version = (version or {}).get("fileVersion")
    own = f"{module_folder(member)}/index.html"
    check = (f'<span class="failed">{to(own + "#check", plural(len(m.findings), "finding"))}</span>'
             if m.findings else f'<span class="passed">{to(own + "#check", "passed")}</span>')
    return [esc(member.number), (to(own, name_of(member)), "text nowrap"), (check, "text"),
            esc(shown_version) if shown_version is not None else '<span class="muted">none</span>',
            esc(m.size), f"<code>{m.sha256}</code>", path]


def index(members: Sequence[Member]) -> str:
    rows = [index_row(m) for m in members]
    html = table(["", "module", "check", "file version", "bytes", "SHA-256", "path"], rows,
                 row_id=lambda r: row_anchor(members[r]))
    return f'<section id="modules"><h2>Modules</h2>{html}</section>'


def row(member: Member, first: Member, columns: Sequence[Place]) -> list[str | tuple[str, str]]:
    """A module's row of the matrix: its name, then what it shows in all
    places together and at each place."""
    name = (link(row_anchor(member), f"{member.number} {name_of(member)}"), "text nowrap")
    if member.module is not None and member is first:
        return [name, ("compared with", "muted text"), *([""] * len(columns))]
    if member.module is None or member.changes is None:
        said = ("not read", "problem") if member.module is None else ("not compared", "muted")
        return [name, said, *([said] * len(columns))]
    pair = f"{diff_folder(member)}/index.html"
    found = counts(member.changes)
    at = lambda target, n: (to(target, n if n else "same"), "differs" if n else "same")
    return [name, at(pair, count(member.changes)),
            *(at(f"{pair}#diff-{section}", found[section, what]) for section, what in columns)]


def matrix(members: Sequence[Member]) -> str:
    first = members[0]
    columns = places(members)
    html = table(["module", "all", *(what for _, what in columns)],
                 [row(m, first, columns) for m in members])
    if first.module is None:
        about = (f"Module 1, {esc(name_of(first))}, could not be read: there is nothing to "
                 "compare the others with.")
    else:
        about = (f"Each module against module 1, {esc(name_of(first))}: a cell counts the "
                 "differences the module diff lists there (all of them; the exports; each table "
                 "and fixed block; each resource type) and links to that part of the pair's diff "
                 "page; <em>same</em> where it lists none.")
    return f'<section id="matrix"><h2>What differs from the first</h2><p>{about}</p>{html}</section>'


def summary(members: Sequence[Member]) -> str:
    read = [m for m in members if m.module is not None]
    flagged = [m for m in read if m.module is not None and m.module.findings]
    compared = [m for m in members if m.changes is not None]
    differing = [m for m in compared if count(m.changes)]
    return facts([("modules", esc(len(members))), ("read", f"{len(read)} of {len(members)}"),
                  ("with findings", esc(len(flagged))),
                  ("differ from the first", f"{len(differing)} of {len(compared)} compared")])


def write(members: Sequence[Member], folder) -> None:
    """The line page, every module's page and every pair's diff page into
    folder (a PageFolder). The modules' own pages come first, as each would
    be written alone."""
    for member in members:
        if member.module is not None:
            page.write(member.module, folder.subfolder(module_folder(member)))
    first = members[0].module
    for member in members[1:]:
        if first is not None and member.module is not None:
            diffpage.write(first, member.module, member.changes, folder.subfolder(diff_folder(member)))
    body = (f"<h1>Product line: {plural(len(members), 'module')}</h1>" + summary(members)
            + index(members) + matrix(members))
    folder.write_text("index.html", document(f"Line of {plural(len(members), 'module')}", body,
                                             STYLE))
