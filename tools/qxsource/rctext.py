"""Texts in a resource script: a string as the resource compiler reads it
back, and a resource's name or type."""
import re


def quoted(text):
    """A string literal; a quote is doubled, a backslash and control
    characters are escaped (the script is read as UTF-8)."""
    out = []
    for ch in text:
        if ch == '"':
            out.append('""')
        elif ch == "\\":
            out.append("\\\\")
        elif ord(ch) < 32 or ord(ch) == 127:
            out.append(f"\\x{ord(ch):02x}")
        else:
            out.append(ch)
    return '"' + "".join(out) + '"'


class Unstatable(Exception):
    """A name no script spells."""


def identifier(name):
    """A resource's number, or its name as the script spells it: the
    resource compilers read a name unquoted and in capitals."""
    if isinstance(name, int):
        return str(name)
    if re.fullmatch(r"[A-Z_][A-Z0-9_]*", name):
        return name
    raise Unstatable(f"the name {quoted(name)}: a resource script states only names of "
                     "capitals, digits and _")
