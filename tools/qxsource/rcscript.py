"""A module's resources as a resource script with its files: each kind in a
fragment of its own, a picture as a file a person can open, a string block
and the version block as source where the resource compiler gives their
bytes back from it, raw bytes otherwise. The script is compiled and every
resource compared with the module's before anything is written."""
import hashlib
import struct

from qxsource import versioninfo
from qxsource import windres
from qxsource.rctext import Unstatable, identifier, quoted
from qxview.terminal import shown

ENGLISH = 1033
RT = {2: "bitmap", 3: "icon image", 6: "string block", 10: "rcdata", 14: "icon group",
      16: "version block"}
# The fragments in the order the top script includes them.
FRAGMENTS = (("bitmaps.rc", "Bitmaps, each a .bmp file (the resource is the file less its "
              "14-byte header)."),
             ("icons.rc", "Icon images and icon groups as stored: type 3 is RT_ICON, type 14 "
              "RT_GROUP_ICON; a group's directory names its images by these numbers."),
             ("rcdata.rc", "Raw data: a PNG file (the banner) is stored byte for byte."),
             ("strings.rc", "String blocks."),
             ("version.rc", "The version block."),
             ("others.rc", "Resources of other types, byte for byte."))


class Unwritable(Exception):
    """A resource that no script gives back as the module stores it."""


# A file's name is bounded whatever the resource's name (a name may have
# 65535 characters): a long one is cut, and a hash of the whole keeps two
# cut alike apart.
LONGEST_SLUG = 48


def _slug(name):
    if isinstance(name, int):
        return str(name)
    slug = "".join(c if c.isascii() and c.isalnum() else "_" for c in name) or "_"
    if len(slug) > LONGEST_SLUG:
        whole = hashlib.sha256(name.encode("utf-16-le", "surrogatepass")).hexdigest()
        slug = f"{slug[:LONGEST_SLUG - 13]}_{whole[:12]}"
    return slug


def language_line(language):
    return f"LANGUAGE {language & 0x3FF}, {language >> 10}"


def bmp_file(dib):
    """The .bmp file of a stored bitmap: a file header before its bytes."""
    header = struct.unpack_from("<I", dib)[0] if len(dib) >= 4 else 0
    table = 0
    if header == 12 and len(dib) >= 12:
        bits = struct.unpack_from("<H", dib, 10)[0]
        table = 3 * (1 << bits) if bits <= 8 else 0
    elif header >= 40 and len(dib) >= 40:
        bits, compression = struct.unpack_from("<HI", dib, 14)
        used = struct.unpack_from("<I", dib, 32)[0]
        table = 4 * (used or (1 << bits if bits <= 8 else 0))
        if compression == 3 and header == 40:
            table += 12
    offset = min(14 + header + table, 14 + len(dib))
    return struct.pack("<2sIHHI", b"BM", 14 + len(dib), 0, 0, offset) + dib


def string_lines(number, data):
    """{string number: its STRINGTABLE line} of string block `number`, or
    None when source cannot state the block."""
    lines, at = {}, 0
    for i in range(16):
        if at + 2 > len(data):
            return None
        (length,) = struct.unpack_from("<H", data, at)
        at += 2
        units = data[at:at + 2 * length]
        at += 2 * length
        if len(units) != 2 * length:
            return None
        if length:
            try:
                text = units.decode("utf-16-le", "strict")
            except UnicodeDecodeError:
                return None
            string = (number - 1) * 16 + i
            lines[string] = f"    {string}, {quoted(text)}"
    return lines


def _string_block(number, data):
    """The STRINGTABLE lines of a block, or None when source cannot state it."""
    lines = string_lines(number, data)
    return list(lines.values()) if lines else None


