"""The resources of a compiled resource script (.res, as windres -O res
writes it): {(type, name, language): bytes}, type and name a number or a
string."""
import struct


class Malformed(Exception):
    pass


def _name(data, at):
    if data[at:at + 2] == b"\xff\xff":
        return struct.unpack_from("<H", data, at + 2)[0], at + 4
    end = at
    while data[end:end + 2] != b"\0\0":
        if end + 2 > len(data):
            raise Malformed("a name runs past the end")
        end += 2
    return data[at:end].decode("utf-16-le"), end + 2


def read(data):
    resources = {}
    at = 0
    while at + 8 <= len(data):
        size, header = struct.unpack_from("<II", data, at)
        if header < 16 or at + header + size > len(data):
            raise Malformed(f"an entry at {at} runs past the end")
        kind, after = _name(data, at + 8)
        name, after = _name(data, after)
        after = (after + 3) & ~3
        language = struct.unpack_from("<H", data, after + 6)[0]
        body = data[at + header:at + header + size]
        if (kind, name) != (0, 0):
            resources[(kind, name, language)] = body
        at = (at + header + size + 3) & ~3
    return resources
