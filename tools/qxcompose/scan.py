"""Tokens of C++ and resource-script text: enough to find a table's rows, a
macro list's items and a script's statements, with the offset of each.
Comments are skipped; a preprocessor line is one token."""
from dataclasses import dataclass

from qxcompose.problem import Refused

PAIRS = {"==", "!=", "<=", ">=", "&&", "||", "::", "->", "<<", ">>", "++", "--", "+=", "-=",
         "*=", "/=", "|=", "&=", "^=", "%="}
STRING_PREFIXES = ("L", "u", "U", "u8")


@dataclass
class Token:
    kind: str  # ident, number, string, char, punct, directive
    text: str
    start: int
    end: int


def line_of(text, offset):
    return text.count("\n", 0, offset) + 1


def _string_end(text, at, quote, script):
    """The offset after the literal that opens at `at`; a script doubles a
    quote inside a string."""
    i = at + 1
    while i < len(text):
        c = text[i]
        if c == "\\":
            i += 2
            continue
        if c == "\n":
            break
        if c == quote:
            if script and quote == '"' and text.startswith('""', i):
                i += 2
                continue
            return i + 1
        i += 1
    return None


def tokens(text, where, script=False):
    """The tokens of `text`; `where` names it in a refusal. `script`: the
    resource compiler's syntax (no character literals, "" in a string)."""
    out = []
    i, n = 0, len(text)
    line_start = True
    while i < n:
        c = text[i]
        if c == "\n":
            line_start = True
            i += 1
            continue
        if c in " \t\r\f\v":
            i += 1
            continue
        if c == "\\" and text.startswith("\n", i + 1):
            i += 2
            continue
        if text.startswith("//", i):
            while i < n and text[i] != "\n":
                i += 2 if text.startswith("\\\n", i) else 1
            continue
        if text.startswith("/*", i):
            end = text.find("*/", i + 2)
            if end < 0:
                raise Refused(f"{where}:{line_of(text, i)}: a comment that does not end")
            i = end + 2
            continue
        if c == "#" and line_start:
            start = i
            while i < n and text[i] != "\n":
                if text.startswith("\\\n", i):
                    i += 2
                elif text.startswith("/*", i):
                    end = text.find("*/", i + 2)
                    i = n if end < 0 else end + 2
                else:
                    i += 1
            out.append(Token("directive", text[start:i], start, i))
            continue
        line_start = False
        if c.isalpha() or c == "_":
            start = i
            while i < n and (text[i].isalnum() or text[i] == "_"):
                i += 1
            word = text[start:i]
            if word in STRING_PREFIXES and i < n and text[i] == '"':
                end = _string_end(text, i, '"', script)
                if end is None:
                    raise Refused(f"{where}:{line_of(text, start)}: a string that does not end")
                out.append(Token("string", text[start:end], start, end))
                i = end
                continue
            out.append(Token("ident", word, start, i))
            continue
        if c.isdigit() or (c == "." and i + 1 < n and text[i + 1].isdigit()):
            start = i
            while i < n and (text[i].isalnum() or text[i] in "._"):
                i += 1
            out.append(Token("number", text[start:i], start, i))
            continue
        if c == '"' or (c == "'" and not script):
            end = _string_end(text, i, c, script)
            if end is None:
                raise Refused(f"{where}:{line_of(text, i)}: a "
                              f"{'string' if c == chr(34) else 'character literal'} that does not end")
            out.append(Token("string" if c == '"' else "char", text[i:end], i, end))
            i = end
            continue
        if text[i:i + 2] in PAIRS:
            out.append(Token("punct", text[i:i + 2], i, i + 2))
            i += 2
            continue
        out.append(Token("punct", c, i, i + 1))
        i += 1
    return out


OPENING = {"{": "}", "(": ")", "[": "]"}
CLOSING = {v: k for k, v in OPENING.items()}


def matching(toks, at, where, text):
    """The index of the token that closes the bracket at `at`."""
    depth = []
    for i in range(at, len(toks)):
        t = toks[i].text if toks[i].kind == "punct" else None
        if t in OPENING:
            depth.append(OPENING[t])
        elif t in CLOSING:
            if not depth or depth[-1] != t:
                break
            depth.pop()
            if not depth:
                return i
    raise Refused(f"{where}:{line_of(text, toks[at].start)}: "
                  f"'{toks[at].text}' is not closed where it should be")


def items(toks, first, last):
    """(first, last) token indexes of each item between the brackets at
    `first` and `last`, split at the commas of that level; a trailing comma
    ends no item."""
    out = []
    depth = 0
    start = first + 1
    for i in range(first + 1, last):
        t = toks[i].text if toks[i].kind == "punct" else None
        if t in OPENING:
            depth += 1
        elif t in CLOSING:
            depth -= 1
        elif t == "," and depth == 0:
            out.append((start, i - 1))
            start = i + 1
    if start <= last - 1:
        out.append((start, last - 1))
    return [(a, b) for a, b in out if a <= b]


def without_comments(text):
    """`text` with each comment made blank (a line break kept where one
    was), strings and character literals left whole."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            while i < n and text[i] != "\n":
                i += 1
            out.append(" ")
            continue
        if text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append("".join("\n" if ch == "\n" else " " for ch in text[i:end]) or " ")
            i = end
            continue
        if c in "\"'":
            end = _string_end(text, i, c, False) or n
            out.append(text[i:end])
            i = end
            continue
        out.append(c)
        i += 1
    return "".join(out)
