#!/usr/bin/python3
"""Compares two builds of the module, e.g. GCC's and clang's.

Must agree (exit 1 otherwise): what qxdump reads through the exports (every
table image, block, scalar and helper result, the export names, shapes and
which names share an entry point) and every resource, byte for byte, with
its type, number and language. Listed for information: how the two files
differ otherwise (headers, sections, code).

usage: compare_builds.py FIRST.dll SECOND.dll   (QX_BUILD names the build
whose qxdump.exe is used for both, so only the modules differ)
"""
import json
import os
import subprocess
import sys
import tempfile
from pathlib import Path

import pefile

HERE = Path(__file__).resolve().parent


def qxdump_json(dll):
    # Files, not pipes: Wine's helpers would hold a pipe open for seconds.
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        code = subprocess.call([str(HERE / "qxdump"), "--json", str(dll)], stdout=out, stderr=err)
        out.seek(0)
        err.seek(0)
        if code != 0:
            sys.exit(f"qxdump --json {dll} failed ({code}): {err.read().decode(errors='replace')}")
        return json.loads(out.read())


def export_shape(doc):
    """Names, shapes and the partition of names into shared entry points."""
    by_entry = {}
    for e in doc["exports"]:
        by_entry.setdefault(e["entry"], []).append(e["name"])
    return ([(e["name"], e["shape"]) for e in doc["exports"]],
            sorted(sorted(names) for names in by_entry.values()))


def resources(pe):
    leaves = {}
    if not hasattr(pe, "DIRECTORY_ENTRY_RESOURCE"):
        return leaves
    for t in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        for n in t.directory.entries:
            for lang in n.directory.entries:
                entry = lang.data.struct
                key = (t.id if t.id is not None else str(t.name),
                       n.id if n.id is not None else str(n.name), lang.id)
                leaves[key] = pe.get_data(entry.OffsetToData, entry.Size)
    return leaves


def section_summary(pe):
    return [(s.Name.rstrip(b"\0").decode(), s.Misc_VirtualSize, s.SizeOfRawData,
             f"{s.Characteristics:#010x}") for s in pe.sections]


def file_differences(a, b):
    """What differs between the two files beyond tables and resources."""
    notes = []
    if len(a.__data__) != len(b.__data__):
        notes.append(f"file size {len(a.__data__)} vs {len(b.__data__)} bytes")
    for name in ("MajorLinkerVersion", "MinorLinkerVersion", "SizeOfCode",
                 "SizeOfInitializedData", "AddressOfEntryPoint", "BaseOfCode", "SizeOfImage",
                 "SizeOfHeaders", "CheckSum", "ImageBase", "DllCharacteristics",
                 "MajorOperatingSystemVersion", "MinorOperatingSystemVersion",
                 "MajorImageVersion", "MinorImageVersion", "MajorSubsystemVersion",
                 "MinorSubsystemVersion", "Subsystem", "SectionAlignment", "FileAlignment", "SizeOfStackReserve",
                 "SizeOfStackCommit", "SizeOfHeapReserve", "SizeOfHeapCommit"):
        x, y = getattr(a.OPTIONAL_HEADER, name), getattr(b.OPTIONAL_HEADER, name)
        if x != y:
            notes.append(f"optional header {name}: {x:#x} vs {y:#x}")
    for name in ("TimeDateStamp", "Characteristics", "NumberOfSections"):
        x, y = getattr(a.FILE_HEADER, name), getattr(b.FILE_HEADER, name)
        if x != y:
            notes.append(f"file header {name}: {x:#x} vs {y:#x}")
    sa, sb = section_summary(a), section_summary(b)
    if sa != sb:
        notes.append("sections (name, virtual size, raw size, flags): "
                     f"{sa} vs {sb}")
    for i, (x, y) in enumerate(zip(a.OPTIONAL_HEADER.DATA_DIRECTORY,
                                   b.OPTIONAL_HEADER.DATA_DIRECTORY)):
        if (x.VirtualAddress, x.Size) != (y.VirtualAddress, y.Size):
            notes.append(f"data directory {x.name}: {x.VirtualAddress:#x}+{x.Size} vs "
                         f"{y.VirtualAddress:#x}+{y.Size}")
    ea, eb = a.DIRECTORY_ENTRY_EXPORT, b.DIRECTORY_ENTRY_EXPORT
    if ea.struct.Base != eb.struct.Base:
        notes.append(f"export ordinal base {ea.struct.Base} vs {eb.struct.Base}")
    rvas = [(x.name.decode(), x.address, y.address) for x, y in zip(ea.symbols, eb.symbols)
            if x.address != y.address]
    if rvas:
        notes.append(f"{len(rvas)} of {len(ea.symbols)} export addresses differ (code layout)")
    text = lambda pe: next((s.get_data()[:s.Misc_VirtualSize] for s in pe.sections
                            if s.Name.startswith(b".text")), b"")
    if text(a) != text(b):
        notes.append(f"code (.text) differs: {len(text(a))} vs {len(text(b))} bytes")
    return notes


def main(first, second):
    failures = []
    da, db = qxdump_json(first), qxdump_json(second)
    for key in ("scalars", "bitFieldHelpers", "fixedBlocks", "tables", "resources"):
        if key == "tables":
            for getter in da["tables"]:
                ta, tb = da["tables"][getter], db["tables"].get(getter)
                if ta != tb:
                    failures.append(f"table {getter} differs")
        elif da[key] != db[key]:
            failures.append(f"qxdump's {key} differ")
    if export_shape(da) != export_shape(db):
        failures.append("export names, shapes or shared entry points differ")

    pa, pb = pefile.PE(first), pefile.PE(second)
    ra, rb = resources(pa), resources(pb)
    for key in sorted(set(ra) | set(rb), key=str):
        if key not in ra or key not in rb:
            failures.append(f"resource {key} only in {'second' if key not in ra else 'first'}")
        elif ra[key] != rb[key]:
            failures.append(f"resource {key} bytes differ")

    print(f"compared {first} and {second}:")
    print(f"  {len(da['tables'])} table images, {len(da['fixedBlocks'])} fixed blocks, "
          f"{len(da['scalars'])} scalars, {len(ra)} resources")
    for note in file_differences(pa, pb):
        print(f"  differs (allowed): {note}")
    for failure in failures:
        print(f"  MISMATCH: {failure}")
    print("  result: " + ("identical tables and resources" if not failures else
                          f"{len(failures)} mismatches"))
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2]))
