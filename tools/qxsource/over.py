"""An import over a base (--base BASEDIR): the base's module built as make
builds it, the two modules read by the inspector as the module diff reads
them and compared by the diff's own comparison, and the folder written as
a derived folder of what differs, where one can state it."""
import os
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

from qxsource import basebuild, derived
from qxsource.composed import Base, Unreadable
from qxsource.derived_rc import Key
from qxsource.model import Model, Refused
from qxsource.place import given_text
from qxsource.rcscript import Resource
from qxview import diff
from qxview.reader import Module, Unusable


class Over:
    """The base as given, read before anything else: a model folder (full or
    derived) that model.cmake can name from the folder made at `target`."""

    def __init__(self, given: str, target: str):
        self.shown = given_text(given)
        try:
            self.base = Base(Path(os.fsdecode(given)))
        except Unreadable as e:
            raise Refused(f"--base {self.shown}: {e}; nothing was written") from None
        self.line = derived.base_line(self.base.folder, os.fsdecode(target))
        self.changes: dict = {}

    def _base_module(self, scratch: Path, timeout, budget) -> Module:
        built = basebuild.build(self.base.folder, self.base.name, scratch, self.shown)
        try:
            return Module(built, scratch / "base", timeout, budget)
        except Unusable as e:
            raise Unusable(f"--base {self.shown}: the module it builds: {e}") from None

    def read(self, module, read_facts, timeout, budget, scratch: Path):
        """The module's facts (read_facts(module, timeout, budget)); the module
        and the base's as the diff reads them, read meanwhile."""
        with ThreadPoolExecutor(3) as pool:
            facts = pool.submit(read_facts, module, timeout, budget)
            mine = pool.submit(Module, module, scratch / "module", timeout, budget)
            theirs = pool.submit(self._base_module, scratch, timeout, budget)
            found = facts.result()  # its refusal first: the one a plain import gives
            self.module, self.base_module = mine.result(), theirs.result()
        self.changes = diff.compare(self.base_module, self.module)
        return found

    def described(self) -> list[str]:
        """The diff's line for each change, section by section."""
        return [diff.describe(section, c) for section in diff.SECTIONS
                for c in self.changes[section]]

    def folder(self, model: Model, model_files: dict[str, str], resources: list[Resource],
               renamed: set[Key], scratch: Path) -> dict[str, str | bytes]:
        """The derived folder's files (raises Whole, saying why there is none)."""
        version = derived.release_version(self.changes, self.module.doc)
        folder = derived.Folder(self.changes, model, model_files, self.base, resources, renamed,
                                version)
        return folder.checked(self.line, scratch)
