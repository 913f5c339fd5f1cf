"""A line of modules as the line page shows it: each module read once (as
many side by side as the cores this process may use), each compared with
the first by the module diff, and what differs counted by place: the
exports, each table and fixed block, each resource type."""
import os
from collections import Counter
from dataclasses import dataclass
from pathlib import Path
from typing import Any, Sequence

from qxview import diff as module_diff
from qxview.family import RESOURCE_TYPES
from qxview.reader import Module, PathArg, Seconds, Unusable, read_each

# A place of the matrix: (the diff's section, what in it): ("exports",
# "exports"), ("tables", a table's name), ("resources", a type's name).
Place = tuple[str, str]
EXPORTS: Place = ("exports", "exports")
# Every type outside the family's six counts in this one place (a hostile
# module may name hundreds).
OTHER_TYPES = "other types"


@dataclass
class Member:
    """One module of the line, by its place on the command line."""
    number: int
    path: str
    module: Module | None = None
    why: str | None = None          # why it cannot be read (module is None)
    changes: Any = None             # the diff's changes against the first, where both are read

    @property
    def status(self) -> int:
        """Its exit status as the page of it alone would give it."""
        return 2 if self.module is None else 1 if self.module.findings else 0


def read(paths: Sequence[str], scratch: PathArg, timeout: Seconds = None,
         budget: Seconds = None) -> list[Member]:
    """The line: every module read (a path given twice, once) and compared
    with the first."""
    distinct = list(dict.fromkeys(paths))
    outcomes = read_each([(p, Path(scratch) / str(i)) for i, p in enumerate(distinct, 1)],
                         len(os.sched_getaffinity(0)), timeout, budget)
    read_as = dict(zip(distinct, outcomes))
    members = []
    for number, path in enumerate(paths, 1):
        outcome = read_as[path]
        if isinstance(outcome, Unusable):
            members.append(Member(number, path, why=str(outcome)))
        else:
            members.append(Member(number, path, module=outcome))
    first = members[0].module
    if first is not None:
        for member in members[1:]:
            if member.module is not None:
                member.changes = module_diff.compare(first, member.module)
    return members


def worst(members: Sequence[Member]) -> int:
    return max(m.status for m in members)


def place_of(section: str, change: dict[str, Any]) -> Place:
    if section == "exports":
        return EXPORTS
    if section == "tables":
        return ("tables", change["table"])
    kind = change["type"]
    return ("resources", kind if kind in RESOURCE_TYPES.values() else OTHER_TYPES)


def counts(changes: Any) -> Counter[Place]:
    """How many of the diff's changes fall in each place."""
    return Counter(place_of(section, c) for section in module_diff.SECTIONS
                   for c in changes[section])


def places(members: Sequence[Member]) -> list[Place]:
    """The matrix's columns: the exports, every table and fixed block of any
    module read (the first module's in its order, then the others' as
    they come), the family's resource types, and the others where any
    module has one."""
    modules = [m.module for m in members if m.module is not None]
    tables = dict.fromkeys(name for m in modules for name in [*m.tables, *m.blocks])
    kinds = list(RESOURCE_TYPES.values())
    if any(m.resources.get("others") for m in modules):
        kinds.append(OTHER_TYPES)
    return [EXPORTS, *(("tables", t) for t in tables), *(("resources", k) for k in kinds)]
