"""The inspector's documents as the page and the diff read them: a qxdump/1
document and an --export index.json are checked, before anything uses
them, for every key and type the page and the diff rely on. A document cut
short or off its schema is then named as the inspector's fault, instead of
stopping a page halfway."""
import json
import re
from typing import Any, Callable

INT, STR, BOOL, NULL = int, str, bool, type(None)
FILE_NAME = re.compile(r"(bitmap|icon|rcdata)-[0-9]+\.png")
# A JSON object of a document once checked: its keys and types are the schema's.
JsonObject = dict[str, Any]


class Mapping:
    """An object whose every value has one shape (its keys are names)."""

    def __init__(self, shape: "Shape"):
        self.shape = shape


class Items:
    """A list of exactly these shapes, in order (a pair, say)."""

    def __init__(self, *shapes: "Shape"):
        self.shapes = shapes


class Text:
    """A string that `test` accepts (hex digits, a C name)."""

    def __init__(self, test: Callable[[str], object]):
        self.test = test


# A value's shape: a type or a tuple of types (one of them, by isinstance),
# [shape] (a list of it), {key: shape} ("key?" optional), a Mapping, Items, a
# Text, a tuple of shapes (one of them), or object (anything).
Shape = Any


def _check(value: object, shape: Shape, where: str) -> str | None:
    """The first place (a path of keys) where value does not have shape, or None."""
    if isinstance(shape, list):
        if not isinstance(value, list):
            return where
        return next((w for i, v in enumerate(value) if (w := _check(v, shape[0], f"{where}[{i}]"))),
                    None)
    if isinstance(shape, Items):
        if not isinstance(value, list) or len(value) != len(shape.shapes):
            return where
        return next((w for i, (v, s) in enumerate(zip(value, shape.shapes))
                     if (w := _check(v, s, f"{where}[{i}]"))), None)
    if isinstance(shape, Mapping):
        if not isinstance(value, dict):
            return where
        return next((w for k, v in value.items() if (w := _check(v, shape.shape, f"{where}.{k}"))),
                    None)
    if isinstance(shape, dict):
        if not isinstance(value, dict):
            return where
        for key, inner in shape.items():
            optional = key.endswith("?")
            key = key.rstrip("?")
            if key not in value:
                if optional:
                    continue
                return f"{where}.{key} (missing)"
            if (w := _check(value[key], inner, f"{where}.{key}")):
                return w
        return None
    if isinstance(shape, Text):
        return None if isinstance(value, str) and shape.test(value) else where
    if shape is object:
        return None
    if isinstance(shape, tuple) and not all(isinstance(s, type) for s in shape):
        # one of several shapes (a version block, or null)
        found = [_check(value, s, where) for s in shape]
        return None if None in found else found[-1]
    kinds = shape if isinstance(shape, tuple) else (shape,)
    # JSON's true is no number, whatever Python's bool is.
    if isinstance(value, bool) and BOOL not in kinds:
        return where
    return None if isinstance(value, kinds) else where


ID: dict[str, Shape] = {"id?": INT, "name?": STR}
RESOURCE: dict[str, Shape] = {**ID, "languages?": [INT], "bytes?": (INT, NULL),
                              "sha256?": (STR, NULL), "problem?": (STR, NULL)}
DIB: dict[str, Shape] = {**RESOURCE, "width?": INT, "height?": INT, "planes?": INT,
                         "bitCount?": INT, "compression?": INT, "imageSize?": INT,
                         "colorsUsed?": INT, "colorTable?": INT}
GROUP_ENTRY = {"id": INT, "width": INT, "height": INT, "colorCount?": INT, "reserved?": INT,
               "planes?": INT, "bitCount": INT, "bytesInRes?": INT}
VERSION: dict[str, Shape] = {**RESOURCE, "fileVersion?": STR, "productVersion?": STR,
                             "fileFlagsMask?": INT, "fileFlags?": INT, "fileOS?": INT,
                             "fileType?": INT, "fileSubtype?": INT,
                             "translations?": [Items(INT, INT)], "strings?": Mapping(STR)}
