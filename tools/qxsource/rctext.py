"""Texts in a resource script: a string as the resource compiler reads it
back, and a resource's name or type."""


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


def identifier(name):
    """A resource's number, or its name as the script spells it."""
    return str(name) if isinstance(name, int) else quoted(name)
