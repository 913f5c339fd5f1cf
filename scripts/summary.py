#!/usr/bin/python3
"""Prints a short summary of a built module: size, SHA-256, exports with
their ordinals, and resource counts by type."""
import hashlib
import sys

import pefile

RESOURCE_TYPES = {2: "RT_BITMAP", 3: "RT_ICON", 6: "RT_STRING", 10: "RT_RCDATA",
                  14: "RT_GROUP_ICON", 16: "RT_VERSION"}


def main(path):
    data = open(path, "rb").read()
    pe = pefile.PE(data=data)
    print(f"{path}: {len(data)} bytes, sha256 {hashlib.sha256(data).hexdigest()}")
    exports = pe.DIRECTORY_ENTRY_EXPORT.symbols
    print(f"exports ({len(exports)}, {len({e.address for e in exports})} entry points):")
    width = max(len(e.name) for e in exports)
    for i in range(0, len(exports), 2):
        pair = exports[i:i + 2]
        print("  " + "    ".join(f"{e.ordinal:>2} {e.name.decode():<{width}}" for e in pair))
    counts = []
    for entry in pe.DIRECTORY_ENTRY_RESOURCE.entries if hasattr(pe, "DIRECTORY_ENTRY_RESOURCE") else []:
        name = RESOURCE_TYPES.get(entry.id, str(entry.id))
        counts.append(f"{name} {len(entry.directory.entries)}")
    print("resources: " + (", ".join(counts) if counts else "none"))


if __name__ == "__main__":
    main(sys.argv[1])