QXDUMP = {
    "schema": STR, "module": STR, "findings": [STR],
    "exports": [{"name": STR, "ordinal": (INT, NULL), "shape": STR, "entry": (STR, NULL),
                 "present": BOOL, "forwarder": (STR, NULL), "sharedWith": [STR], "sharedWithMore": INT}],
    "otherExports": [{"ordinal": INT, "name": (STR, NULL), "entry": (STR, NULL),
                      "forwarder": (STR, NULL), "sharedWith": [STR], "sharedWithMore": INT}],
    "imports": [STR], "importsMore": INT,
    "scalars": Mapping((INT, NULL)),
    "bitFieldHelpers": Mapping([{"argument": STR, "result": (INT, NULL)}]),
    "fixedBlocks": Mapping({"size": INT, "result": (INT, NULL), "fields": Mapping(object),
                            "image": STR}),
    "tables": Mapping({"size": INT, "rowCount": INT, "recordSize": INT, "problem": (STR, NULL),
                       "fields": [STR], "rows": [Mapping(object)], "image": STR,
                       "terminatorRow": (INT, NULL), "keyFields": [STR]}),
    "resources": {
        "bitmaps": [DIB], "icons": [{**DIB, "groups?": [INT]}],
        "iconGroups": [{**RESOURCE, "valid?": BOOL, "images": [GROUP_ENTRY]}],
        "rcdata": [{**RESOURCE, "png?": BOOL, "width?": INT, "height?": INT, "bitDepth?": INT,
                    "colorType?": INT,
                    "chunks?": [{"type": STR, "length": INT, "crc": INT}]}],
        "stringBlocks": [{**RESOURCE, "empty?": INT, "strings": [{"id": INT, "text": STR}]}],
        "version": (NULL, VERSION),
        "others": [{**RESOURCE, "type?": INT, "typeName?": STR}]},
    "roads": {
        "problem": (STR, NULL), "bitmapsUnchecked": (STR, NULL),
        "statuses": [{"statusCode": INT, "statusCodeRows": [INT], "statusInfoRows": [
            {"row": INT, "pictureClass": INT, "printerRow": (INT, NULL), "bitmapId": (INT, NULL),
             "bitmapPresent": (BOOL, NULL)}]}],
        "keyedNotYielded": [INT],
        "bitmaps": [{"bitmapId": INT, "present": (BOOL, NULL),
                     "printerRows": [{"row": INT, "pictureClass": INT}], "statuses": [INT],
                     "settings": [INT]}],
        "arrowBackdrop": (INT, NULL)},
    "file": (NULL, {"timeDateStamp": INT, "checkSum": INT,
                    "sections": [{"name": STR, "virtualSize": INT, "rawSize": INT,
                                  "characteristics": INT, "sha256": (STR, NULL)}]}),
    "limits": {"picturePixels": INT},
}
INDEX = {"files": [{"file": STR, "kind": STR, "id": INT, "width": INT, "height": INT}],
         "iconGroups?": [{"id": INT, "images": [INT]}]}


class Broken(Exception):
    """The inspector's output is not the document it should be."""


def checked(doc: Any, shape: Shape, what: str) -> Any:
    """`doc` once it has `shape` (`what` names it in a refusal)."""
    where = _check(doc, shape, "")
    if where is not None:
        raise Broken(f"{what} does not follow its schema at {where.lstrip('.') or 'the top'}")
    return doc


def load(text: str, shape: Shape, what: str) -> Any:
    """The JSON document `text`, checked against `shape`."""
    if not text.strip():
        raise Broken(f"{what} is empty")
    try:
        doc = json.loads(text)
    except (ValueError, RecursionError) as e:
        raise Broken(f"{what} is not JSON ({e})") from None
    return checked(doc, shape, what)


def qxdump_document(text: str) -> JsonObject:
    """The qxdump/1 document of --json, checked."""
    return load(text, QXDUMP, "the inspector's --json document")


def export_index(text: str) -> JsonObject:
    """--export's index.json, checked; every file a plain name of its own."""
    index = load(text, INDEX, "the inspector's index.json")
    for f in index["files"]:
        if not FILE_NAME.fullmatch(f["file"]):
            raise Broken(f"the inspector's index.json names a file {json.dumps(f['file'])}")
    return index