class Resource:
    """One stored resource and the form it takes in the script."""

    def __init__(self, kind, name, language, data, png=False):
        self.kind, self.name, self.language, self.data = kind, name, language, data
        self.png = png
        self.raw = False  # set when its source form did not give its bytes back

    def key(self):
        return (self.kind, self.name, self.language)

    def fragment(self):
        return {2: "bitmaps.rc", 3: "icons.rc", 14: "icons.rc", 10: "rcdata.rc",
                6: "strings.rc", 16: "version.rc"}.get(self.kind, "others.rc")

    def sort_key(self):
        order = {3: 0, 14: 1}.get(self.kind, 0)
        named = lambda n: (1, n) if isinstance(n, str) else (0, n)
        return (order, named(self.kind), named(self.name), self.language)

    def file_path(self):
        """Where the folder keeps its file, below resources/."""
        lang = "" if self.language == ENGLISH else f"-{self.language}"
        slug = _slug(self.name) + lang
        if self.kind == 2:
            return f"bitmaps/{slug}." + ("bin" if self.raw else "bmp")
        if self.kind == 3:
            return f"icons/images/{slug}.bin"
        if self.kind == 14:
            return f"icons/groups/{slug}.bin"
        if self.kind == 10:
            return f"banner/{slug}.png" if self.png else f"rcdata/{slug}.bin"
        if self.kind == 6:
            return f"strings/{slug}.bin"
        if self.kind == 16:
            return f"version/{slug}.bin"
        return f"others/{_slug(self.kind)}-{slug}.bin"

    def statement(self, files, path=None):
        """Its lines in the script; the files it names go into `files`, at
        `path` (by default its file_path())."""
        name = identifier(self.name)
        path = path or self.file_path()
        if not self.raw:
            if self.kind == 2:
                files[path] = bmp_file(self.data)
                return [f'{name} BITMAP "{path}"']
            if self.kind == 10:
                files[path] = self.data
                return [f'{name} RCDATA "{path}"']
            if self.kind == 6 and isinstance(self.name, int):
                lines = _string_block(self.name, self.data)
                if lines is not None:
                    return ["STRINGTABLE", "BEGIN", *lines, "END"]
            if self.kind == 16:
                text = versioninfo.source(name, self.data)
                if text is not None:
                    return text.rstrip("\n").split("\n")
        files[path] = self.data
        return [f'{name} {identifier(self.kind)} "{path}"']

    def shown(self):
        what = RT.get(self.kind, f"resource of type {self.kind}")
        lang = "" if self.language == ENGLISH else f" (language {self.language})"
        return f"{what} {shown(self.name)}{lang}"


def script(resources, top_name, heading):
    """{path: bytes} of the script and its files, paths relative to the
    resources folder; `top_name` is the script that includes the rest."""
    files: dict[str, bytes] = {}
    fragments: dict[str, list[str]] = {}
    for r in sorted(resources, key=Resource.sort_key):
        lines = fragments.setdefault(r.fragment(), [])
        body = r.statement(files)
        if r.language != ENGLISH:
            body = [language_line(r.language), *body, language_line(ENGLISH)]
        lines.extend(body)
    top = [f"// {line}" for line in heading] + [
        f"{language_line(ENGLISH)} // LANG_ENGLISH, SUBLANG_ENGLISH_US: 1033", ""]
    for fragment, comment in FRAGMENTS:
        if fragment in fragments:
            top.append(f'#include "{fragment}"')
            files[fragment] = ("\n".join([f"// {comment}", *fragments[fragment]]) +
                               "\n").encode()
    files[top_name] = ("\n".join(top) + "\n").encode()
    return files


def write_checked(resources, top_name, heading, scratch):
    """The script's files, once the resource compiler gives every resource
    back byte for byte (a source form that does not falls back to raw)."""
    if not resources:
        # Nothing to give back, and the compiler refuses a script without
        # resources: the folder still holds the script, so that a module
        # whose resources could not be read is imported with its findings.
        return script(resources, top_name, heading)
    for attempt in range(2):
        try:
            files = script(resources, top_name, heading)
        except Unstatable as e:
            raise Unwritable(str(e))
        folder = scratch / f"rc{attempt}"
        try:
            for path, data in files.items():
                (folder / path).parent.mkdir(parents=True, exist_ok=True)
                (folder / path).write_bytes(data)
        except OSError as e:
            raise Unwritable(f"the script cannot be compiled: its file {path} cannot be "
                             f"written to a scratch folder ({e.strerror})") from None
        compiled = windres.compile_script(folder / top_name, folder)
        if isinstance(compiled, str):
            raise Unwritable(f"the resource compiler refuses the script: {compiled}")
        wrong = [r for r in resources if compiled.get(r.key()) != r.data]
        extra = set(compiled) - {r.key() for r in resources}
        if not wrong and not extra:
            return files
        if attempt or extra or any(r.raw for r in wrong):
            bad = wrong[0].shown() if wrong else f"resource {sorted(map(str, extra))[0]}"
            raise Unwritable(f"{bad}: the resource compiler does not give its bytes back")
        for r in wrong:
            r.raw = True
