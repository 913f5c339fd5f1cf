"""The base model folder as the build composes it (tools/qxcompose): the
files a derived folder stands on, the rows of its macro lists and the entry
points of its export list, which a derived folder names; and a derived
folder composed over it, to check what its script gives back."""
import re
from pathlib import Path

from qxcompose.chain import chain, read_model
from qxcompose.compose import Composition
from qxcompose.problem import Refused
from qxcompose.tables import tables_of
from qxcompose.text import Text

EXPORT_LINE = re.compile(r"X\(\s*(\d+)\s*,\s*\w+\s*,\s*(\w+)\s*,\s*\w+\s*\)")
LIST_ITEM = re.compile(r"X\(\s*(\w+)")
DEFINE_LINE = re.compile(r"\s*#\s*define\s+(\w+)\s+(.*?)\s*$")


class Unreadable(Exception):
    """The base cannot be composed (the composer's reason)."""


def _text(entry: Text | Path) -> str:
    if isinstance(entry, Text):
        return entry.source()
    return entry.read_bytes().decode("utf-8", "surrogateescape")


class Base:
    """A model folder, full or derived, as its chain composes it."""

    def __init__(self, folder: Path):
        try:
            self.models = chain(folder)
            self.folder = self.models[-1].folder
            self.name = self.models[-1].name
            self.files = self.composition().files
        except Refused as e:
            raise Unreadable(str(e)) from None

    def composition(self) -> Composition:
        composition = Composition(self.models[0])
        for model in self.models[1:]:
            composition.derive(model)
        return composition

    def _source(self, rel: str) -> str:
        entry = self.files.get(rel)
        return _text(entry) if entry is not None else ""

    def list_entries(self, macro: str) -> list[str]:
        """The entry point of each item of a macro list of
        tables/model_constants.h, in order (empty if there is none)."""
        rel = "tables/model_constants.h"
        source = self._source(rel)
        for table in tables_of(source, rel):
            if table.macro and table.name == macro:
                return [m.group(1) if (m := LIST_ITEM.match(source[a:b])) else ""
                        for a, b in table.rows]
        return []

    def header(self, name: str) -> str:
        """The header as the derived model `name` receives it (renamed as
        the composition renames it)."""
        entry = self.files.get(f"include/{self.name.lower()}.h")
        if entry is None:
            return ""
        text = entry if isinstance(entry, Text) else Text.load(entry)
        return (text if name == self.name else text.renamed(self.name, name)).source()

    def export_entries(self, name: str) -> dict[int, str]:
        """{ordinal: the entry point its export line names}."""
        return {int(m.group(1)): m.group(2) for m in EXPORT_LINE.finditer(self.header(name))}

    def defines(self, name: str) -> dict[str, str]:
        """{macro: its value as written} of the header's one-line defines."""
        return {m.group(1): m.group(2) for line in self.header(name).split("\n")
                if (m := DEFINE_LINE.match(line)) and not line.rstrip().endswith("\\")}

    def over(self, derived: Path) -> tuple[str, dict[str, bytes | Path]]:
        """The script's path and every file of the derived folder `derived`
        composed over this base (raises Refused, naming why not)."""
        composition = self.composition()
        composition.derive(read_model(derived))
        return composition.script(), composition.written()
