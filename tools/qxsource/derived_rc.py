"""resources/changes.rc of a derived folder: one statement for each
resource that the module diff names changed or added (in every language
the module holds it), its file beside it. Of a string block only the
strings that changed, of a version block only its lines that changed; any
resource as its stored bytes instead where that form does not give them
back over the base (the caller composes and compiles to see)."""
import copy
import itertools

from qxsource import identity, rcscript, versioninfo
from qxsource.rctext import identifier, quoted
from qxsource.whole import Whole
from qxview import diff

KINDS = {"RT_BITMAP": 2, "RT_ICON": 3, "RT_GROUP_ICON": 14, "RT_RCDATA": 10, "RT_STRING": 6,
         "RT_VERSION": 16}
STRINGS, VERSION = 6, 16
# The version block's fixed fields, as the diff names them, and the
# keyword of each one's line.
FIXED_LINES = {"fileVersion": "FILEVERSION", "productVersion": "PRODUCTVERSION",
               "fileFlagsMask": "FILEFLAGSMASK", "fileFlags": "FILEFLAGS", "fileOS": "FILEOS",
               "fileType": "FILETYPE", "fileSubtype": "FILESUBTYPE"}
# Fields of a string block or version block whose change the lines above
# state with it: the block's size.
FOLLOWING = {"bytes"}
# What a resource's key is: (type, name, language).
Key = tuple[object, object, int]


def _kind(label):
    """The resource type of a diff's label: RT_BITMAP, "type 240", or a name."""
    if label in KINDS:
        return KINDS[label]
    number = label.removeprefix("type ")
    return int(number) if number != label and number.isdigit() else label


def _key(kind, name):
    """A resource by type and number; the version block is one per module,
    and the diff gives it no number."""
    return (kind, None if kind == VERSION else name)


class Wanted:
    """What the diff names of one resource: its changed strings and fixed
    lines, or that it is stated whole (added, or changed otherwise)."""

    def __init__(self):
        self.strings: set = set()
        self.fixed: set[str] = set()
        self.whole = False
        self.added = False


class Statements:
    """The statements of resources/changes.rc for the changes of the diff's
    `changes` (its resources section) and the resources `renamed` (keys) that
    take the model's new name."""

    def __init__(self, changes, resources, renamed: set[Key], taken: set[str], name: str):
        self.resources = sorted(resources, key=rcscript.Resource.sort_key)
        self.taken = taken  # the composed base's files, by path in the folder
        self.name = name
        self.wanted: dict[tuple, Wanted] = {}
        for c in changes:
            if c["change"] == "removed":
                raise Whole(f"{diff.describe('resources', c)} (a derived folder removes "
                            "nothing)")
            wanted = self.wanted.setdefault(_key(_kind(c["type"]), c["id"]), Wanted())
            field = c.get("field")
            if c["change"] == "added":
                wanted.added = True
            elif field == "string" and c.get("new") is not None:
                wanted.strings.add(c["string"])
            elif field in FIXED_LINES:
                wanted.fixed.add(field)
            elif field not in FOLLOWING:
                wanted.whole = True
        for r in self.resources:
            if r.key() in renamed:
                wanted = self.wanted.setdefault(_key(r.kind, r.name), Wanted())
                if r.kind == VERSION:
                    wanted.strings.update(identity.NAMED)
                else:
                    wanted.whole = True

    def _wanted(self, r):
        return self.wanted.get(_key(r.kind, r.name))

    def stated(self) -> list[rcscript.Resource]:
        return [r for r in self.resources if self._wanted(r) is not None]

    def _path(self, r, files):
        """The resource's file in the folder: its full import's name, unless
        the base has a file there (which it would replace) or it is taken."""
        path = r.file_path()
        stem, dot, ext = path.rpartition(".")
        candidates = itertools.chain([path, f"{stem}-{self.name.lower()}{dot}{ext}"],
                                     (f"{stem}-{self.name.lower()}-{n}{dot}{ext}"
                                      for n in itertools.count(2)))
        return next(p for p in candidates if f"resources/{p}" not in self.taken and p not in files)

    def _lines(self, r, wanted, raw, files):
        """The statement of one resource, its own lines alone where it can."""
        if not raw and not wanted.whole and not wanted.added:
            if r.kind == STRINGS and isinstance(r.name, int):
                lines = rcscript.string_lines(r.name, r.data)
                if lines is not None and wanted.strings <= set(lines) and not wanted.fixed:
                    return ["STRINGTABLE", "BEGIN", *(lines[s] for s in sorted(wanted.strings)),
                            "END"]
                raw = True
            elif r.kind == VERSION:
                lines = self._version_lines(r, wanted)
                if lines is not None:
                    return lines
                raw = True
        if raw or (r.kind == VERSION and wanted.added):
            # A version block the base has not cannot be given as single lines.
            r = copy.copy(r)
            r.raw = True
        return r.statement(files, self._path(r, files))

    def _version_lines(self, r, wanted):
        source = versioninfo.source(identifier(r.name), r.data)
        if source is None:
            return None
        lines = source.rstrip("\n").split("\n")
        fixed = [line for line in lines[1:] for f in sorted(wanted.fixed)
                 if line.startswith(FIXED_LINES[f] + " ")]
        values = []
        for key in sorted(wanted.strings, key=str):
            said = [line.strip() for line in lines
                    if line.strip().startswith(f"VALUE {quoted(key)},")]
            if len(said) != 1:
                return None
            values += said
        return [lines[0], *fixed, "BEGIN", *(f"    {v}" for v in values), "END"]

    def text(self, raw: set[Key]) -> tuple[str, dict[str, bytes]]:
        """resources/changes.rc and its files (paths below resources/); the
        resources of `raw` stated as their stored bytes."""
        files: dict[str, bytes] = {}
        lines = [f"// What {self.name} changes in its base's resources (models/README.md), "
                 "imported", "// by tools/qxdump --source --base."]
        language = None
        for r in self.stated():
            if r.language != language:
                language = r.language
                lines.append(rcscript.language_line(language))
            lines += self._lines(r, self._wanted(r), r.key() in raw, files)
        return "\n".join(lines) + "\n", files
