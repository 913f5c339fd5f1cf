"""Pixels and PNG files: colour facts, the difference of two pictures, and
light copies of exported pictures for a page (a PNG's chunks are the
inspector's, in its document)."""
import hashlib
import io

from PIL import Image, ImageChops

from qxview.family import MAGENTA

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
HIGHLIGHT = (255, 0, 0, 255)
Colour = tuple[int, ...]  # a pixel's: RGBA, or RGB without its alpha
Box = tuple[int, int, int, int]  # x0, y0, x1, y1, all inclusive
Sample = tuple[int, int, Colour, Colour]  # x, y, old colour, new colour


# Pictures are compared and drawn in bands of about this many pixels, so
# that the work beside the two pictures stays small whatever their size.
BAND_PIXELS = 1 << 20
# Colours are counted up to this many; a picture with more is said to.
MOST_COLOURS = 65536


def _bands(image):
    """(top, bottom) rows of each band of a picture."""
    rows = max(1, BAND_PIXELS // max(1, image.width))
    return [(top, min(image.height, top + rows)) for top in range(0, image.height, rows)]


def _band(image, top, bottom):
    return image.crop((0, top, image.width, bottom))


def distinct_colours(image: Image.Image) -> tuple[int | None, bool]:
    """(number of opaque colours, whether MAGENTA is one), the number None
    when there are more than MOST_COLOURS (RGBA input)."""
    colours: set[Colour] | None = set()
    magenta = False
    for top, bottom in _bands(image):
        band = _band(image, top, bottom)
        # Pillow sizes its table by maxcolors: no band has more colours than pixels.
        found = band.getcolors(maxcolors=band.width * band.height + 1) or []
        opaque = {c[:3] for _, c in found if c[3] > 0}
        magenta = magenta or MAGENTA in opaque
        if colours is not None:
            colours |= opaque
            if len(colours) > MOST_COLOURS:
                colours = None
    return (len(colours) if colours is not None else None), magenta


# The first changed pixels, in reading order, are given with both colours.
MOST_SAMPLES = 8


def changed_pixels(old, new):
    """(count, (x0, y0, x1, y1), [(x, y, old RGBA, new RGBA)] of the first
    MOST_SAMPLES) of the pixels that differ, or None when the sizes differ.
    Colour is ignored where both pixels are fully transparent."""
    if old.size != new.size:
        return None
    count = 0
    box: Box | None = None
    samples: list[Sample] = []
    for top, bottom in _bands(old):
        mask = _difference(_band(old, top, bottom), _band(new, top, bottom))
        found = mask.getbbox()
        if found is None:
            continue
        count += mask.histogram()[255]
        x0, y0, x1, y1 = found[0], found[1] + top, found[2] - 1, found[3] - 1 + top
        box = (x0, y0, x1, y1) if box is None else (
            min(box[0], x0), min(box[1], y0), max(box[2], x1), max(box[3], y1))
        if len(samples) < MOST_SAMPLES:
            samples += _samples(old, new, mask, top, MOST_SAMPLES - len(samples))
    return (count, box, samples) if count else (0, None, [])


def _samples(old, new, mask, top, most):
    """The first `most` pixels a band's mask marks, with both colours."""
    marks, width, at = mask.tobytes(), mask.width, 0
    out: list[Sample] = []
    while len(out) < most and (at := marks.find(b"\xff", at)) >= 0:
        x, y = at % width, top + at // width
        out.append((x, y, old.getpixel((x, y)), new.getpixel((x, y))))
        at += 1
    return out


def rgba(colour):
    """A pixel's colour as eight hex digits, red first and alpha last."""
    return "".join(f"{c:02X}" for c in colour)


def _difference(old, new):
    """A mask, 255 where the two pictures differ in any band."""
    bands = ImageChops.difference(_visible(old), _visible(new)).split()
    mask = bands[0]
    for band in bands[1:]:
        mask = ImageChops.lighter(mask, band)
    return mask.point(lambda v: 255 if v else 0)


def _visible(image):
    """RGBA with every fully transparent pixel made (0, 0, 0, 0)."""
    alpha = image.getchannel("A").point(lambda v: 255 if v else 0)
    clear = Image.new("RGBA", image.size, (0, 0, 0, 0))
    return Image.composite(image, clear, alpha)


def highlight(old, new):
    """The new picture faded to a pale ghost, with every changed pixel red."""
    out = Image.new("RGBA", new.size)
    for top, bottom in _bands(new):
        a, b = _band(old, top, bottom), _band(new, top, bottom)
        mask = _difference(a, b)
        white = Image.new("RGBA", b.size, (255, 255, 255, 255))
        ghost = Image.blend(white, Image.alpha_composite(white, b), 0.25)
        out.paste(Image.composite(Image.new("RGBA", b.size, HIGHLIGHT), ghost, mask), (0, top))
    return out


# The light copies made, by their pixels: the modules of a line share most
# pictures, and each is encoded once. Pictures of up to a band are kept, up
# to this many bytes in all; a larger one is written as it is encoded.
MOST_KEPT_BYTES = 64 << 20


class _Kept:
    def __init__(self):
        self.files: dict[bytes, bytes] = {}
        self.size = 0

    def keep(self, key, data):
        if self.size + len(data) <= MOST_KEPT_BYTES:
            self.files[key] = data
            self.size += len(data)


_kept = _Kept()


def _digest(image):
    """SHA-256 of a picture's mode, size and pixels, taken a band at a time."""
    digest = hashlib.sha256(f"{image.mode} {image.width} {image.height}".encode())
    for top, bottom in _bands(image):
        digest.update(_band(image, top, bottom).tobytes())
    return digest.digest()


def _encode_light(image, file):
    if image.getchannel("A").getextrema() == (255, 255):
        image = image.convert("RGB")
    image.save(file, "PNG", optimize=True)


def save_light(image, file):
    """A smaller PNG of the same pixels: RGB when fully opaque, optimised
    (the same pixels again: the same bytes, not encoded again)."""
    if image.width * image.height > BAND_PIXELS:
        _encode_light(image, file)
        return
    key = _digest(image)
    data = _kept.files.get(key)
    if data is None:
        out = io.BytesIO()
        _encode_light(image, out)
        data = out.getvalue()
        _kept.keep(key, data)
    file.write(data)
