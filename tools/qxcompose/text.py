"""A text file as lines that each remember where they come from (file and
line), so that a composed file can tell the compiler, line by line, which
folder's file it is reading (#line)."""
from pathlib import Path

from qxcompose.names import shown
from qxcompose.problem import Refused

# Where a line comes from: a file and its line number, or None for a line
# the composition writes itself.
Origin = tuple[str, int] | None


def read_text(path):
    try:
        # Bytes that are not UTF-8 pass through unchanged.
        return Path(path).read_bytes().decode("utf-8", "surrogateescape")
    except OSError as e:
        raise Refused(f"{shown(path)}: cannot be read ({e.strerror})") from None


class Text:
    def __init__(self, lines: list[str], origins: list[Origin]):
        self.lines = lines
        self.origins = origins

    @classmethod
    def load(cls, path):
        lines = read_text(path).split("\n")
        return cls(lines, [(str(path), i + 1) for i in range(len(lines))])

    @classmethod
    def written(cls, source):
        """Text the composition writes itself: it comes from no file."""
        lines = source.split("\n")
        return cls(lines, [None] * len(lines))

    def source(self):
        return "\n".join(self.lines)

    def copy(self):
        return Text(list(self.lines), list(self.origins))

    def _position(self, offset):
        at = 0
        for i, line in enumerate(self.lines):
            if offset <= at + len(line):
                return i, offset - at
            at += len(line) + 1
        raise IndexError(offset)

    def origin_at(self, offset):
        return self.origins[self._position(offset)[0]]

    def replace(self, start, end, new, origin):
        """Characters start to end become `new`, whose first line is line
        origin[1] of file origin[0] (None: written by the composition)."""
        first, first_col = self._position(start)
        last, last_col = self._position(end)
        new_lines = new.split("\n")
        new_lines[0] = self.lines[first][:first_col] + new_lines[0]
        new_lines[-1] = new_lines[-1] + self.lines[last][last_col:]
        new_origins = _following(origin, len(new_lines))
        self.lines[first:last + 1] = new_lines
        self.origins[first:last + 1] = new_origins

    def replace_line(self, index, line, origin):
        self.lines[index] = line
        self.origins[index] = origin

    def append(self, source, origin):
        if self.lines and self.lines[-1] == "":
            self.lines.pop()
            self.origins.pop()
        lines = source.split("\n")
        self.lines.extend(lines)
        self.origins.extend(_following(origin, len(lines)))
        if self.lines[-1] != "":
            self.lines.append("")
            self.origins.append(None)

    def renamed(self, old, new):
        """Every occurrence of `old` (as given, and in lower case) spelled
        `new`, as a copy edited with sed would be."""
        pairs = [(old, new), (old.lower(), new.lower())]
        lines = []
        for line in self.lines:
            for a, b in pairs:
                line = line.replace(a, b)
            lines.append(line)
        return Text(lines, list(self.origins))

    def render(self, markers):
        """The file's text; with `markers`, a #line before each line that
        does not follow its predecessor in the same file (never inside a
        continued line)."""
        if not markers:
            return self.source()
        out = []
        expected = None
        continued = False
        last = len(self.lines) - 1
        for i, (line, origin) in enumerate(zip(self.lines, self.origins)):
            if i == last and line == "":
                out.append(line)
                break
            if origin is not None and origin != expected and not continued:
                out.append(f"#line {origin[1]} {quoted_path(origin[0])}")
            out.append(line)
            expected = None if origin is None else (origin[0], origin[1] + 1)
            continued = line.endswith("\\")
        return "\n".join(out)


def _following(origin, count):
    """The origins of `count` lines, the first of which comes from `origin`."""
    if origin is None:
        return [None] * count
    return [(origin[0], origin[1] + k) for k in range(count)]


def quoted_path(path):
    """A file name as a string literal of the preprocessor."""
    out = []
    for c in str(path):
        if c in "\\\"":
            out.append("\\" + c)
        elif ord(c) < 0x20 or ord(c) == 0x7F:
            out.append(f"\\{ord(c):03o}")
        else:
            out.append(c)
    return '"' + "".join(out) + '"'
