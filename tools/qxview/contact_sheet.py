#!/usr/bin/python3
"""Draws the contact sheet of a built module: every bitmap, every icon
image (grouped by icon group) and the banner, as read back from the DLL by
`qxdump --export`, at 3x with nearest-neighbour scaling on a neutral grey,
each labelled with its number, size and depth. Every pointer-arrow group is
also shown laid over the printer picture the module draws arrows over (the
document's arrow backdrop).

usage: python3 -m qxview.contact_sheet MODULE.dll OUT.png   (QX_BUILD names the build
whose qxdump.exe reads the module)
"""
import sys
import tempfile
from pathlib import Path

from PIL import Image, ImageDraw, ImageFont

# The explorer's reading of a module: checked documents, bounded pictures.
from qxview.family import PNG_COLOUR_TYPES
from qxview.reader import Module, NotRun, Unusable

SCALE = 3
WIDTH = 1800
MARGIN = 16
GAP = 14
# Neutral, and unlike every grey the pictures use (128, 191, 192), so that
# transparent pixels and grey drawing stay apart.
BACKGROUND = (150, 150, 150)
FRAME = (96, 96, 96)
INK = (20, 20, 20)
ARROW_GROUPS = range(770, 844)
FONT_FILE = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"


def progress(text):
    print(f"contact sheet: {text}", file=sys.stderr, flush=True)


def font(size):
    try:
        return ImageFont.truetype(FONT_FILE, size)
    except OSError:
        return ImageFont.load_default()


def depth_label(entry):
    label = f"{entry['width']}\u00d7{entry['height']}"
    if "bitCount" in entry:
        label += f" {entry['bitCount']}-bit"
        if entry.get("compression") == 2:
            label += " RLE4"
    return label


class Sheet:
    """Tiles flowed left to right in sections, then drawn in one go."""

    def __init__(self):
        self.label_font, self.title_font = font(13), font(20)
        self.items = []  # (kind, x, y, payload)
        self.x, self.y, self.row_height = MARGIN, MARGIN, 0

    def _text_height(self, f):
        top, bottom = f.getbbox("Ag\u00d7")[1::2]
        return bottom - top + 4

    def newline(self, extra=0):
        if self.x > MARGIN:
            self.y += self.row_height + GAP
        self.x, self.row_height = MARGIN, 0
        self.y += extra

    def title(self, text):
        self.newline(GAP if self.items else 0)
        self.items.append(("title", self.x, self.y, text))
        self.y += self._text_height(self.title_font) + 6

    def block(self, tiles, caption=None):
        """A run of tiles kept on one line, with an optional caption above."""
        caption_height = self._text_height(self.label_font) if caption else 0
        label_height = self._text_height(self.label_font)
        widths = [max(image.width * SCALE + 2, int(self.label_font.getlength(label)))
                  for image, label in tiles]
        width = sum(widths) + GAP * (len(tiles) - 1)
        if caption:
            width = max(width, int(self.label_font.getlength(caption)))
        height = caption_height + max(t[0].height * SCALE + 2 for t in tiles) + label_height
        if self.x > MARGIN and self.x + width > WIDTH - MARGIN:
            self.newline()
        if caption:
            self.items.append(("label", self.x, self.y, caption))
        x = self.x
        for (image, label), tile_width in zip(tiles, widths):
            self.items.append(("image", x, self.y + caption_height, image))
            self.items.append(("label", x, self.y + caption_height + image.height * SCALE + 4,
                               label))
            x += tile_width + GAP
        self.x += width + GAP * 2
        self.row_height = max(self.row_height, height)

    def render(self):
        self.newline()
        sheet = Image.new("RGB", (WIDTH, self.y + MARGIN), BACKGROUND)
        draw = ImageDraw.Draw(sheet)
        for kind, x, y, payload in self.items:
            if kind == "title":
                draw.text((x, y), payload, fill=INK, font=self.title_font)
            elif kind == "label":
                draw.text((x, y), payload, fill=INK, font=self.label_font)
            else:
                big = payload.resize((payload.width * SCALE, payload.height * SCALE),
                                     Image.NEAREST)
                draw.rectangle((x, y, x + big.width + 1, y + big.height + 1), outline=FRAME)
                sheet.paste(big, (x + 1, y + 1), big)
        return sheet


def read(module, folder):
    progress(f"reading the resources of {module} through qxdump --export")
    try:
        return Module(module, folder)
    except (Unusable, NotRun) as e:
        sys.exit(f"contact sheet: {e}")


def main(module, output):
    with tempfile.TemporaryDirectory() as scratch:
        m = read(module, Path(scratch) / "export")
        index = m.index
        # A picture the module holds broken, or too large, is left out.
        pictures = {k: f for k, f in m.files.items() if m.picture(*k) is not None}
        load = lambda f: m.picture(f["kind"], f["id"])
        sheet = Sheet()

        bitmaps = [pictures[k] for k in sorted(k for k in pictures if k[0] == "bitmap")]
        progress(f"placing {len(bitmaps)} bitmaps")
        sheet.title(f"Bitmaps ({len(bitmaps)})")
        for f in bitmaps:
            sheet.block([(load(f), f"{f['id']}  {depth_label(f)}")])

        groups = index.get("iconGroups", [])
        images = sum(len(g["images"]) for g in groups)
        progress(f"placing {images} icon images of {len(groups)} groups")
        sheet.title(f"Icon images by group ({len(groups)} groups, {images} images)")
        for g in groups:
            tiles = [(load(pictures[("icon", n)]), f"{n}  {depth_label(pictures[('icon', n)])}")
                     for n in g["images"] if ("icon", n) in pictures]
            if tiles:
                sheet.block(tiles, caption=f"group {g['id']}")

        backdrop_id = m.doc["roads"]["arrowBackdrop"]
        backdrop = pictures.get(("bitmap", backdrop_id)) if backdrop_id is not None else None
        if backdrop and (backdrop["width"], backdrop["height"]) != (111, 88):
            backdrop = None
        arrows = [(g["id"], pictures[("icon", n)]) for g in groups if g["id"] in ARROW_GROUPS
                  for n in g["images"] if ("icon", n) in pictures
                  and (pictures[("icon", n)]["width"], pictures[("icon", n)]["height"]) == (111, 88)]
        if arrows:
            over = f"bitmap {backdrop_id}" if backdrop else "grey (no arrow backdrop of 111 × 88)"
            progress(f"laying {len(arrows)} pointer arrows over {over}")
            sheet.title(f"Pointer arrows over {over}")
            for group, f in arrows:
                base = (load(backdrop) if backdrop else
                        Image.new("RGBA", (111, 88), BACKGROUND + (255,)))
                base.alpha_composite(load(f))
                sheet.block([(base, f"group {group} (image {f['id']})")])

        banners = [pictures[k] for k in sorted(k for k in pictures if k[0] == "rcdata")]
        if banners:
            progress(f"placing {len(banners)} banner{'s' if len(banners) > 1 else ''}")
            sheet.title("Banner")
            for f in banners:
                kind = PNG_COLOUR_TYPES.get(f.get("colorType"), "")
                sheet.block([(load(f), f"RT_RCDATA {f['id']}  {f['width']}\u00d7{f['height']} "
                                       f"PNG {f.get('bitDepth')}-bit {kind}")])

        progress("drawing")
        sheet.render().save(output)
        progress(f"wrote {output}")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(Path(sys.argv[1]), Path(sys.argv[2]))
