"""The family's contract for the host tests, read from contract.h beside
this file so that the C++ and the Python tests hold a module to one table:
each export's ordinal, shape and record size there, and the model's N and
C of each sized table from the constants its public header defines (the
names contract.h gives for them)."""
import os
import re
from pathlib import Path
from typing import NamedTuple

HARNESS = Path(__file__).resolve().parent
CONTRACT_H = HARNESS / "contract.h"
# qx_family.h's folder, where a model's header finds it.
FAMILY_INCLUDE = HARNESS.parent.parent / "include"

ROW = re.compile(r'\{\s*(\w+)\s*,\s*"(\w+)"\s*,\s*QX_SHAPE_(\w+)\s*,\s*(\w+)\s*,\s*(\w+)\s*,\s*(\w+)\s*\}')
# A constant: a number or the name of another, as the headers write them.
DEFINE = re.compile(r"^[ \t]*#[ \t]*define[ \t]+([A-Za-z_]\w*)[ \t]+\(?(\d+|[A-Za-z_]\w*)[uU]?\)?[ \t]*$")
INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]+"([^"]+)"')


class Export(NamedTuple):
    ordinal: int
    name: str
    shape: str      # "SCALAR", "BITFIELD", "SIZED" or "FIXED"
    size: int       # N of a sized table, the block size of a fixed copy, else 0
    rows: int       # C of a sized table, else 0
    record: int     # N / C of a sized table, else 0


def definitions(header):
    """{name: text} of the constants a header defines, the headers it
    includes with quotes (beside it, or in the tree's include/) read where
    it includes them, each once. The first definition of a name stands: the
    family's header defines a constant only where the model's has not."""
    found: dict[str, str] = {}
    read: set[Path] = set()

    def read_header(path):
        read.add(path.resolve())
        for line in path.read_text().splitlines():
            included = INCLUDE.match(line)
            defined = DEFINE.match(line)
            if included:
                for folder in (path.parent, FAMILY_INCLUDE):
                    if (folder / included.group(1)).is_file():
                        if (folder / included.group(1)).resolve() not in read:
                            read_header(folder / included.group(1))
                        break
            elif defined:
                found.setdefault(defined.group(1), defined.group(2))

    read_header(Path(header))
    return found


def constants(header):
    """{name: value} of the integer constants a header defines."""
    texts = definitions(header)
    values = {}
    for name in texts:
        chain = [name]  # a name defined as another: follow it to a number
        while chain[-1] in texts and not texts[chain[-1]].isdigit() and len(chain) <= len(texts):
            chain.append(texts[chain[-1]])
        if chain[-1] in texts and texts[chain[-1]].isdigit():
            values[name] = int(texts[chain[-1]])
    # The unprefixed names, as qx_family.h makes them from the model's.
    model = texts.get("QX_MODEL")
    if model:
        for name in list(values):
            if name.startswith(model + "_"):
                values.setdefault("QX_" + name[len(model) + 1:], values[name])
    return values


def model_header():
    """The public header of the model the test runs on (QX_MODEL_DIR, as the
    build gives a host test): include/name.h, after model.cmake's name."""
    folder = Path(os.environ.get("QX_MODEL_DIR", ""))
    text = (folder / "model.cmake").read_text() if (folder / "model.cmake").is_file() else ""
    named = re.search(r"^set\(QX_MODEL_NAME ([A-Za-z0-9_]+)\)$", text, re.M)
    if not named:
        raise ValueError(f"QX_MODEL_DIR={folder}: no model.cmake naming a model")
    return folder / "include" / f"{named.group(1).lower()}.h"


def exports(header=None):
    """{name: Export} of the 28 exports, with the header's N and C (by
    default the header of the model the test runs on)."""
    header = header or model_header()
    defined = constants(header)

    def value(text):
        if text.isdigit():
            return int(text)
        if text not in defined:
            raise ValueError(f"{CONTRACT_H.name} names {text}, which {Path(header).name} does not define")
        return defined[text]

    table = CONTRACT_H.read_text().split("qx_contract[] = {", 1)[-1].split("};", 1)[0]
    found = {name: Export(int(ordinal), name, shape, value(size), value(rows), value(record))
             for ordinal, name, shape, size, rows, record in ROW.findall(table)}
    if not found:
        raise ValueError(f"no export rows found in {CONTRACT_H}")
    return found


def sized_tables(header=None):
    """{getter: (N, C, record size)} of every sized-table getter."""
    return {e.name: (e.size, e.rows, e.record) for e in exports(header).values() if e.shape == "SIZED"}
