"""The family's records as the inspector's document states them: each
field's name, C type and element count, in order (the family's header
asserts that no padding lies between them)."""
import struct

from qxview.document import JsonObject

# The C types of the records' fields, as struct codes.
TYPES = {"int8_t": "b", "uint8_t": "B", "int16_t": "h", "uint16_t": "H", "int32_t": "i",
         "uint32_t": "I", "int64_t": "q", "uint64_t": "Q"}
Value = int | list[int]


class Field:
    def __init__(self, described: JsonObject):
        """`described`: a field of the document's family, {"name", "type", "count"}."""
        self.name: str = described["name"]
        self.ctype: str = described["type"]
        self.count: int | None = described["count"]  # None: one value, not an array
        self.code = TYPES[self.ctype]

    def size(self) -> int:
        return struct.calcsize("<" + self.code) * (self.count or 1)

    def read(self, data: bytes, at: int) -> Value:
        """The value (a list for an array field) at `at`."""
        values = struct.unpack_from(f"<{self.count or 1}{self.code}", data, at)
        return list(values) if self.count else values[0]


def fields(described: list[JsonObject]) -> list[Field]:
    return [Field(f) for f in described]


def record_size(fields: list[Field]) -> int:
    return sum(f.size() for f in fields)


def rows(fields: list[Field], data: bytes) -> list[list[Value]]:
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
