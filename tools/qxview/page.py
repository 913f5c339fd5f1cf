"""The explorer page of one module: DIR/index.html with its pictures beside
it as PNG files. Sections: the file and its check, the exports, every table
and fixed block, the status roads, bitmaps, icon groups, banner, strings and
version block, reached from a table of contents."""
import shutil

from qxview.family import COMPRESSION, PNG_COLOUR_TYPES, number_of
from qxview.markup import document, esc, facts, figure, img, link, scale_for, table
from qxview.pictures import MOST_COLOURS, distinct_colours, save_light
from qxview.roads import MOST_ROWS, worded_road


def row_anchor(table_name, row):
    return f"table-{table_name}-row-{row}"


def problem(resource):
    """What the inspector found wrong with a resource, as a paragraph."""
    text = (resource or {}).get("problem")
    return f'<p class="problem">{esc(text)}</p>' if text else ""


def hex_bytes(values):
    return " ".join(f"{v:02X}" for v in values)


def undecoded(module, kind, number, resource):
    """Why a picture is not shown, as a paragraph."""
    why = module.undecoded.get((kind, number))
    return (f'<p class="problem">not shown: {esc(why)}</p>' if why else
            problem(resource) or '<p class="problem">not decoded by the inspector</p>')


def hex_number(resource, key):
    value = resource.get(key)
    return f"0x{value:X}" if isinstance(value, int) else esc(value)


