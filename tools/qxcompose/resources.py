"""The statements of a resource script and its fragments, by type, name and
language, and the changes a derived folder's resources/changes.rc makes to
them: a statement replaces the base's of its type, name and language
wherever the base's script states it (or is added after the base's), a
STRINGTABLE entry replaces the base's string of its number (or is added),
and a VERSIONINFO statement gives single lines of the base's version block
(a fixed-info line by its keyword, a VALUE by its key)."""
import posixpath
from dataclasses import dataclass, field

from qxcompose import scan
from qxcompose.names import shown
from qxcompose.problem import Refused
from qxcompose.text import Text, read_text

TYPES = {"CURSOR": 12, "BITMAP": 2, "ICON": 14, "MENU": 4, "MENUEX": 4, "DIALOG": 5,
         "DIALOGEX": 5, "FONT": 8, "ACCELERATORS": 9, "RCDATA": 10, "MESSAGETABLE": 11,
         "VERSIONINFO": 16, "DLGINCLUDE": 17, "PLUGPLAY": 19, "VXD": 20, "ANICURSOR": 21,
         "ANIICON": 22, "HTML": 23, "MANIFEST": 24, "DLGINIT": 240, "TOOLBAR": 241}
# Statements of these types are blocks whatever follows their name.
BLOCK_TYPES = {"MENU", "MENUEX", "DIALOG", "DIALOGEX", "ACCELERATORS", "TOOLBAR", "DLGINIT"}
FIXED_INFO = {"FILEVERSION", "PRODUCTVERSION", "FILEFLAGSMASK", "FILEFLAGS", "FILEOS",
              "FILETYPE", "FILESUBTYPE"}
OPEN = {"BEGIN", "{"}
CLOSE = {"END", "}"}


def _number(token):
    text = token.text.rstrip("lLuU")
    try:
        return int(text, 0) if not (len(text) > 1 and text[0] == "0" and text[1].isdigit()) \
            else int(text, 8)
    except ValueError:
        return None


def _name(token):
    if token.kind == "number" and _number(token) is not None:
        return _number(token)
    if token.kind == "string":
        return token.text[token.text.index('"') + 1:-1].upper()
    return token.text.upper()


def _type(token):
    if token.kind == "ident" and token.text.upper() in TYPES:
        return TYPES[token.text.upper()]
    return _name(token)


def language_line(language):
    return f"LANGUAGE {language & 0x3FF}, {language >> 10}"


def shown_key(key):
    kind, name, language = key
    what = {2: "BITMAP", 10: "RCDATA", 16: "VERSIONINFO", 14: "icon group", 3: "icon image",
            6: "string block"}.get(kind, f"type {kind}")
    at = "" if language is None else f" (language {language})"
    return f"{what} {name}{at}"


@dataclass
class Statement:
    file: str
    key: tuple  # (type, name, language); for a STRINGTABLE, type "strings"
    start: int
    end: int
    kind: str  # single, block, strings, version
    line: int
    strings: list = field(default_factory=list)  # (number, start, end)
    fixed: dict = field(default_factory=dict)  # keyword: (start, end)
    values: list = field(default_factory=list)  # (key, start, end)
    begin: int = 0  # where a version block's BEGIN stands
    type_word: str = ""  # the type as written
    at: str = ""  # the file and line it comes from, for a message


@dataclass
class Script:
    statements: list = field(default_factory=list)
    stray: list = field(default_factory=list)  # tokens that begin no statement
    directives: list = field(default_factory=list)
    language: int | None = None  # in effect at the end


def _closing(toks, at, where, source):
    depth = 0
    for i in range(at, len(toks)):
        word = toks[i].text.upper() if toks[i].kind in ("ident", "punct") else None
        if word in OPEN:
            depth += 1
        elif word in CLOSE:
            depth -= 1
            if depth == 0:
                return i
    raise Refused(f"{where}:{scan.line_of(source, toks[at].start)}: BEGIN without END")


