#!/usr/bin/python3
"""Writes display_width.cpp beside it: the columns a code point takes on a
terminal, as the C library's wcwidth() gives them in C.UTF-8 (glibc's
tables are generated from the Unicode Character Database: 0 for combining
marks, format characters but the soft hyphen, and the Hangul medial vowels
and final consonants; 2 for East Asian Wide and Fullwidth). Only the code
points whose width is not 1 are listed; a code point wcwidth() calls
unprintable (a control character, an unassigned one) counts 1, since the
inspector escapes controls before text reaches a column.
Usage: python3 display_width.py > display_width.cpp"""
import ctypes
import ctypes.util
import sys

LC_ALL = 6  # glibc's value
LAST = 0x10FFFF


def libc() -> ctypes.CDLL:
    c = ctypes.CDLL(ctypes.util.find_library("c"))
    c.setlocale.restype = ctypes.c_char_p
    c.gnu_get_libc_version.restype = ctypes.c_char_p
    c.wcwidth.argtypes = [ctypes.c_uint32]
    if not c.setlocale(LC_ALL, b"C.UTF-8"):
        raise SystemExit("display_width.py: the C.UTF-8 locale is not there")
    return c


def source() -> str:
    """The C library whose widths these are, as it names its version."""
    return "glibc " + libc().gnu_get_libc_version().decode()


def runs() -> list[tuple[int, int, int]]:
    """(first, last, width) of every run of code points of width 0 or 2."""
    wcwidth = libc().wcwidth
    found: list[tuple[int, int, int]] = []
    for code in range(LAST + 1):
        width = wcwidth(code)
        # NUL, which wcwidth() counts 0, is a control like the others.
        if width not in (0, 2) or code == 0 or 0xD800 <= code <= 0xDFFF:
            continue
        if found and found[-1][1] == code - 1 and found[-1][2] == width:
            found[-1] = (found[-1][0], code, width)
        else:
            found.append((code, code, width))
    return found


def table() -> str:
    """display_width.cpp, whole."""
    cells = [f"{{0x{first:05X}, 0x{last:05X}, {width}}}," for first, last, width in runs()]
    rows = ["    " + " ".join(cells[i:i + 4]) for i in range(0, len(cells), 4)]
    return f"""\
// Written by display_width.py from the widths of {source()}'s wcwidth() in
// C.UTF-8: write it again with that script, not by hand.
#include "common/text.h"

#include <cstdint>
#include <iterator>

namespace qxdump {{

namespace {{

struct WidthRun {{
    uint32_t first, last;
    uint8_t width;
}};

// The code points whose width is not 1, in order.
constexpr WidthRun runs[] = {{
{chr(10).join(rows)}
}};

size_t code_point_width(uint32_t code) {{
    size_t low = 0, high = std::size(runs);
    while (low < high) {{
        const size_t middle = (low + high) / 2;
        if (runs[middle].last < code)
            low = middle + 1;
        else if (runs[middle].first > code)
            high = middle;
        else
            return runs[middle].width;
    }}
    return 1;
}}

// The bytes a UTF-8 sequence takes by its first byte; 0 for a byte that
// starts none.
size_t sequence_length(unsigned char lead) {{
    return lead < 0x80 ? 1 : lead < 0xC0 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF8 ? 4 : 0;
}}

}} // namespace

size_t display_width(std::string_view text) {{
    size_t width = 0;
    for (size_t i = 0; i < text.size();) {{
        const auto byte = [&](size_t at) {{ return static_cast<unsigned char>(text[at]); }};
        const size_t length = sequence_length(byte(i));
        uint32_t code = length > 1 ? byte(i) & (0x7Fu >> length) : byte(i);
        size_t taken = 1;
        for (; taken < length && i + taken < text.size() && (byte(i + taken) & 0xC0) == 0x80; ++taken)
            code = code << 6 | (byte(i + taken) & 0x3F);
        // A byte that starts no character, or a sequence cut short: one
        // column, as a terminal shows a replacement character.
        width += length != 0 && taken == length ? code_point_width(code) : 1;
        i += taken;
    }}
    return width;
}}

}} // namespace qxdump
"""


if __name__ == "__main__":
    sys.stdout.write(table())