class Page:
    def __init__(self, module, written):
        self.m = module
        self.written = written  # (kind, number) of each picture beside the page
        # The roads as the inspector followed them: the page links them,
        # it does not follow them again.
        self.roads = module.doc["roads"]
        self.bitmaps = {number_of(b): b for b in module.resources["bitmaps"]}
        self.road_of = {s["statusCode"]: s for s in self.roads["statuses"]}
        self.codes = [s["statusCode"] for s in self.roads["statuses"]][:MOST_ROWS]
        self.code_shown = set(self.codes)
        # status information row -> the printer picture row its class leads to
        self.info_printer = {i["row"]: i["printerRow"] for s in self.roads["statuses"]
                             for i in s["statusInfoRows"]}
        self.reaching = {b["bitmapId"]: b for b in self.roads["bitmaps"]}
        self.setting_rows = {r for b in self.roads["bitmaps"] for r in b["settings"]}

    def row_link(self, table_name, row, text=None):
        """A link to a table row, plain text for a row the page leaves out."""
        text = row if text is None else text
        return link(row_anchor(table_name, row), text) if row < MOST_ROWS else esc(text)

    # ---- cells ------------------------------------------------------------
    def cell(self, table_name, field, value, row):
        """One table cell: -1 and -2 marked, detail bytes in hex, and the
        numbers that lead somewhere as links."""
        if isinstance(value, list):
            return hex_bytes(value) if field == "detail" else esc(" ".join(map(str, value)))
        if isinstance(value, str):
            return (esc(value), "text")
        if not isinstance(value, int):
            return esc(value)
        target = None
        if field == "statusCode" and table_name in ("GetStatusCode", "GetStatusInfo"):
            target = f"status-{value}" if value in self.code_shown else None
        elif field == "pictureClass" and table_name == "GetStatusInfo":
            r = self.info_printer.get(row)
            target = row_anchor("GetPrinterBmpTable", r) if r is not None and r < MOST_ROWS else None
        elif field == "bitmapId" and table_name == "GetPrinterBmpTable" and value in self.bitmaps:
            target = f"bitmap-{value}"
        elif (field == "settingValue" and table_name == "GetMonitorSettingInfo"
              and row in self.setting_rows and value in self.bitmaps):
            target = f"bitmap-{value}"
        text = link(target, value) if target else esc(value)
        if value in (-1, -2) and not isinstance(value, bool):
            return (text, "special")
        return text

    # ---- sections ---------------------------------------------------------
    def header(self):
        m = self.m
        return (f"<h1>Module explorer: {esc(m.path.name)}</h1>" + facts([
            ("path", f"<code>{esc(m.path)}</code>"),
            ("size", f"{m.size} bytes"),
            ("SHA-256", f"<code>{m.sha256}</code>"),
            ("imports", f"<code>{esc(', '.join(m.doc['imports']))}</code>"
                        + (f" and {m.doc['importsMore']} more" if m.doc["importsMore"] else "")
             if m.doc["imports"] else "nothing"),
            ("read as", f"<code>{esc(m.doc.get('module', ''))}</code> by the inspector "
                        f"(schema {esc(m.doc.get('schema', ''))})")]))

    def contents(self):
        tables = list(self.m.tables) + list(self.m.blocks)
        inline = lambda anchors: ('<div class="inline">' +
                                  "".join(link(a, t) for a, t in anchors) + "</div>")
        items = [link("check", "Check"), link("exports", "Exports"),
                 link("tables", "Tables and fixed blocks")
                 + inline((f"table-{t}", t) for t in tables),
                 link("statuses", "Status roads")
                 + inline((f"status-{c}", c) for c in self.codes),
                 link("bitmaps", "Bitmaps")
                 + inline((f"bitmap-{n}", n) for n in self.bitmaps),
                 link("icon-groups", "Icon groups")
                 + inline((f"icon-group-{number_of(g)}", number_of(g))
                          for g in self.m.resources["iconGroups"]),
                 link("banner", "Banner"), link("strings", "Strings"), link("version", "Version")]
        if self.m.resources.get("others"):
            items.append(link("other-resources", "Other resources"))
        return ('<nav id="contents"><h2>Contents</h2><ul>' +
                "".join(f"<li>{i}</li>" for i in items) + "</ul></nav>")

    def check(self):
        findings = self.m.findings
        if findings:
            verdict = (f'<p class="failed">Check failed: {len(findings)} '
                       f'finding{"s" if len(findings) > 1 else ""}.</p>')
        else:
            verdict = '<p class="passed">Check passed: no findings.</p>'
        items = "".join(f"<li>{esc(f)}</li>" for f in findings)
        return (f'<section id="check"><h2>Check</h2>{verdict}'
                f'{"<ul>" + items + "</ul>" if items else ""}</section>')

    def exports(self):
        rows = []
        for family_ordinal, e in enumerate(self.m.exports, 1):
            name = e["name"]
            partners = e["sharedWith"]
            # A name the module does not export shows the ordinal it belongs at.
            shown = e["ordinal"] if e["ordinal"] is not None else family_ordinal
            rows.append([esc(shown), (esc(name), "text"),
                         (f"<code>{esc(e['entry'] or 'forwarded to ' + str(e['forwarder']))}</code>"
                          if e["present"] else "not exported"),
                         (esc(", ".join(partners) + (f" and {e['sharedWithMore']} more"
                                                     if e["sharedWithMore"] else "")), "text"),
                         (esc(e["shape"]), "text nowrap"),
                         (self.export_value(e), "text")])
        absent = lambda r: "absent" if not self.m.exports[r]["present"] else None
        html = table(["ordinal", "name", "entry", "shares its entry with", "shape", "value"],
                     rows, row_class=absent)
        others = self.m.other_exports
        if others:
            html += ("<h3>Other exports</h3><p>Entries of the export directory that are not "
                     "among the family's names.</p>" + table(
                         ["ordinal", "name", "entry"],
                         [[esc(o["ordinal"]), (esc(o.get("name") or "(no name)"), "text"),
                           f"<code>{esc(o.get('entry'))}</code>"] for o in others]))
        return f'<section id="exports"><h2>Exports</h2>{html}</section>'

    def export_value(self, e):
        name, doc = e["name"], self.m.doc
        if not e["present"]:
            return ""
        answer = lambda v: "no answer" if v is None else v
        if name in doc["scalars"]:
            return esc(answer(doc["scalars"][name]))
        if name in doc["bitFieldHelpers"]:
            return esc(", ".join(f"{p['argument']}\u2192{answer(p['result'])}"
                                 for p in doc["bitFieldHelpers"][name]))
        if name in self.m.tables:
            t = self.m.tables[name]
            return link(f"table-{name}", f"N {t['size']} bytes, C {t['rowCount']} rows")
        if name in self.m.blocks:
            return link(f"table-{name}", f"{self.m.blocks[name]['size']} bytes")
        return ""

    def tables(self):
        parts = []
        for name, t in self.m.tables.items():
            last = t["terminatorRow"]
            terminator = last is not None
            about = (f"N {t['size']} bytes, C {t['rowCount']} rows of {t['recordSize']} bytes; "
                     + (f"row {last} is the terminator row" if terminator else "no terminator row"))
            rows = [[str(r) + (" (terminator)" if terminator and r == last else "")]
                    + [self.cell(name, f, row.get(f), r) for f in t["fields"]]
                    for r, row in enumerate(t["rows"][:MOST_ROWS])]
            if len(t["rows"]) > MOST_ROWS:
                about += f"; rows {MOST_ROWS} to {len(t['rows']) - 1} are not shown"
            html = table(["row", *t["fields"]], rows,
                         row_class=lambda r: "terminator" if terminator and r == last else None,
                         row_id=lambda r, n=name: row_anchor(n, r))
            parts.append(f'<section id="table-{esc(name)}"><h3>{esc(name)}</h3>'
                         f"<p>{esc(about)}</p>{problem(t)}{html}</section>")
        for name, b in self.m.blocks.items():
            headers = list(b["fields"])
            cells = [self.cell(name, f, v, 0) for f, v in b["fields"].items()]
            about = f"fixed block of {b['size']} bytes; the getter returned {b['result']}"
            parts.append(f'<section id="table-{esc(name)}"><h3>{esc(name)}</h3>'
                         f"<p>{esc(about)}</p>{table(headers, [cells])}</section>")
        return f'<section id="tables"><h2>Tables and fixed blocks</h2>{"".join(parts)}</section>'

    def statuses(self):
        info = self.m.tables.get("GetStatusInfo", {"fields": [], "rows": []})
        parts = []
        if self.roads["problem"]:
            parts.append(f'<p class="problem">{esc(self.roads["problem"])}</p>')
        for code in self.codes:
            road = self.road_of[code]
            yielded = road["statusCodeRows"]
            keyed = [step["row"] for step in road["statusInfoRows"]]
            by = (", ".join(self.row_link("GetStatusCode", r) for r in yielded)
                  if yielded else '<span class="muted">none</span>')
            html = f"<p>Yielded by status code rows (GetStatusCode): {by}</p>"
            if keyed:
                rows = [[self.row_link("GetStatusInfo", r)]
                        + [self.cell("GetStatusInfo", f, info["rows"][r].get(f), r)
                           if f != "statusCode" else esc(code) for f in info["fields"]]
                        for r in keyed]
                html += "<p>Status information rows it keys (GetStatusInfo):</p>"
                html += table(["row", *info["fields"]], rows)
                html += self.printer_road(road["statusInfoRows"])
            else:
                html += '<p class="problem">No status information row keys it.</p>'
            parts.append(f'<section id="status-{esc(code)}"><h3>Status {esc(code)}</h3>'
                         f"{html}</section>")
        left = len(self.roads["statuses"]) - len(self.codes)
        if left:
            parts.append(f'<p class="muted">{left} more status codes are not shown.</p>')
        return f'<section id="statuses"><h2>Status roads</h2>{"".join(parts)}</section>'

    def printer_road(self, steps):
        """One line per picture class the status information rows name."""
        bitmap = lambda n: (link(f"bitmap-{n}", f"bitmap {n}") if n in self.bitmaps
                            else esc(f"bitmap {n}"))
        lines = worded_road(steps, text=esc,
                            row=lambda r: self.row_link("GetPrinterBmpTable", r), bitmap=bitmap,
                            problem=lambda t: f'<span class="problem">{esc(t)}</span>')
        items = [f"<li>{line}</li>" if whole else f'<li class="problem">{line}</li>'
                 for line, whole in lines]
        return f"<p>Printer picture (GetPrinterBmpTable):</p><ul>{''.join(items)}</ul>"

    def bitmap_sections(self):
        parts = []
        for number, b in self.bitmaps.items():
            picture = self.m.picture("bitmap", number) if ("bitmap", number) in self.written else None
            if picture:
                colours, magenta = distinct_colours(picture)
                shown = img(self.m.files[("bitmap", number)]["file"], picture.width, picture.height,
                            f"bitmap {number}")
                pixel_facts = [("colours in the pixels",
                                str(colours) if colours is not None else f"more than {MOST_COLOURS}"),
                               ("magenta key colour", "present" if magenta else "absent")]
            else:
                shown = undecoded(self.m, "bitmap", number, b) if not b.get("problem") else ""
                pixel_facts = []
            reach = self.reaching.get(number)
            reached = []
            if reach and reach["printerRows"]:
                reached.append(("picture classes", ", ".join(
                    f"{esc(p['pictureClass'])} "
                    f"({self.row_link('GetPrinterBmpTable', p['row'], 'printer row ' + str(p['row']))})"
                    for p in reach["printerRows"])))
                reached.append(("status codes", ", ".join(
                    link(f"status-{s}", s) if s in self.code_shown else esc(s)
                    for s in reach["statuses"]) or "none"))
            if reach and reach["settings"]:
                settings = self.m.tables.get("GetMonitorSettingInfo", {"rows": []})["rows"]
                reached.append(("named by setting", ", ".join(
                    f"{esc(settings[r].get('settingId') if r < len(settings) else '?')} "
                    f"({self.row_link('GetMonitorSettingInfo', r, f'row {r}')})"
                    for r in reach["settings"])))
            header = [(label, form(b[key])) for label, key, form in (
                ("size", "width", lambda w: f"{esc(w)} \u00d7 {esc(b.get('height'))}"),
                ("bits per pixel", "bitCount", esc),
                ("compression", "compression", lambda c: esc(COMPRESSION.get(c, c))),
                ("colour table", "colorTable", lambda n: f"{esc(n)} entries"),
                ("colours used (header)", "colorsUsed", esc)) if key in b]
            about = facts([*header, *pixel_facts, ("bytes", esc(b.get("bytes"))), *reached])
            parts.append(f'<section class="picture" id="bitmap-{esc(number)}">'
                         f"<h3>Bitmap {esc(number)}</h3>{problem(b)}{shown}{about}</section>")
        return (f'<section id="bitmaps"><h2>Bitmaps ({len(self.bitmaps)})</h2>'
                f'{"".join(parts)}</section>')

    def icon_sections(self):
        # Arrows are laid over their backdrop only when both are shown.
        backdrop = self.roads["arrowBackdrop"]
        backdrop_size = (tuple(self.m.files[("bitmap", backdrop)][k] for k in ("width", "height"))
                         if ("bitmap", backdrop) in self.written else None)
        groups = self.m.resources["iconGroups"]
        icons = {number_of(i): i for i in self.m.resources["icons"]}
        parts = []
        for g in groups:
            number = number_of(g)
            figures = []
            for entry in g["images"]:
                n = entry["id"]
                caption = (f"image {esc(n)}: {esc(entry['width'])} \u00d7 {esc(entry['height'])}, "
                           f"{esc(entry['bitCount'])}-bit")
                if ("icon", n) not in self.written:
                    figures.append(figure(undecoded(self.m, "icon", n, icons.get(n)), caption))
                    continue
                source = self.m.files[("icon", n)]
                w, h = source["width"], source["height"]
                figures.append(figure(img(source["file"], w, h, f"icon image {n}", checker=True),
                                      caption))
                if backdrop_size == (w, h):
                    scale = scale_for(w, h)
                    stack = ('<div class="stack">'
                             + img(self.m.files[("bitmap", backdrop)]["file"], w, h,
                                   f"bitmap {backdrop}", scale)
                             + img(source["file"], w, h, f"icon image {n}", scale) + "</div>")
                    figures.append(figure(stack, f"image {esc(n)} over "
                                          + link(f"bitmap-{backdrop}", f"bitmap {backdrop}")))
            valid = "" if g.get("valid", True) else '<p class="problem">not a valid group</p>'
            parts.append(f'<section class="picture" id="icon-group-{esc(number)}">'
                         f"<h3>Icon group {esc(number)}</h3>{valid}{problem(g)}"
                         f'<div class="pictures">{"".join(figures)}</div></section>')
        images = len(self.m.resources["icons"])
        return (f'<section id="icon-groups"><h2>Icon groups ({len(groups)} groups, '
                f'{images} images)</h2>{"".join(parts)}</section>')

    def banner(self):
        parts = []
        for r in self.m.resources["rcdata"]:
            number = number_of(r)
            path = self.m.picture_file("rcdata", number)
            if ("rcdata", number) in self.written and {"width", "height"} <= r.keys():
                shown = img(path.name, r["width"], r["height"], f"raw data {number}", scale=1)
                # The chunks as the inspector's check walked them.
                chunk_table = table(["chunk", "type", "length", "CRC"], [
                    [str(i), (esc(c["type"]), "text"), esc(c["length"]), f"{c['crc']:08X}"]
                    for i, c in enumerate(r.get("chunks", []))])
                about = facts([("size", f"{esc(r['width'])} \u00d7 {esc(r['height'])}"),
                               ("PNG", f"{esc(r.get('bitDepth'))}-bit "
                                       f"{esc(PNG_COLOUR_TYPES.get(r.get('colorType'), r.get('colorType')))}"),
                               ("bytes", esc(r.get("bytes")))]) + chunk_table
            else:
                shown = (undecoded(self.m, "rcdata", number, r)
                         if r.get("png") and not r.get("problem") else "")
                about = facts([("bytes", esc(r.get("bytes"))), ("PNG", "yes" if r.get("png") else "no")])
            parts.append(f"<h3>Raw data {esc(number)}</h3>{problem(r)}{shown}{about}")
        if not parts:
            parts.append('<p class="muted">No raw-data resource.</p>')
        return f'<section id="banner"><h2>Banner</h2>{"".join(parts)}</section>'

    def strings(self):
        rows, empty, problems = [], 0, ""
        for block in self.m.resources["stringBlocks"]:
            empty += block.get("empty", 0)
            problems += problem(block)
            for s in block["strings"]:
                rows.append([esc(number_of(block)), esc(s["id"]), str(len(s["text"])),
                             (esc(s["text"]), "text")])
        html = (table(["block", "string", "length", "text"], rows) if rows
                else '<p class="muted">No strings.</p>')
        return (f'<section id="strings"><h2>Strings</h2>{problems}{html}'
                f"<p>{empty} empty strings in the blocks.</p></section>")

    def version(self):
        v = self.m.resources["version"]
        if not v:
            return '<section id="version"><h2>Version</h2><p class="muted">No version block.</p></section>'
        fixed = [] if "fileVersion" not in v else [
            ("file version", esc(v["fileVersion"])), ("product version", esc(v.get("productVersion"))),
            ("flags mask", hex_number(v, "fileFlagsMask")), ("flags", hex_number(v, "fileFlags")),
            ("OS", hex_number(v, "fileOS")), ("type", esc(v.get("fileType"))),
            ("subtype", esc(v.get("fileSubtype")))]
        fixed = facts(fixed + [
            ("bytes", esc(v.get("bytes"))),
            ("translations", esc(", ".join(f"language {lang} (0x{lang:04X}), code page {cp}"
                                           for lang, cp in v.get("translations", []))))])
        strings = table(["key", "value"], [[(esc(k), "text"), (esc(value), "text")]
                                           for k, value in v.get("strings", {}).items()])
        return f'<section id="version"><h2>Version</h2>{problem(v)}{fixed}{strings}</section>'

    def others(self):
        others = self.m.resources.get("others") or []
        if not others:
            return ""
        rows = [[esc(o.get("type", o.get("typeName"))), esc(number_of(o)),
                 esc(" ".join(map(str, o.get("languages", [])))), esc(o.get("bytes"))]
                for o in others]
        return (f'<section id="other-resources"><h2>Other resources</h2>'
                f'{table(["type", "number", "languages", "bytes"], rows)}</section>')

    def html(self):
        body = "".join([self.header(), self.contents(), self.check(), self.exports(),
                        self.tables(), self.statuses(), self.bitmap_sections(),
                        self.icon_sections(), self.banner(), self.strings(), self.version(),
                        self.others()])
        return document(f"{self.m.path.name}: module explorer", body)


def copy_pictures(module, folder):
    """Bitmaps and icon images re-encoded (same pixels, a fraction of the
    bytes); a raw-data PNG copied as it is, once its header is read. Returns
    the (kind, number) of each picture written."""
    written = set()
    for (kind, number), entry in module.files.items():
        if kind == "rcdata":
            why = module.undecodable(module.folder / entry["file"])
            if why:
                module.undecoded[kind, number] = why
            else:
                with open(module.folder / entry["file"], "rb") as source, \
                        folder.create(entry["file"]) as target:
                    shutil.copyfileobj(source, target)
                written.add((kind, number))
        else:
            picture = module.picture(kind, number)
            if picture:
                with folder.create(entry["file"]) as target:
                    save_light(picture, target)
                written.add((kind, number))
    return written


def write(module, folder):
    """The page and its pictures into folder (a PageFolder)."""
    written = copy_pictures(module, folder)
    folder.write_text("index.html", Page(module, written).html())
