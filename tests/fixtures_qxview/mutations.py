"""Random mutations of a module, the same for the same seed, in one region
(the headers, the code, the tables, the export data, the resource directory
or the resource data; seed N takes region N modulo their number, so any run
of consecutive seeds as long as the list mutates each): a few bytes (a
ratio of 1e-5 to 1e-2 of the region) set to a random value or with one bit
flipped; or a run of up to 256 bytes set to 0x00 or 0xFF; or the file cut
short inside the region.

The regions are found as a loader finds them, by the headers' entry point
and data directories, not by section names: a linker may give the export
directory a section of its own (GNU ld's .edata) or put it among the
tables (lld)."""
import random

import pefile
import qxresources

RATIOS = (1e-5, 1e-4, 1e-3, 1e-2)
EXPORT, RESOURCE, BASERELOC = (pefile.DIRECTORY_ENTRY[f"IMAGE_DIRECTORY_ENTRY_{name}"]
                               for name in ("EXPORT", "RESOURCE", "BASERELOC"))


def directory_span(pe, index):
    """(start, end) file offsets of one data directory."""
    entry = pe.OPTIONAL_HEADER.DATA_DIRECTORY[index]
    start = pe.get_offset_from_rva(entry.VirtualAddress)
    return start, start + entry.Size


def raw_span(section):
    return section.PointerToRawData, section.PointerToRawData + section.SizeOfRawData


def regions(data):
    """name -> (start, end) file offsets of each region of a module."""
    pe = pefile.PE(data=bytes(data), fast_load=True)
    exports = directory_span(pe, EXPORT)
    rsrc_start, rsrc_end = directory_span(pe, RESOURCE)
    code = pe.get_section_by_rva(pe.OPTIONAL_HEADER.AddressOfEntryPoint)
    # The tables: the largest stretch of the other sections' data that is
    # neither resources, relocations nor export data.
    skipped = [code] + [pe.get_section_by_rva(pe.OPTIONAL_HEADER.DATA_DIRECTORY[i].VirtualAddress)
                        for i in (RESOURCE, BASERELOC)]
    stretches = []
    for section in pe.sections:
        if any(section is s for s in skipped):
            continue
        start, end = raw_span(section)
        stretches += [(start, min(end, exports[0])), (max(start, exports[1]), end)]
    tables = max(stretches, key=lambda s: s[1] - s[0])
    # The directories come first in the resources, then their bytes: the
    # lowest data offset among the data entries ends the directory part.
    pe.parse_data_directories(directories=[RESOURCE])
    first_data = min(leaf.offset for leaf in qxresources.leaves(pe))
    return {"headers": (0, pe.OPTIONAL_HEADER.SizeOfHeaders), "code": raw_span(code),
            "tables": tables, "export data": exports,
            "resource directory": (rsrc_start, first_data),
            "resource data": (first_data, rsrc_end)}


def mutate(source, seed, region_table):
    """(bytes of the variant, what was done) for one seed."""
    rng = random.Random(seed)
    data = bytearray(source)
    names = sorted(region_table)
    name = names[seed % len(names)]
    start, end = region_table[name]
    kind = rng.choices(("bytes", "run", "cut"), weights=(8, 2, 1))[0]
    if kind == "cut":
        at = rng.randrange(start, end)
        return bytes(data[:at]), f"seed {seed}: cut short at {at}, in the {name}"
    if kind == "run":
        at, fill = rng.randrange(start, end), rng.choice((0x00, 0xFF))
        length = min(rng.randint(1, 256), end - at)
        data[at:at + length] = bytes([fill]) * length
        return bytes(data), f"seed {seed}: {length} bytes of 0x{fill:02X} in the {name}"
    ratio = rng.choice(RATIOS)
    count = max(1, round(ratio * (end - start)))
    for _ in range(count):
        at = rng.randrange(start, end)
        data[at] = rng.randrange(256) if rng.random() < 0.5 else data[at] ^ (1 << rng.randrange(8))
    return bytes(data), f"seed {seed}: {count} bytes of the {name} (ratio {ratio:g})"
