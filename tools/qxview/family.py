"""How the page and the diff name what the qxdump/1 document carries: type
names, compression and colour-type names. Every fact of the family (the
status roads, terminator rows, entry points shared, icon owners) comes
from the document itself."""
from qxview.document import JsonObject

# The key colour that a host makes transparent in a picture.
MAGENTA: tuple[int, int, int] = (255, 0, 255)

RESOURCE_TYPES: dict[str, str] = {"bitmaps": "RT_BITMAP", "icons": "RT_ICON",
                                  "iconGroups": "RT_GROUP_ICON", "rcdata": "RT_RCDATA",
                                  "stringBlocks": "RT_STRING", "version": "RT_VERSION"}
COMPRESSION: dict[int, str] = {0: "none", 1: "RLE8", 2: "RLE4", 3: "bit fields"}
PNG_COLOUR_TYPES: dict[int, str] = {0: "grey", 2: "RGB", 3: "indexed", 4: "grey + alpha", 6: "RGBA"}


def number_of(resource: JsonObject) -> int | str | None:
    """A resource's number, or its name for a named one."""
    return resource.get("id", resource.get("name"))
