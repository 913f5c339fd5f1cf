#!/usr/bin/python3
"""Last step of the link: make the module's resource section read-only and
write the PE checksum.

GNU ld always marks .rsrc writable; nothing in the module may be written,
so the flag is cleared here. Neither ld nor lld writes a checksum. The file
is patched in place and stays reproducible: no time or path goes into it.
Fails if any section other than .rsrc is writable or an import directory
exists, so a build cannot quietly regress on either.
"""
import struct
import sys

IMAGE_SCN_MEM_WRITE = 0x80000000
IMPORT_DIRECTORY = 1


def pe_checksum(data: bytes) -> int:
    """The loader's image checksum: 16-bit one's-complement sum plus the
    file length, taken with the checksum field at zero."""
    total = 0
    padded = data + b"\0" * (len(data) % 2)
    for (word,) in struct.iter_unpack("<H", padded):
        total += word
        total = (total & 0xFFFF) + (total >> 16)
    return (total + len(data)) & 0xFFFFFFFF


def finish(path: str) -> None:
    data = bytearray(open(path, "rb").read())
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        sys.exit(f"{path}: not a PE file")
    sections, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
    optional = pe + 24
    if struct.unpack_from("<H", data, optional)[0] != 0x10B:
        sys.exit(f"{path}: not a 32-bit image")
    directories = optional + 96
    import_rva, import_size = struct.unpack_from("<II", data, directories + 8 * IMPORT_DIRECTORY)
    if import_rva or import_size:
        sys.exit(f"{path}: has an import directory; the module must import nothing")
    table = optional + optional_size
    for i in range(sections):
        header = table + 40 * i
        name = bytes(data[header:header + 8]).rstrip(b"\0").decode()
        flags_at = header + 36
        flags = struct.unpack_from("<I", data, flags_at)[0]
        if name == ".rsrc":
            struct.pack_into("<I", data, flags_at, flags & ~IMAGE_SCN_MEM_WRITE)
        elif flags & IMAGE_SCN_MEM_WRITE:
            sys.exit(f"{path}: section {name} is writable")
    checksum_at = optional + 64
    struct.pack_into("<I", data, checksum_at, 0)
    struct.pack_into("<I", data, checksum_at, pe_checksum(bytes(data)))
    open(path, "wb").write(data)


if __name__ == "__main__":
    finish(sys.argv[1])
