"""Text bound for a terminal or a log, by the inspector's own rule:
control characters escaped (a newline as \\n, a tab as \\t, a carriage
return as \\r, any other C0 or C1 character and DEL as \\xHH), so that nothing
a module or a file name holds can break a line, clear the screen or set a
window title. A lone surrogate (which no encoding writes) is \\uHHHH."""
import re

_CONTROL = re.compile("[\x00-\x1f\x7f-\x9f\ud800-\udfff]")
_NAMED = {"\n": "\\n", "\t": "\\t", "\r": "\\r"}


def _escape(ch: str) -> str:
    code = ord(ch)
    return _NAMED.get(ch, f"\\u{code:04X}" if code > 0xFF else f"\\x{code:02X}")


def shown(text: object) -> str:
    return _CONTROL.sub(lambda m: _escape(m.group()), str(text))