def _upper(token):
    return token.text.upper() if token.kind in ("ident", "punct") else None


def _language(toks, i):
    """The language of LANGUAGE p, s at toks[i], and the index after it."""
    if i + 3 < len(toks) and toks[i + 2].text == ",":
        primary, sub = _number(toks[i + 1]), _number(toks[i + 3])
        language = None if primary is None or sub is None else primary | (sub << 10)
        return language, i + 4
    return None, i + 1


def parse(source, rel, language, follow=None, origin=None):
    """The statements of one script's text; `follow(rel, name, language)`
    is called for each #include and gives the statements of the file it
    names (or None). `origin(offset)` names where a statement comes from."""
    where = rel
    toks = scan.tokens(source, where, script=True)
    script = Script(language=language)
    i = 0
    while i < len(toks):
        t = toks[i]
        word = _upper(t)
        line = scan.line_of(source, t.start)
        if t.kind == "directive":
            script.directives.append(t)
            parts = t.text[1:].strip().split(None, 1)
            if follow and parts and parts[0] == "include" and len(parts) == 2 \
                    and parts[1].startswith('"') and parts[1].rstrip().endswith('"'):
                included = follow(rel, parts[1].strip()[1:-1], script.language)
                if included is not None:
                    script.statements.extend(included.statements)
                    script.language = included.language
            i += 1
            continue
        if word == "LANGUAGE":
            script.language, i = _language(toks, i)
            continue
        if word == "STRINGTABLE":
            language = script.language
            j = i + 1
            while j < len(toks) and _upper(toks[j]) not in OPEN:
                if _upper(toks[j]) == "LANGUAGE":
                    language, j = _language(toks, j)
                else:
                    j += 1
            if j >= len(toks):
                raise Refused(f"{where}:{line}: STRINGTABLE without BEGIN")
            close = _closing(toks, j, where, source)
            s = Statement(rel, ("strings", None, language), t.start, toks[close].end,
                          "strings", line)
            k = j + 1
            while k < close:
                if toks[k].kind == "number" and _number(toks[k]) is not None:
                    m = k + 1
                    if m < close and toks[m].text == ",":
                        m += 1
                    if m < close and toks[m].kind == "string":
                        s.strings.append((_number(toks[k]), toks[k].start, toks[m].end))
                        k = m + 1
                        continue
                script.stray.append(toks[k])
                k += 1
            script.statements.append(s)
            i = close + 1
            continue
        if t.kind in ("number", "ident", "string") and i + 1 < len(toks) \
                and toks[i + 1].kind in ("number", "ident", "string"):
            kind_word = _upper(toks[i + 1]) or ""
            key = (_type(toks[i + 1]), _name(t), script.language)
            j = i + 2
            if kind_word == "VERSIONINFO":
                s = Statement(rel, key, t.start, 0, "version", line, type_word=kind_word)
                while j < len(toks) and _upper(toks[j]) not in OPEN:
                    if _upper(toks[j]) in FIXED_INFO:
                        k = j + 1
                        while k < len(toks) and _upper(toks[k]) not in FIXED_INFO | OPEN:
                            k += 1
                        s.fixed[_upper(toks[j])] = (toks[j].start, toks[k - 1].end)
                        j = k
                    else:
                        j += 1
                if j >= len(toks):
                    raise Refused(f"{where}:{line}: VERSIONINFO without BEGIN")
                close = _closing(toks, j, where, source)
                s.begin, s.end = toks[j].start, toks[close].end
                for k in range(j, close):
                    if _upper(toks[k]) == "VALUE" and toks[k + 1].kind == "string":
                        m = k + 1
                        while m + 1 < close and _upper(toks[m + 1]) not in \
                                {"VALUE", "BLOCK"} | OPEN | CLOSE:
                            m += 1
                        s.values.append((toks[k + 1].text, toks[k].start, toks[m].end))
                script.statements.append(s)
                i = close + 1
                continue
            while j < len(toks) and toks[j].kind == "ident" and _upper(toks[j]) not in OPEN:
                j += 1  # memory flags: MOVEABLE PURE ...
            if j < len(toks) and (kind_word in BLOCK_TYPES or _upper(toks[j]) in OPEN):
                while j < len(toks) and _upper(toks[j]) not in OPEN:
                    j += 1
                if j < len(toks):
                    close = _closing(toks, j, where, source)
                    script.statements.append(Statement(rel, key, t.start, toks[close].end,
                                                       "block", line, type_word=kind_word))
                    i = close + 1
                    continue
            if j < len(toks) and toks[j].kind == "string":
                script.statements.append(Statement(rel, key, t.start, toks[j].end, "single",
                                                   line, type_word=kind_word))
                i = j + 1
                continue
        script.stray.append(t)
        i += 1
    for s in script.statements:
        if not s.at:
            s.at = origin(s.start) if origin else f"{rel}:{s.line}"
    return script


