"""Random mutations of a module, the same for the same seed, in one region
(the headers, the code, the tables, the export data, the resource directory
or the resource data): a few bytes (a ratio of 1e-5 to 1e-2 of the region)
set to a random value or with one bit flipped; or a run of up to 256 bytes
set to 0x00 or 0xFF; or the file cut short inside the region."""
import random

import pefile
import qxresources

RATIOS = (1e-5, 1e-4, 1e-3, 1e-2)


def regions(data):
    """name -> (start, end) file offsets of each region of a module."""
    pe = pefile.PE(data=bytes(data), fast_load=True)
    sections = {s.Name.rstrip(b"\0").decode(): (s.PointerToRawData,
                                                s.PointerToRawData + s.SizeOfRawData)
                for s in pe.sections}
    rsrc_start, rsrc_end = sections[".rsrc"]
    # The directories come first in .rsrc, then the resources' bytes: the
    # lowest data offset among the data entries ends the directory part.
    pe.parse_data_directories(directories=[pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_RESOURCE"]])
    first_data = min(leaf.offset for leaf in qxresources.leaves(pe))
    return {"headers": (0, pe.OPTIONAL_HEADER.SizeOfHeaders), "code": sections[".text"],
            "tables": sections[".rdata"], "export data": sections[".edata"],
            "resource directory": (rsrc_start, first_data),
            "resource data": (first_data, rsrc_end)}


def mutate(source, seed, region_table):
    """(bytes of the variant, what was done) for one seed."""
    rng = random.Random(seed)
    data = bytearray(source)
    name = rng.choice(sorted(region_table))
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
