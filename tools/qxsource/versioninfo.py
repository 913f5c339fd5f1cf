"""A version block (VS_VERSIONINFO) as VERSIONINFO source: its fixed
information, then its blocks and values as the block nests them. Returns
None for a block that source cannot state (the caller then stores its bytes
as they are); whether the source gives the same bytes back is the resource
compiler's to show."""
import struct

from qxsource.rctext import quoted

FIXED_SIGNATURE = 0xFEEF04BD
FIXED = ("signature", "strucVersion", "fileVersionMS", "fileVersionLS", "productVersionMS",
         "productVersionLS", "fileFlagsMask", "fileFlags", "fileOS", "fileType",
         "fileSubtype", "fileDateMS", "fileDateLS")


# The family's version block nests four deep (VS_VERSION_INFO,
# StringFileInfo, a string table, its values); source states a block of up
# to this depth, and a deeper one is no version block of the family.
DEEPEST = 16


class Unstated(Exception):
    pass


class TooDeep(Unstated):
    pass


def _align(at):
    return (at + 3) & ~3


def _node(data, at, end, depth=1):
    """(key, value type, value bytes, children) of the node at `at`."""
    if depth > DEEPEST:
        raise TooDeep(f"nodes nest deeper than {DEEPEST}")
    if at + 6 > end:
        raise Unstated("a node runs past its parent")
    length, value_length, kind = struct.unpack_from("<HHH", data, at)
    node_end = at + length
    if length < 6 or node_end > end:
        raise Unstated("a node's length runs past its parent")
    key_end = at + 6
    while data[key_end:key_end + 2] != b"\0\0":
        key_end += 2
        if key_end + 2 > node_end:
            raise Unstated("a key runs past its node")
    key = data[at + 6:key_end].decode("utf-16-le", "strict")
    value_at = _align(key_end + 2)
    value_bytes = value_length * (2 if kind == 1 else 1)
    if value_at + value_bytes > node_end:
        raise Unstated("a value runs past its node")
    value = data[value_at:value_at + value_bytes]
    children = []
    child = _align(value_at + value_bytes)
    while child < node_end:
        node, child_end = _node(data, child, node_end, depth + 1)
        children.append(node)
        child = _align(child_end)
    return (key, kind, value, children), node_end


def _text(kind, value):
    if kind != 1:
        raise Unstated("a string value that is not text")
    text = value.decode("utf-16-le", "strict")
    if text.endswith("\0"):
        text = text[:-1]
    if "\0" in text:
        raise Unstated("a string with a NUL inside")
    return quoted(text)


def _words(value):
    if len(value) % 2:
        raise Unstated("a binary value of an odd number of bytes")
    return ", ".join(f"0x{w:X}" for (w,) in struct.iter_unpack("<H", value))


def _children(children, depth, lines):
    pad = "    " * depth
    lines.append(pad[4:] + "BEGIN")
    for key, kind, value, grandchildren in children:
        if grandchildren:
            if value:
                raise Unstated(f"block {key!r} carries a value")
            lines.append(f"{pad}BLOCK {quoted(key)}")
            _children(grandchildren, depth + 1, lines)
        elif kind == 1 or depth > 1 and not value:
            lines.append(f"{pad}VALUE {quoted(key)}, {_text(1, value)}")
        else:
            lines.append(f"{pad}VALUE {quoted(key)}, {_words(value)}")
    lines.append(pad[4:] + "END")


def too_deep(data):
    """Whether the block's nodes nest deeper than any version block of the
    family (so that source does not state it)."""
    try:
        _node(data, 0, len(data))
    except TooDeep:
        return True
    except (Unstated, UnicodeDecodeError):
        pass
    return False


def source(name, data):
    """The VERSIONINFO statement for resource `name`, or None."""
    try:
        (key, kind, value, children), end = _node(data, 0, len(data))
        if key != "VS_VERSION_INFO" or kind != 0 or len(value) != 52:
            return None
        fixed = dict(zip(FIXED, struct.unpack("<13I", value)))
        if fixed["signature"] != FIXED_SIGNATURE or fixed["strucVersion"] != 0x10000:
            return None
        if fixed["fileDateMS"] or fixed["fileDateLS"]:
            return None  # VERSIONINFO has no statement for the file date

        def version(ms, ls):
            return f"{ms >> 16}, {ms & 0xFFFF}, {ls >> 16}, {ls & 0xFFFF}"

        lines = [f"{name} VERSIONINFO",
                 f"FILEVERSION {version(fixed['fileVersionMS'], fixed['fileVersionLS'])}",
                 f"PRODUCTVERSION {version(fixed['productVersionMS'], fixed['productVersionLS'])}",
                 f"FILEFLAGSMASK 0x{fixed['fileFlagsMask']:X}",
                 f"FILEFLAGS 0x{fixed['fileFlags']:X}",
                 f"FILEOS 0x{fixed['fileOS']:X}",
                 f"FILETYPE 0x{fixed['fileType']:X}",
                 f"FILESUBTYPE 0x{fixed['fileSubtype']:X}"]
        _children(children, 1, lines)
        return "\n".join(lines) + "\n"
    except (Unstated, UnicodeDecodeError):
        return None