def read_script(files, top):
    """The statements of the script `top` and of every fragment it
    includes, in the order the resource compiler reads them."""
    def follow(rel, name, language, depth=[0]):
        here = posixpath.dirname(rel)
        for candidate in (posixpath.normpath(posixpath.join(here, name)),
                          posixpath.normpath(posixpath.join("resources", name))):
            if candidate in files:
                if depth[0] > 32:
                    raise Refused(f"{top}: its #include lines nest more than 32 deep")
                depth[0] += 1
                try:
                    return _parse_file(files, candidate, language, follow)
                finally:
                    depth[0] -= 1
        return None
    return _parse_file(files, top, None, follow)


def _parse_file(files, rel, language, follow):
    entry = files[rel]
    if not isinstance(entry, Text):
        entry = Text.load(entry)

    def origin(offset):
        at = entry.origin_at(offset)
        return rel if at is None else f"{shown(at[0])}:{at[1]}"
    return parse(entry.source(), rel, language, follow, origin)


@dataclass
class Edit:
    file: str
    start: int
    end: int
    text: str
    origin: tuple | None


def apply_resource_changes(files, top, path):
    """The statements of `path` (a changes.rc) given to the script `top` in
    `files` and its fragments."""
    where = shown(path)
    base = read_script(files, top)
    source = read_text(path)
    changes = parse(source, where, base.language)
    for d in changes.directives:
        raise Refused(f"{where}:{scan.line_of(source, d.start)}: no preprocessor lines "
                      "here: every change is a statement of its own")
    for t in changes.stray:
        if t.text.upper() != "LANGUAGE":
            raise Refused(f"{where}:{scan.line_of(source, t.start)}: '{t.text[:40]}' "
                          "begins no resource statement")

    by_key: dict[tuple, Statement] = {}
    strings = {}
    for s in base.statements:
        if s.kind == "strings":
            for number, start, end in s.strings:
                strings[(number, s.key[2])] = (s, start, end)
        else:
            by_key.setdefault(s.key, s)

    def origin(offset):
        return (str(path), scan.line_of(source, offset))

    edits: list[Edit] = []
    added: list[tuple] = []
    removed_strings: dict[int, tuple[Statement, list]] = {}
    seen = set()
    for c in changes.statements:
        text = source[c.start:c.end]
        if c.kind == "strings":
            new = []
            for number, start, end in c.strings:
                key = (number, c.key[2])
                if ("string",) + key in seen:
                    raise Refused(f"{where}:{scan.line_of(source, start)}: string {number} "
                                  "is changed twice")
                seen.add(("string",) + key)
                raw = by_key.get((6, number // 16 + 1, c.key[2]))
                if raw is not None:
                    raise Refused(f"{where}:{scan.line_of(source, start)}: the base states "
                                  f"the block of string {number} as raw data ({raw.at}): "
                                  "restate that block as a whole")
                if key in strings:
                    s, a, b = strings[key]
                    edits.append(Edit(s.file, a, b, source[start:end], origin(start)))
                else:
                    new.append((source[start:end], origin(start)))
            if new:
                added.append(("strings", c.key[2], new))
            continue
        if c.key in seen:
            raise Refused(f"{where}:{c.line}: {shown_key(c.key)} is changed twice")
        seen.add(c.key)
        target = by_key.get(c.key)
        if c.kind == "version":
            if target is None or target.kind != "version":
                raise Refused(f"{where}:{c.line}: the base has no VERSIONINFO "
                              f"{c.key[1]} in source to change line by line"
                              + ("" if target is None else f" (it is raw data, {target.at})")
                              + ": state the block whole, as "
                              f"{c.key[1]} 16 \"FILE\"")
            edits.extend(_version_edits(c, target, source, where, origin))
            continue
        if c.type_word in ("ICON", "CURSOR"):
            raise Refused(f"{where}:{c.line}: an ICON or CURSOR statement numbers its images "
                          "itself: state the group and its images as types 14 and 3 (12 and 1)")
        if c.key[0] == 6:
            for (number, language), (s, a, b) in strings.items():
                if number // 16 + 1 == c.key[1] and language == c.key[2]:
                    if ("string", number, language) in seen:
                        raise Refused(f"{where}:{c.line}: string {number} is changed, and "
                                      "its block restated whole")
                    removed_strings.setdefault(id(s), (s, []))[1].append((a, b))
        if target is not None:
            edits.append(Edit(target.file, target.start, target.end, text, origin(c.start)))
        else:
            added.append(("statement", c.key[2], [(text, origin(c.start))]))

    for s, spans in removed_strings.values():
        if len(spans) == len(s.strings):
            edits.append(Edit(s.file, s.start, s.end, "", None))
        else:
            edits.extend(Edit(s.file, a, b, "", None) for a, b in spans)
    _apply(files, edits)
    _append(files, top, added)


def _version_edits(change, target, source, where, origin):
    edits = []
    for keyword, (start, end) in change.fixed.items():
        text = source[start:end]
        if keyword in target.fixed:
            a, b = target.fixed[keyword]
            edits.append(Edit(target.file, a, b, text, origin(start)))
        else:
            edits.append(Edit(target.file, target.begin, target.begin, text + "\n",
                              origin(start)))
    for key, start, end in change.values:
        found = [(a, b) for k, a, b in target.values if k == key]
        if len(found) != 1:
            raise Refused(f"{where}:{scan.line_of(source, start)}: the base's version block "
                          f"({target.at}) has "
                          + ("no" if not found else f"{len(found)} lines of") + f" VALUE {key}"
                          + (": state the block whole, as 1 16 \"FILE\"" if not found else ""))
        edits.append(Edit(target.file, found[0][0], found[0][1], source[start:end],
                          origin(start)))
    return edits


def _apply(files, edits):
    by_file: dict[str, list[Edit]] = {}
    for e in edits:
        by_file.setdefault(e.file, []).append(e)
    for rel, here in by_file.items():
        if not isinstance(files[rel], Text):
            files[rel] = Text.load(files[rel])
        for e in sorted(here, key=lambda e: (-e.start, -e.end)):
            files[rel].replace(e.start, e.end, e.text, e.origin)


def _append(files, top, added):
    """What the base has not: after the base's statements, in the order
    changes.rc gives it, each in its language."""
    if not added:
        return
    script = files[top]
    if not isinstance(script, Text):
        files[top] = script = Text.load(script)
    for what, language, entries in added:
        if language is not None:
            script.append(language_line(language), None)
        if what == "strings":
            script.append("STRINGTABLE\nBEGIN", None)
            for text, origin in entries:
                script.append("    " + text, origin)
            script.append("END", None)
        else:
            for text, origin in entries:
                script.append(text, origin)
