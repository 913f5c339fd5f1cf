"""A module imported under another name than its own: the version block's
InternalName and OriginalFilename take the new name (the export
directory's name comes from the folder's .def, which the model's name
spells), and what else the folder keeps that may still name the old
module is listed. Under the module's own name nothing is touched."""
import struct

from qxsource.rctext import quoted
from qxsource.versioninfo import FIXED, Unstated, _node

NAMED = ("InternalName", "OriginalFilename")


def _pad(data):
    return data + bytes(-len(data) % 4)


def _serialized(node):
    """A node's bytes as the resource compilers lay it out: each item
    padded to 4 bytes, the last child's padding outside its parent."""
    key, kind, value, children = node
    head = struct.pack("<HHH", 0, len(value) // (2 if kind == 1 else 1), kind) + \
        (key + "\0").encode("utf-16-le")
    data = _pad(head) + value
    if children:
        parts = [_serialized(c) for c in children]
        data = _pad(data) + b"".join(map(_pad, parts[:-1])) + parts[-1]
    if len(data) > 0xFFFF:
        raise Unstated("a node longer than its length field counts")
    data = bytearray(data)
    struct.pack_into("<H", data, 0, len(data))
    return bytes(data)


def _tree(data):
    """(the root node, bytes after it), or None when the block is not one
    this layout gives back byte for byte (it is then kept as stored)."""
    try:
        root, end = _node(data, 0, len(data))
    except (Unstated, UnicodeDecodeError):
        return None
    if _serialized(root) != data[:end]:
        return None
    return root, data[end:]


def _text(value):
    text = value.decode("utf-16-le", "replace")
    return text[:-1] if text.endswith("\0") else text


def _strings(root):
    """[(string table node, index of the value, key, text)] of every
    StringFileInfo value."""
    found = []
    for block in root[3]:
        if block[0] != "StringFileInfo":
            continue
        for table in block[3]:
            for i, (key, kind, value, children) in enumerate(table[3]):
                if kind == 1 and not children and len(value) % 2 == 0:
                    found.append((table, i, key, _text(value)))
    return found


def own_name(resources):
    """The name the module gives itself: its version block's InternalName,
    else OriginalFilename less its extension (None if it says neither)."""
    for r in resources:
        tree = _tree(r.data) if r.kind == 16 else None
        if tree is None:
            continue
        said = {key: text for _, _, key, text in _strings(tree[0])}
        if said.get("InternalName"):
            return said["InternalName"]
        if said.get("OriginalFilename"):
            return said["OriginalFilename"].rpartition(".")[0] or said["OriginalFilename"]
    return None


def styled(new, old):
    """`new` in the case `old` is written in (capitals, small letters, or
    as given when `old` mixes them)."""
    if old.isupper():
        return new.upper()
    if old.islower():
        return new.lower()
    return new


def renamed(key, text, new):
    if key == "InternalName":
        return styled(new, text)
    stem, dot, ext = text.rpartition(".")
    if not dot:
        stem, ext = text, ""
    return styled(new, stem) + dot + ext


def _version(ms, ls):
    return f"{ms >> 16}, {ms & 0xFFFF}, {ls >> 16}, {ls & 0xFFFF}"


def rename(resources, new):
    """Gives `resources` the model's name `new` where the module states
    its own; returns (the name it gave itself, what is kept that may carry
    that identity, each once, as texts of the module to be escaped where
    shown), or (None, []) under its own name."""
    old = own_name(resources)
    if old is None or old.upper() == new.upper():
        return None, []
    kept = []

    def keep(item):
        if item not in kept:
            kept.append(item)
    for r in resources:
        if r.kind == 16:
            tree = _tree(r.data)
            if tree is None:
                keep(f"{r.shown()}, as stored (its layout is not one the import rewrites)")
                continue
            root, rest = tree
            if len(root[2]) == 52:
                fixed = dict(zip(FIXED, struct.unpack("<13I", root[2])))
                keep(f"{r.shown()}: FILEVERSION "
                     f"{_version(fixed['fileVersionMS'], fixed['fileVersionLS'])}")
                keep(f"{r.shown()}: PRODUCTVERSION "
                     f"{_version(fixed['productVersionMS'], fixed['productVersionLS'])}")
            for table, i, key, text in _strings(root):
                if key in NAMED:
                    value = renamed(key, text, new)
                    ended = table[3][i][2].endswith(b"\0\0")
                    table[3][i] = (key, 1, (value + "\0" * ended).encode("utf-16-le"), [])
                else:
                    keep(f"{r.shown()}: {key} {quoted(text)}")
            try:
                r.data = _serialized(root) + rest
            except Unstated:
                keep(f"{r.shown()}, as stored (the new name would make it longer than its "
                     "length field counts)")
        elif r.kind == 6 and isinstance(r.name, int):
            at = 0
            for i in range(16):
                if at + 2 > len(r.data):
                    break
                (length,) = struct.unpack_from("<H", r.data, at)
                text = r.data[at + 2:at + 2 + 2 * length].decode("utf-16-le", "replace")
                at += 2 + 2 * length
                if old.upper() in text.upper():
                    keep(f"string {(r.name - 1) * 16 + i}: {quoted(text)}")
        if isinstance(r.name, str) and old.upper() in r.name.upper():
            keep(f"the name of {r.shown()}")
    return old, kept
