"""The one DIB decoder of the host tests: a bitmap resource (4, 8, 24 or
32 bits, uncompressed or BI_RLE4) or an icon image (header height doubled,
the 1-bit mask after the colour rows) decoded by the published rules from
its raw bytes. Pillow is no reference here: Debian's misdecodes absolute
RLE4 runs of odd length.

decode_dib(data) and decode_icon(data) give a Dib; Dib.rgba() gives its
pixels as RGBA bytes, rows top first, for comparing with other readers."""
import struct

BI_RGB, BI_RLE4 = 0, 2


def rle4(stream, width, height):
    """Palette indices of a BI_RLE4 stream, rows bottom first; pixels the
    stream never writes (deltas, an early end) stay 0."""
    index = [[0] * width for _ in range(height)]
    x = y = i = 0
    while i + 1 < len(stream):
        count, value = stream[i], stream[i + 1]
        i += 2
        if count:
            for k in range(count):
                if x < width and y < height:
                    index[y][x] = value >> 4 if k % 2 == 0 else value & 15
                x += 1
        elif value == 0:
            x, y = 0, y + 1
        elif value == 1:
            break
        elif value == 2:
            x, y = x + stream[i], y + stream[i + 1]
            i += 2
        else:
            packed = stream[i:i + (value + 1) // 2]
            for k in range(value):
                if x < width and y < height and k // 2 < len(packed):
                    index[y][x] = packed[k // 2] >> 4 if k % 2 == 0 else packed[k // 2] & 15
                x += 1
            i += ((value + 1) // 2 + 1) // 2 * 2
    return index


class Dib:
    """Header fields, colour table, and pixels keyed by (x, y) with y from
    the top: colour (r, g, b), alpha (the stored alpha of 32-bit pixels,
    else 255) and transparent (an icon's mask bit; never for a bitmap)."""

    def __init__(self, data, icon):
        (self.header_size, self.width, self.stored_height, self.planes, self.bits,
         self.compression, self.image_size, _, _, self.colours_used,
         _) = struct.unpack_from("<IiiHHIIiiII", data)
        self.double_height = self.stored_height  # an icon's header counts the mask rows too
        self.height = self.stored_height // 2 if icon else self.stored_height
        w, h, bits = self.width, self.height, self.bits
        entries = self.colours_used or ((1 << bits) if bits <= 8 else 0)
        self.table = [tuple(data[self.header_size + 4 * i:self.header_size + 4 * i + 3][::-1])
                      for i in range(entries)]
        pixels_at = self.header_size + 4 * entries
        stride = ((w * bits + 31) // 32) * 4
        mask_stride = ((w + 31) // 32) * 4
        mask_at = pixels_at + stride * h
        if self.compression == BI_RLE4:
            self.expected_size = pixels_at + self.image_size
        else:
            self.expected_size = mask_at + (mask_stride * h if icon else 0)
        self.size = len(data)
        self.colour, self.alpha, self.transparent = {}, {}, {}
        if self.size < self.expected_size:
            return
        index = rle4(data[pixels_at:pixels_at + self.image_size], w, h) \
            if self.compression == BI_RLE4 else None
        table = self.table + [None] * (16 if bits == 4 else 256 if bits == 8 else 0)
        for row in range(h):
            y = h - 1 - row
            line = data[pixels_at + row * stride:]
            mask = data[mask_at + row * mask_stride:] if icon else b""
            for x in range(w):
                alpha = 255
                if index is not None:  # an index past the table reads as None
                    c = table[index[row][x]]
                elif bits == 4:
                    c = table[(line[x // 2] >> (4 if x % 2 == 0 else 0)) & 15]
                elif bits == 8:
                    c = table[line[x]]
                elif bits == 24:
                    c = tuple(line[3 * x:3 * x + 3][::-1])
                else:
                    c, alpha = tuple(line[4 * x:4 * x + 3][::-1]), line[4 * x + 3]
                self.colour[x, y] = c
                self.alpha[x, y] = alpha
                self.transparent[x, y] = bool(icon and (mask[x // 8] >> (7 - x % 8)) & 1)

    def opaque(self, x, y):
        return not self.transparent.get((x, y), True)

    def opaque_pixels(self):
        return {p for p, t in self.transparent.items() if not t}

    def rows(self):
        """Colours as rows, top first."""
        return [[self.colour[x, y] for x in range(self.width)] for y in range(self.height)]

    def rgba(self):
        """RGBA bytes, rows top first; an icon's transparent pixels have alpha 0."""
        return b"".join(bytes(self.colour[x, y]) +
                        bytes([0 if self.transparent[x, y] else self.alpha[x, y]])
                        for y in range(self.height) for x in range(self.width))


def decode_dib(data):
    """A bitmap resource: a DIB without file header."""
    return Dib(data, icon=False)


def decode_icon(data):
    """An icon image resource: a DIB whose header height includes the mask."""
    return Dib(data, icon=True)
