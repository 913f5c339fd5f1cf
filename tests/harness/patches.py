"""The tests' one toolkit for patching a module: a copy of it edited in
place (the file's length kept), located with pefile. Sections, resources
and exports are found as the module's headers give them, whichever linker
laid it out. Beside the primitives stand the named patches of the
explorer, diff and importer fixtures; what each changes is written here
from the module's contract, not taken from its sources."""
import struct
from pathlib import Path

import qxresources

RT_BITMAP, RT_ICON, RT_STRING, RT_RCDATA, RT_GROUP_ICON, RT_VERSION = 2, 3, 6, 10, 14, 16
# Indexes of the optional header's data directories.
EXPORT_DIRECTORY, RESOURCE_DIRECTORY = 0, 2
# Where a section header holds its VirtualSize.
VIRTUAL_SIZE = 8
# The printer picture table's 80 bytes: (pictureClass, bitmapId, pictureValue, 0, 0) x 4.
PRINTER_TABLE = b"".join(struct.pack("<5i", *row) for row in
                         ((1, 511, 1, 0, 0), (2, 512, 1, 0, 0), (3, 510, 1, 0, 0), (0, 0, 1, 0, 0)))


def utf16(text):
    return text.encode("utf-16-le")


class Patch:
    """A copy of a module being patched; every edit keeps the file's length.
    pe is pefile's reading of the copy as it was given, data its bytes as
    edited."""

    def __init__(self, source):
        self.data = bytearray(Path(source).read_bytes())
        self.pe = qxresources.parse(self.data)

    def offset(self, rva):
        return self.pe.get_offset_from_rva(rva)

    def data_directory(self, index):
        return self.pe.OPTIONAL_HEADER.DATA_DIRECTORY[index]

    def section_of(self, rva):
        return next(s for s in self.pe.sections if s.contains_rva(rva))

    def leaf(self, kind, number=None, pick=None):
        """The first resource of a type (and number) whose bytes pick accepts."""
        return qxresources.find(self.pe, kind, number, pick)

    def resource(self, kind, number):
        """(file offset, size) of a resource's data."""
        leaf = self.leaf(kind, number)
        return leaf.offset, leaf.size

    def export_slot(self, name):
        """File offset of an export's entry in the export address table."""
        directory = self.pe.DIRECTORY_ENTRY_EXPORT.struct
        ordinal = next(s.ordinal for s in self.pe.DIRECTORY_ENTRY_EXPORT.symbols
                       if s.name == name.encode())
        return self.offset(directory.AddressOfFunctions + 4 * (ordinal - directory.Base))

    def pack(self, offset, fmt, *values):
        """Writes values at a file offset."""
        struct.pack_into(fmt, self.data, offset, *values)
        return self

    def poke(self, rva, fmt, *values):
        """Writes values at an RVA."""
        return self.pack(self.offset(rva), fmt, *values)

    def virtual_size(self, section):
        """A section's VirtualSize as edited so far (append() grows it)."""
        return struct.unpack_from("<I", self.data, section.get_file_offset() + VIRTUAL_SIZE)[0]

    def append(self, section, data):
        """Writes data past a section's virtual size, into the bytes the file
        holds beyond it (which nothing reads), and grows the section over
        it; returns its RVA."""
        size = self.virtual_size(section)
        assert size + len(data) <= section.SizeOfRawData, "the section's raw data has room"
        at = section.PointerToRawData + size
        self.data[at:at + len(data)] = data
        self.pack(section.get_file_offset() + VIRTUAL_SIZE, "<I", size + len(data))
        return section.VirtualAddress + size

    def section_with_room(self, size):
        """The first section whose raw data holds size bytes past its
        virtual size."""
        return next(s for s in self.pe.sections
                    if self.virtual_size(s) + size <= s.SizeOfRawData)

    def replace(self, old, new, start=0, end=None, first=False):
        """Replaces the one occurrence of old in data[start:end] by new (or
        the first one: a version value right after its key)."""
        assert len(old) == len(new), "a patch keeps lengths"
        end = len(self.data) if end is None else end
        at = self.data.find(old, start, end)
        assert at >= 0, f"{old!r} not found"
        assert first or self.data.find(old, at + 1, end) < 0, f"{old!r} is not unique"
        self.data[at:at + len(old)] = new
        return self

    def version_string(self, key, old, new):
        """The value of one StringFileInfo entry (the text after its key)."""
        offset, size = self.resource(RT_VERSION, 1)
        after_key = self.data.find(utf16(key) + b"\0\0", offset, offset + size)
        assert after_key >= 0, f"no version key {key}"
        return self.replace(utf16(old), utf16(new), after_key, offset + size, first=True)

    def string(self, old, new):
        offset, size = self.resource(RT_STRING, 17535 // 16 + 1)
        return self.replace(utf16(old), utf16(new), offset, offset + size)

    def indexed_bitmap(self, number):
        """(file offset of its colour table, entries, file offset of its
        pixel rows, width, height, row stride) of an 8-bit uncompressed
        bitmap (rows bottom up)."""
        offset, _ = self.resource(RT_BITMAP, number)
        size, width, height, _, bits, compression, _, _, _, used, _ = struct.unpack_from(
            "<IiiHHIIiiII", self.data, offset)
        assert (bits, compression) == (8, 0), "an 8-bit uncompressed bitmap"
        entries = used or 256
        return offset + size, entries, offset + size + 4 * entries, width, height, \
            (width + 3) // 4 * 4

    def bitmap_pixel(self, number, x, y):
        """Gives an 8-bit uncompressed bitmap's pixel (x, y from the top left)
        the next colour-table entry; returns its old and new RGB."""
        table, entries, pixels, _, height, stride = self.indexed_bitmap(number)
        at = pixels + (height - 1 - y) * stride + x
        index = self.data[at]
        colour = lambda i: tuple(self.data[table + 4 * i + 2 - c] for c in range(3))
        new_index = (index + 1) % entries
        assert colour(index) != colour(new_index), "the next entry shows another colour"
        self.data[at] = new_index
        return colour(index), colour(new_index)

    def bitmap_unused_colour(self, number):
        """Changes a colour-table entry of an 8-bit uncompressed bitmap that
        no pixel uses: the stored bytes differ, the picture does not.
        Returns the entry's index."""
        table, entries, pixels, width, height, stride = self.indexed_bitmap(number)
        shown = {i for y in range(height)
                 for i in self.data[pixels + y * stride:pixels + y * stride + width]}
        unused = [i for i in range(entries) if i not in shown]
        assert unused, f"bitmap {number} uses every entry of its colour table"
        at = table + 4 * unused[0]
        self.data[at:at + 3] = bytes(b ^ 0x5A for b in self.data[at:at + 3])
        return unused[0]

    def export_ordinals_swap(self, first, second):
        """Two names trade ordinals: their slots in the export address table
        and their entries in the name-ordinal table are swapped, so each
        name still reaches its own code."""
        directory = self.pe.DIRECTORY_ENTRY_EXPORT.struct
        functions = self.pe.get_offset_from_rva(directory.AddressOfFunctions)
        name_ordinals = self.pe.get_offset_from_rva(directory.AddressOfNameOrdinals)
        index = {s.name.decode(): (n, s.ordinal - directory.Base) for n, s in enumerate(
            s for s in self.pe.DIRECTORY_ENTRY_EXPORT.symbols if s.name)}
        (na, sa), (nb, sb) = index[first], index[second]
        slot = lambda k: functions + 4 * k
        a, b = self.data[slot(sa):slot(sa) + 4], self.data[slot(sb):slot(sb) + 4]
        self.data[slot(sa):slot(sa) + 4], self.data[slot(sb):slot(sb) + 4] = b, a
        struct.pack_into("<H", self.data, name_ordinals + 2 * na, sb)
        struct.pack_into("<H", self.data, name_ordinals + 2 * nb, sa)
        return self

    def export_name(self, old, new):
        """Renames one export in the name table (the names stay sorted)."""
        names = [s.name for s in self.pe.DIRECTORY_ENTRY_EXPORT.symbols if s.name]
        renamed = sorted(new.encode() if n == old.encode() else n for n in names)
        assert renamed == [new.encode() if n == old.encode() else n for n in sorted(names)], \
            "the name table stays sorted"
        return self.replace(old.encode() + b"\0", new.encode() + b"\0")

    def printer_table_field(self, row, field, value):
        image = bytearray(PRINTER_TABLE)
        struct.pack_into("<i", image, row * 20 + 4 * field, value)
        return self.replace(PRINTER_TABLE, bytes(image))

    def save(self, path):
        Path(path).write_bytes(self.data)
        return Path(path)
