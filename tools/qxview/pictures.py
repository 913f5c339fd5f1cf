"""Pixels and PNG files: colour facts, the difference of two pictures, the
chunk list of a PNG, and light copies of exported pictures for a page."""
import struct
import zlib

from PIL import Image, ImageChops

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
HIGHLIGHT = (255, 0, 0, 255)


def distinct_colours(image):
    """The opaque colours a picture shows (RGBA input)."""
    colours = image.getcolors(maxcolors=image.width * image.height + 1) or []
    return {c[:3] for _, c in colours if c[3] > 0}


def changed_pixels(old, new):
    """(count, (x0, y0, x1, y1)) of the pixels that differ, or None when the
    sizes differ. Colour is ignored where both pixels are fully transparent."""
    if old.size != new.size:
        return None
    mask = _difference(old, new)
    box = mask.getbbox()
    if box is None:
        return 0, None
    count = mask.histogram()[255]
    return count, (box[0], box[1], box[2] - 1, box[3] - 1)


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
    mask = _difference(old, new)
    white = Image.new("RGBA", new.size, (255, 255, 255, 255))
    ghost = Image.blend(white, Image.alpha_composite(white, new), 0.25)
    return Image.composite(Image.new("RGBA", new.size, HIGHLIGHT), ghost, mask)


def png_chunks(data):
    """[(type, length, crc, crc_ok)] of a PNG file's bytes; [] if not a PNG.
    A chunk that runs past the end closes the list."""
    if not data.startswith(PNG_SIGNATURE):
        return []
    chunks, at = [], len(PNG_SIGNATURE)
    while at + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        end = at + 8 + length
        if end + 4 > len(data):
            chunks.append((kind.decode("latin-1"), length, None, False))
            break
        crc = struct.unpack(">I", data[end:end + 4])[0]
        ok = zlib.crc32(data[at + 4:end]) == crc
        chunks.append((kind.decode("latin-1"), length, crc, ok))
        at = end + 4
    return chunks


def save_light(image, path):
    """A smaller PNG of the same pixels: RGB when fully opaque, optimised."""
    if image.getchannel("A").getextrema() == (255, 255):
        image = image.convert("RGB")
    image.save(path, "PNG", optimize=True)
