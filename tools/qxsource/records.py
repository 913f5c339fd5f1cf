"""The family's record structs as the public header declares them: each
field's name, C type and element count, in order (the header asserts that
no padding lies between them)."""
import re
import struct
from pathlib import Path

INCLUDE = Path(__file__).resolve().parent.parent.parent / "include"
HEADERS = ("qx_family.h",)
TYPES = {"int8_t": "b", "uint8_t": "B", "int16_t": "h", "uint16_t": "H", "int32_t": "i",
         "uint32_t": "I", "int64_t": "q", "uint64_t": "Q"}
STRUCT = re.compile(r"typedef struct (\w+) \{(.*?)\} \1;", re.S)
FIELD = re.compile(r"^\s*(\w+)\s+(\w+)(?:\[(\d+)\])?;", re.M)


class Field:
    def __init__(self, ctype, name, count):
        self.ctype, self.name, self.count = ctype, name, count
        self.code = TYPES[ctype]

    def size(self):
        return struct.calcsize("<" + self.code) * (self.count or 1)

    def read(self, data, at):
        """The value (a list for an array field) at `at`."""
        values = struct.unpack_from(f"<{self.count or 1}{self.code}", data, at)
        return list(values) if self.count else values[0]


def layouts():
    """{struct name: [Field]} of the family's header."""
    for name in HEADERS:
        path = INCLUDE / name
        if path.is_file():
            text = re.sub(r"/\*.*?\*/", "", path.read_text(), flags=re.S)
            return {m.group(1): [Field(t, n, int(c) if c else 0)
                                 for t, n, c in FIELD.findall(m.group(2))]
                    for m in STRUCT.finditer(text)}
    raise FileNotFoundError(f"no family header in {INCLUDE}")


def record_size(fields):
    return sum(f.size() for f in fields)


def rows(fields, data):
    """Each whole record of `data` as [value per field]."""
    size = record_size(fields)
    out = []
    for at in range(0, len(data) - size + 1, size):
        row, offset = [], at
        for f in fields:
            row.append(f.read(data, offset))
            offset += f.size()
        out.append(row)
    return out
