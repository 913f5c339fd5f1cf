"""What every module of the family shares beyond the qxdump/1 document: which
tables end with a terminator row, which numbers name resources, and the
roads from a status to its printer picture."""

# Every sized table ends with a terminator row except these.
NO_TERMINATOR = {"GetCartColorCode", "GetStatusCode", "GetStatusInfo"}
# The monitor setting whose value is a bitmap number.
BITMAP_SETTING = 1004
# Pointer arrows are drawn for the printer picture of this class.
ARROW_CLASS = 1
MAGENTA = (255, 0, 255)

RESOURCE_TYPES = {"bitmaps": "RT_BITMAP", "icons": "RT_ICON", "iconGroups": "RT_GROUP_ICON",
                  "rcdata": "RT_RCDATA", "stringBlocks": "RT_STRING", "version": "RT_VERSION"}
COMPRESSION = {0: "none", 1: "RLE8", 2: "RLE4", 3: "bit fields"}
PNG_COLOUR_TYPES = {0: "grey", 2: "RGB", 3: "indexed", 4: "grey + alpha", 6: "RGBA"}


def whole(value):
    """A field's value when it is a number; None for anything else (a
    broken document's list or text never becomes a key)."""
    return value if isinstance(value, int) and not isinstance(value, bool) else None


def has_terminator(name, table):
    return name not in NO_TERMINATOR and table["rowCount"] > 0


class Roads:
    """The cross-references of one module, both ways: status code rows to
    status codes, status codes to status information rows, picture classes
    to printer picture rows, and bitmaps back to what reaches them."""

    def __init__(self, module):
        tables = module.tables
        rows = lambda name: tables[name]["rows"] if name in tables else []
        self.yielded_by = {}   # status code -> status code table rows
        for r, row in enumerate(rows("GetStatusCode")):
            self.yielded_by.setdefault(whole(row.get("statusCode")), []).append(r)
        self.keyed_rows = {}   # status code -> status information rows
        for r, row in enumerate(rows("GetStatusInfo")):
            self.keyed_rows.setdefault(whole(row.get("statusCode")), []).append(r)
        printer = rows("GetPrinterBmpTable")
        last = len(printer) - 1
        self.printer_rows = {}  # picture class -> printer picture rows (terminator left out)
        for r, row in enumerate(printer):
            if r != last:
                self.printer_rows.setdefault(whole(row.get("pictureClass")), []).append(r)
        self.printer = printer
        self.bitmap_numbers = {b["id"] for b in module.resources["bitmaps"] if "id" in b}
        self.settings = [(r, row) for r, row in enumerate(rows("GetMonitorSettingInfo"))
                         if whole(row.get("settingId")) == BITMAP_SETTING]
        info = rows("GetStatusInfo")
        # bitmap -> {"classes": [(class, printer row)], "statuses": {...}, "settings": [...]}
        self.reaching = {}
        for cls, prows in self.printer_rows.items():
            for pr in prows:
                entry = self._reach(whole(printer[pr].get("bitmapId")))
                entry["classes"].append((cls, pr))
                entry["statuses"].update(whole(row.get("statusCode")) for row in info
                                         if whole(row.get("pictureClass")) == cls)
                entry["statuses"].discard(None)
        for r, row in self.settings:
            self._reach(whole(row.get("settingValue")))["settings"].append(r)

    def _reach(self, number):
        return self.reaching.setdefault(number, {"classes": [], "statuses": set(), "settings": []})

    def status_codes(self):
        codes = set(self.yielded_by) | set(self.keyed_rows)
        return sorted(c for c in codes if isinstance(c, int))

    def printer_row_of(self, picture_class):
        rows = self.printer_rows.get(picture_class)
        return rows[0] if rows else None

    def arrow_backdrop(self):
        """The bitmap that pointer arrows are laid over, or None."""
        r = self.printer_row_of(ARROW_CLASS)
        number = whole(self.printer[r].get("bitmapId")) if r is not None else None
        return number if number in self.bitmap_numbers else None


def number_of(resource):
    """A resource's number, or its name for a named one."""
    return resource.get("id", resource.get("name"))
