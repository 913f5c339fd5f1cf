"""Fixture modules for the module diff beyond those of patches.py: a copy
of the built module that a rebuild could give (a header field, a byte of
code no call reaches, a byte of the DOS stub), and changes a host sees
whose report needs context (a table row, an icon image's pixel). Offsets
are the PE format's and the family header's, written here by hand."""
import struct
import zlib

from patches import Patch

RT_ICON, RT_RCDATA = 3, 10
# The monitor settings table's 64 bytes: (settingId, settingValue) x 8.
MONITOR_SETTINGS = b"".join(struct.pack("<2i", *row) for row in
                            ((1001, 12), (1002, 11), (1003, 9), (1004, 501), (1008, 15),
                             (1010, 16), (1005, 13), (0, 0)))
# Two status information rows, 13 32-bit fields each: group, statusCode,
# kindA, kindB, numberA, numberB, pictureClass, valueA, valueB, reserved1,
# reserved2, numberC, numberD.
STATUS_INFO_FIELDS = ("group", "statusCode", "kindA", "kindB", "numberA", "numberB",
                      "pictureClass", "valueA", "valueB", "reserved1", "reserved2", "numberC",
                      "numberD")
STATUS_INFO_ROWS = {22: (1, 20, 9, 9, 3555, 3051, 3, 1, 1, 0, 0, 1601, 0),
                    32: (0, 1000, 1, 1, 3527, 2001, 1, 65535, 0, 0, 0, 1600, 0)}
# Status code row 26: key0 to key5 and reserved1 (16 bits each), detail
# (8 bytes), 2 bytes of padding, statusCode and reserved2.
STATUS_CODE_26 = (4, -2, -2, -2, -2, -1, 0, *[0] * 8)
STATUS_CODE_ROW = "<6hH8B2xii"
# From the PE header's start: the file header's TimeDateStamp, and the
# optional header's CheckSum (after the 4-byte signature and the 20-byte
# file header).
TIME_DATE_STAMP = 8
CHECK_SUM = 24 + 64
# The family's DllMain, and what linkers align the code after it with:
# GNU ld nop, lld int3.
DLLMAIN = b"\xb8\x01\x00\x00\x00\xc2\x0c\x00"
FILLERS = (0x90, 0xCC)


class Rebuild(Patch):
    def header_field(self, at, value):
        """A 32-bit field at an offset from the PE header."""
        lfanew = struct.unpack_from("<I", self.data, 0x3C)[0]
        struct.pack_into("<I", self.data, lfanew + at, value)
        return self

    def code_padding(self):
        """The first byte of the filler that aligns the code after DllMain
        (`mov eax, 1` / `ret 12`, at the entry point) made the other filler:
        no call reaches it."""
        at = self.pe.get_offset_from_rva(self.pe.OPTIONAL_HEADER.AddressOfEntryPoint)
        after = at + len(DLLMAIN)
        assert self.data[at:after] == DLLMAIN and self.data[after] in FILLERS, \
            "DllMain at the entry point, then filler"
        self.data[after] = FILLERS[1 - FILLERS.index(self.data[after])]
        return self

    def dos_stub(self, old, new):
        """Text of the DOS stub, which lies before the PE header."""
        lfanew = struct.unpack_from("<I", self.data, 0x3C)[0]
        return self.replace(old, new, 0x40, lfanew)

    def monitor_setting(self, row, value):
        image = bytearray(MONITOR_SETTINGS)
        struct.pack_into("<i", image, row * 8 + 4, value)
        return self.replace(MONITOR_SETTINGS, bytes(image))

    def status_info(self, row, field, value):
        """One field of one of the status information rows above."""
        values = list(STATUS_INFO_ROWS[row])
        values[STATUS_INFO_FIELDS.index(field)] = value
        return self.replace(struct.pack("<13i", *STATUS_INFO_ROWS[row]), struct.pack("<13i", *values))

    def status_code_26(self, code):
        """The status code status code row 26 yields (1 in the built module)."""
        return self.replace(struct.pack(STATUS_CODE_ROW, *STATUS_CODE_26, 1, 0),
                            struct.pack(STATUS_CODE_ROW, *STATUS_CODE_26, code, 0))

    def icon_pixel(self, number, x, y, index):
        """Gives a pixel of a 4-bit uncompressed icon image (x, y from the
        top left) another colour-table entry; its AND mask is left as is."""
        offset, _ = self.resource(RT_ICON, number)
        size, width, height, _, bits, compression = struct.unpack_from("<IiiHHI", self.data,
                                                                       offset)
        assert (bits, compression) == (4, 0), "a 4-bit uncompressed icon image"
        rows = height // 2  # the DIB holds the colour rows and the mask's
        stride = (width * 4 + 31) // 32 * 4
        at = offset + size + 4 * 16 + (rows - 1 - y) * stride + x // 2
        shift = 4 if x % 2 == 0 else 0
        self.data[at] = (self.data[at] & ~(0xF << shift) & 0xFF) | (index << shift)
        return self

    def png_chunk(self, number, kind, data):
        """New data, of the same length, for a chunk of a PNG raw-data
        resource, and the CRC that goes with it; returns the old and new CRC."""
        offset, size = self.resource(RT_RCDATA, number)
        at = offset + 8  # after the signature
        while at + 12 <= offset + size:
            length, found = struct.unpack_from(">I4s", self.data, at)
            if found == kind:
                assert length == len(data), "the chunk keeps its length"
                old = struct.unpack_from(">I", self.data, at + 8 + length)[0]
                self.data[at + 8:at + 8 + length] = data
                new = zlib.crc32(kind + data)
                struct.pack_into(">I", self.data, at + 8 + length, new)
                return old, new
            at += 12 + length
        raise KeyError(kind)
