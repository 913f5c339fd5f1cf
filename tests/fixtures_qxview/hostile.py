"""Hostile copies of the built module, one class of fault each, for the
tests that every mode survives every module. Each is made in place (the
file's length kept) from what a host reads: resource headers and
directories, export names, a getter's first bytes."""
import struct
import zlib

import qxresources
from patches import Patch, RT_BITMAP

RT_RCDATA = 10
BANNER = 17541
# The bitmap that the printer picture row of picture class 1 names, which
# the pointer-arrow groups are laid over.
ARROW_BACKDROP = 511
HUGE = (8192, 8190)


def png(width, height, bit_depth, colour_type, rows):
    """A PNG file of one IDAT chunk, written without a decoder."""
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data)))
    header = struct.pack(">IIBBBBB", width, height, bit_depth, colour_type, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def huge_png():
    """A sound 1-bit grey picture of 8192 x 8190 pixels in about 8 KB."""
    width, height = HUGE
    return png(width, height, 1, 0, bytes((width // 8 + 1) * height))


class Hostile(Patch):
    def data_entry(self, kind, number):
        """File offset of a resource's IMAGE_RESOURCE_DATA_ENTRY."""
        return qxresources.find(self.pe, kind, number).data.get_file_offset()

    def resource_bytes(self, kind, number, data):
        """Puts data where the resource's bytes are and sets its size."""
        offset, size = self.resource(kind, number)
        assert len(data) <= size, "the new bytes fit where the old ones were"
        self.data[offset:offset + len(data)] = data
        struct.pack_into("<I", self.data, self.data_entry(kind, number) + 4, len(data))
        return self

    def bitmap_header(self, number, **fields):
        """Sets BITMAPINFOHEADER fields of a bitmap."""
        layout = {"width": (4, "<i"), "height": (8, "<i"), "bitCount": (14, "<H"),
                  "compression": (16, "<I"), "imageSize": (20, "<I")}
        offset, _ = self.resource(RT_BITMAP, number)
        for name, value in fields.items():
            at, form = layout[name]
            struct.pack_into(form, self.data, offset + at, value)
        return self

    def rle(self, number, width, height, stream=b"\x00\x01"):
        """An 8-bit bitmap rewritten as RLE8 of any size; by default its
        stream is its end-of-bitmap mark alone: every pixel left as it is,
        nothing out of bounds."""
        _, _, pixels, *_ = self.indexed_bitmap(number)
        self.data[pixels:pixels + len(stream)] = stream
        return self.bitmap_header(number, width=width, height=height, compression=1,
                                  imageSize=len(stream))

    def code(self, export, instructions):
        """Replaces the first bytes of an export's code."""
        for s in self.pe.DIRECTORY_ENTRY_EXPORT.symbols:
            if s.name == export.encode():
                at = self.pe.get_offset_from_rva(s.address)
                self.data[at:at + len(instructions)] = instructions
                return self
        raise KeyError(export)

    def _string_in(self, kind, number, text):
        """Writes a counted UTF-16 name at the end of a resource's bytes;
        returns its offset from the resource directory's start."""
        offset, size = self.resource(kind, number)
        name = struct.pack("<H", len(text)) + text.encode("utf-16-le")
        at = (offset + size - len(name)) & ~3
        self.data[at:at + len(name)] = name
        return at - self.pe.get_offset_from_rva(self.pe.OPTIONAL_HEADER.DATA_DIRECTORY[2].VirtualAddress)

    def named_resource(self, kind, text, carrier):
        """The lowest-numbered resource of a type stored under a name
        instead (first among the entries, as names sort before numbers)."""
        name = self._string_in(RT_BITMAP, carrier, text)
        t = qxresources.resource_type(self.pe, kind)
        directory = t.directory.struct.get_file_offset()
        first = t.directory.entries[0].struct.get_file_offset()
        struct.pack_into("<I", self.data, first, 0x80000000 | name)
        named, numbered = struct.unpack_from("<HH", self.data, directory + 12)
        struct.pack_into("<HH", self.data, directory + 12, named + 1, numbered - 1)
        return self

    def named_type(self, kind, text, carrier):
        """A resource type stored under a name: its entry moved first in the
        type directory (names sort before numbers), the counts agreeing."""
        name = self._string_in(RT_BITMAP, carrier, text)
        root = self.pe.DIRECTORY_ENTRY_RESOURCE
        entries = [(e.struct.get_file_offset(), e.id) for e in root.entries]
        raw = [bytes(self.data[at:at + 8]) for at, _ in entries]
        moved = next(i for i, (_, id_) in enumerate(entries) if id_ == kind)
        target = struct.pack("<I", 0x80000000 | name) + raw[moved][4:]
        order = [target] + [r for i, r in enumerate(raw) if i != moved]
        start = entries[0][0]
        self.data[start:start + 8 * len(order)] = b"".join(order)
        directory = root.struct.get_file_offset()
        named, numbered = struct.unpack_from("<HH", self.data, directory + 12)
        struct.pack_into("<HH", self.data, directory + 12, named + 1, numbered - 1)
        return self

    def listed_twice(self, kind, pairs):
        """The second resource of each of the type's first `pairs` pairs
        numbered as the first: `pairs` resources listed twice, each time
        with other bytes (the name directory stays in order)."""
        entries = qxresources.resource_type(self.pe, kind).directory.entries
        assert len(entries) >= 2 * pairs
        for first, second in zip(entries[0:2 * pairs:2], entries[1:2 * pairs:2]):
            struct.pack_into("<I", self.data, second.struct.get_file_offset(), first.struct.Name)
        return self

    def _directory(self):
        """(file offset, RVA, size) of the resource directory's section."""
        rva = self.pe.OPTIONAL_HEADER.DATA_DIRECTORY[2].VirtualAddress
        section = next(s for s in self.pe.sections if s.contains_rva(rva))
        size = section.VirtualAddress + section.SizeOfRawData - rva
        return self.pe.get_offset_from_rva(rva), rva, size

    def looping_types(self, count):
        """A root directory of `count` numbered type entries, each leading
        back to the root itself."""
        root, _, size = self._directory()
        assert 16 + 8 * count <= size
        struct.pack_into("<IIHHHH", self.data, root, 0, 0, 0, 0, 0, count)
        for i in range(count):
            struct.pack_into("<II", self.data, root + 16 + 8 * i, i + 1, 0x80000000)
        return self

    def named_types(self, count, length):
        """A root directory of `count` named type entries, all named by one
        string of `length` letters A and all leading to one name, one
        language and 16 bytes of data."""
        root, rva, size = self._directory()
        name = 16 + 8 * count
        types = (name + 2 + 2 * length + 15) & ~15
        data = types + 0x40
        assert data + 16 <= size
        struct.pack_into("<IIHHHH", self.data, root, 0, 0, 0, 0, count, 0)
        for i in range(count):
            struct.pack_into("<II", self.data, root + 16 + 8 * i, 0x80000000 | name,
                             0x80000000 | types)
        struct.pack_into("<H", self.data, root + name, length)
        self.data[root + name + 2:root + name + 2 + 2 * length] = b"A\0" * length
        struct.pack_into("<IIHHHHII", self.data, root + types, 0, 0, 0, 0, 0, 1, 1,
                         0x80000000 | (types + 0x18))
        struct.pack_into("<IIHHHHII", self.data, root + types + 0x18, 0, 0, 0, 0, 0, 1, 1033,
                         types + 0x30)
        struct.pack_into("<IIII", self.data, root + types + 0x30, rva + data, 16, 0, 0)
        return self

    def shared_entry(self, count):
        """An export directory of `count` functions by ordinal only, all at
        one entry point, written over the resource section's last bytes
        (the family's names are then gone)."""
        _, rva, size = self._directory()
        at = (size - (48 + 4 * count)) & ~15
        offset = self.pe.get_offset_from_rva(rva + at)
        self.data[offset + 40:offset + 48] = b"QX.dll\0\0"
        struct.pack_into("<IIHHIIIIIII", self.data, offset, 0, 0, 0, 0, rva + at + 40, 1, count,
                         0, rva + at + 48, 0, 0)
        for i in range(count):
            struct.pack_into("<I", self.data, offset + 48 + 4 * i, 0x1000)
        exports = self.pe.OPTIONAL_HEADER.DATA_DIRECTORY[0]
        struct.pack_into("<II", self.data, exports.get_file_offset(), rva + at, 48 + 4 * count)
        return self

    def imports(self, count):
        """An import directory of `count` descriptors, each naming
        KERNEL32.dll with an empty thunk list, written over the resource
        section's last bytes."""
        _, rva, size = self._directory()
        at = (size - (20 * (count + 1) + 24)) & ~15
        offset = self.pe.get_offset_from_rva(rva + at)
        zeros = 20 * (count + 1)  # 8 zero bytes: every empty thunk list
        self.data[offset + zeros:offset + zeros + 8] = bytes(8)
        self.data[offset + zeros + 8:offset + zeros + 21] = b"KERNEL32.dll\0"
        for i in range(count):
            struct.pack_into("<IIIII", self.data, offset + 20 * i, rva + at + zeros, 0, 0,
                             rva + at + zeros + 8, rva + at + zeros)
        self.data[offset + 20 * count:offset + 20 * count + 20] = bytes(20)
        directory = self.pe.OPTIONAL_HEADER.DATA_DIRECTORY[1]
        struct.pack_into("<II", self.data, directory.get_file_offset(), rva + at, 20 * (count + 1))
        return self

    def export_directory_over_code(self):
        """The export directory's declared size reaching from it, past the
        end of the address space, to the end of the code: every export's
        entry point then lies inside it, and reads as a forwarder to the
        code bytes there (control characters, bytes that are not UTF-8)."""
        code = next(s for s in self.pe.sections if s.Name.rstrip(b"\0") == b".text")
        exports = self.pe.OPTIONAL_HEADER.DATA_DIRECTORY[0]
        size = (code.VirtualAddress + code.Misc_VirtualSize - exports.VirtualAddress) % (1 << 32)
        struct.pack_into("<I", self.data, exports.get_file_offset() + 4, size)
        return self


# Control characters a module could aim at a terminal: clear the screen,
# set the window title, ring the bell, and a newline that would split one
# finding into two.
TERMINAL = "\x1b[2J\x1b]0;pwned\x07\n\t!"

# name -> how the built module is made hostile. The export renames keep
# the name table sorted and each name's length.
CASES = {
    "broken arrow backdrop":
        lambda p: p.bitmap_header(ARROW_BACKDROP, bitCount=7),
    "huge PNG frame":
        lambda p: p.resource_bytes(RT_RCDATA, BANNER, huge_png()),
    "huge RLE frame":
        lambda p: p.rle(510, 8192, 8192),
    "export name not UTF-8":
        lambda p: p.replace(b"GetMonitorSettingInfo\0", b"GetMonitorSettingI\xeefo\0"),
    "control characters in an export name":
        lambda p: p.replace(b"GetInkGrayOut\0", b"GetInkGr\x1b[2J\n\0"),
    "control characters in version strings":
        lambda p: p.version_string("CompanyName", "Qellan Imaging Works", TERMINAL.ljust(20, "x"))
                   .string("Low Ink Reminder banner", "\x1b]0;x\x07\r\n\x00\x7f".ljust(23, "y")),
    "lower-case resource name":
        lambda p: p.named_resource(RT_BITMAP, "logo", carrier=30500),
    "lower-case resource type":
        lambda p: p.named_type(RT_BITMAP, "bmp", carrier=30500),
    # One more looping entry than the inspector lists, and names of the
    # longest length the format allows on more types than a reply of whole
    # names would hold.
    "looping resource entries":
        lambda p: p.looping_types(4097),
    "long names of many named types":
        lambda p: p.named_types(800, 65535),
    "a resource name over the limit":
        lambda p: p.named_resource(RT_BITMAP, "N" * 600, carrier=30500),
    # Every export at one entry point: each one's list of the others is
    # held to 64 names, so the lists grow with the exports, not their square.
    "a thousand exports at one entry point":
        lambda p: p.shared_entry(1000),
    # More resources listed twice than the findings name: the rest counted.
    "resources listed twice":
        lambda p: p.listed_twice(RT_BITMAP, 20),
    # More imports than are listed: the rest are counted (a fact, no finding).
    "imports past those listed":
        lambda p: p.imports(70),
    "an export directory over the code":
        lambda p: p.export_directory_over_code(),
    # mov eax, [esp-16] / mov eax, ecx / mov eax, [eax]: a value, and a
    # fault address, from whatever the caller left behind.
    "getters read garbage":
        lambda p: p.code("GetInkCount", b"\x8b\x44\x24\xf0\xc3")
                   .code("GetInkCountMax", b"\x89\xc8\xc3")
                   .code("GetPrinterTypeID", b"\x8b\x44\x24\xe0\x8b\x00\xc3"),
}


def make(source, name, path):
    fixture = Hostile(source)
    CASES[name](fixture)
    return fixture.save(path)
