#!/usr/bin/python3
"""The README a host team finds in a model's release (make install, make
dist), written from that model's own facts: the resources of its built
module, its header and its scalar table. Nothing in it is typed for one
model. Usage: host_readme.py MODULE VERSION HEADER OUT"""
import re
import struct
import sys
import textwrap
from pathlib import Path

import pefile

# The resource types a host loads by number; RT_ICON images are reached
# through their groups (LoadIcon, LoadImage), so they are counted, not listed.
TYPES = {2: ("RT_BITMAP", "LoadBitmap / LoadImage(IMAGE_BITMAP)"),
         14: ("RT_GROUP_ICON", "LoadIcon / LoadImage(IMAGE_ICON)"),
         6: ("RT_STRING", "LoadString"),
         10: ("RT_RCDATA", "FindResource + LoadResource"),
         16: ("RT_VERSION", "GetFileVersionInfo")}


def ranges(numbers):
    """1, 2, 3, 7 as "1-3, 7"."""
    out, numbers = [], sorted(numbers)
    i = 0
    while i < len(numbers):
        j = i
        while j + 1 < len(numbers) and numbers[j + 1] == numbers[j] + 1:
            j += 1
        out.append(str(numbers[i]) if i == j else f"{numbers[i]}-{numbers[j]}")
        i = j + 1
    return ", ".join(out)


def resources(module: Path):
    """{type: [ids]} of the module's resources (strings by string number)."""
    pe = pefile.PE(str(module), fast_load=True)
    pe.parse_data_directories(directories=[pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_RESOURCE"]])
    found = {}
    for kind in pe.DIRECTORY_ENTRY_RESOURCE.entries if hasattr(pe, "DIRECTORY_ENTRY_RESOURCE") else []:
        if kind.id is None:
            continue
        for entry in kind.directory.entries:
            if entry.id is None:
                continue
            for language in entry.directory.entries:
                found.setdefault("languages", set()).add(language.id)
            if kind.id != 6:
                found.setdefault(kind.id, []).append(entry.id)
                continue
            for language in entry.directory.entries:
                data = pe.get_data(language.data.struct.OffsetToData, language.data.struct.Size)
                at = 0
                for index in range(16):
                    if at + 2 > len(data):
                        break
                    length = struct.unpack_from("<H", data, at)[0]
                    if length:
                        found.setdefault(6, []).append((entry.id - 1) * 16 + index)
                    at += 2 + 2 * length
    return found


def main(argv):
    if len(argv) != 5:
        sys.exit(__doc__.rsplit("Usage: ", 1)[1].strip())
    module, version, header, out = Path(argv[1]), argv[2], Path(argv[3]), Path(argv[4])
    name = module.stem
    try:
        found = resources(module)
        header_text = header.read_text()
        constants = (header.parent.parent / "tables" / "model_constants.h").read_text()
    except (OSError, pefile.PEFormatError) as error:
        sys.exit(f"host_readme: {error}")
    scalar = dict(re.findall(r"X\((\w+),\s*(\w+),", constants))
    sized = re.findall(r"X\(\s*\d+,\s*(\w+),\s*\w+,\s*SIZED\)", header_text)
    major, minor = version.split(".")
    images = len(found.get(3, []))

    found_languages = sorted(found.get("languages", ()))
    languages = ("All in language 1033 (English, United States)" if found_languages == [1033]
                 else "In languages " + ", ".join(map(str, found_languages)))
    rows = []
    for kind, (label, how) in TYPES.items():
        if kind in found:
            ids = sorted(set(found[kind]))
            what = f"{len(ids)}: {ranges(ids)}"
            if kind == 14:
                what += f" ({images} image{'s' if images != 1 else ''})"
            rows.append(f"| {label} ({kind}) | {what} | {how} |")

    sized_text = textwrap.fill(
        f"A sized-table getter ({', '.join(f'`{s}`' for s in sized)}) is called twice. With a null "
        "buffer it is a size query: it stores the table's size in bytes in `*bufferSize` and its row "
        "count in `*rowCount`, whatever `*bufferSize` held before, and returns 1 (0, storing nothing, "
        "if either pointer is null). Then, with a buffer and `*bufferSize` exactly that size, it "
        "copies the table and returns 1. Any other declared size returns 0 and writes nothing. The "
        "header gives the same sizes (`QX_<TABLE>_SIZE`, `QX_<TABLE>_ROWS`) and says the same of "
        "every other shape.", 76, break_long_words=False, break_on_hyphens=False)
    text = f"""# {name} {version} for a host team

`{name}.dll` is the model data module of printer type
{scalar.get('GetPrinterTypeID', '?')} ({scalar.get('GetInkCount', '?')} inks) for a printer status-monitoring host: a 32-bit
x86 Windows DLL of pure data, 28 plain C exports (C calling convention,
ordinals 1 to 28) and its resources. It imports nothing and does nothing in `DllMain`.

| file | what it is |
|---|---|
| `bin/{name}.dll` | the module: ship it beside the host's program |
| `include/{header.name}` | the model's C/C++ header: its sizes and export list (`{name}_*`); it includes `qx_family.h` |
| `include/qx_family.h` | the family's, the same file in every model's release, which a host that loads models at run time may include alone: records, the 28 names and ordinals, a pointer type per calling shape, prototypes |
| `lib/{name}.dll.a` | the import library, to link the exports instead of resolving them with `GetProcAddress` |
| `lib/{name}.def` | the exports with their ordinals (for other linkers' import libraries: `lib /def:`, `dlltool -d`) |
| `lib/cmake/{name}/` | the CMake package `{name}`, target `{name}::{name}` |
| `SHA256SUMS` | (the archive) the SHA-256 of every other file: `sha256sum -c SHA256SUMS` |
| `CHANGELOG.md`, `LICENSE` | what each release changed; the MIT licence |

Releases of other models of the family install beside this one into the
same prefix: every file but `qx_family.h` carries the model's name.

## From CMake

With a 32-bit MinGW toolchain, after unpacking or installing into `PREFIX`:

```cmake
find_package({name} {major}.{int(minor)} CONFIG REQUIRED)   # cmake -DCMAKE_PREFIX_PATH=PREFIX
target_link_libraries(host PRIVATE {name}::{name})
```

A toolchain file that sets `CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY` (as MinGW
toolchain files do) makes CMake look for packages only under the roots of
`CMAKE_FIND_ROOT_PATH`, and re-roots every `CMAKE_PREFIX_PATH` under them.
Give the release as a root, `-DCMAKE_FIND_ROOT_PATH=PREFIX` (where the
toolchain file appends its own root, `list(APPEND CMAKE_FIND_ROOT_PATH ...)`,
instead of setting it), or install it below a root
(`make install DESTDIR=ROOT PREFIX=/opt/qx`) and give `-DCMAKE_PREFIX_PATH=/opt/qx`
as the target sees it.

A C++ host links `-static` (`target_link_options(host PRIVATE -static)`), or
ships the MinGW DLLs it imports beside its program (`libgcc_s_dw2-1.dll`,
`libstdc++-6.dll`, and `libwinpthread-1.dll` from the `-posix` compilers):
MinGW's g++ links them as DLLs by default, and a Windows machine does not
have them. A plain C host imports none of them (`objdump -p host.exe` lists
what a program imports).

## Calling the getters

{sized_text}

The getters keep no state and write only into what the caller hands them:
a host may call any of them from any thread, from several at once.

At run time, without the import library: `qx_family.h` alone serves a host
that loads any model of the family (its records, the 28 names with their
ordinals in `QX_FAMILY_EXPORTS`, a pointer type per calling shape, and
`QxProc`, through which one cast assigns what `GetProcAddress` returns
without a warning; in C++,
`reinterpret_cast<QxSizedTableGetter>(reinterpret_cast<QxProc>(...))`):

```c
#include <windows.h>
#include <stdlib.h>
#include "qx_family.h"

HMODULE module = LoadLibraryA("{name}.dll");
QxSizedTableGetter getStatusInfo =
    (QxSizedTableGetter)(QxProc)GetProcAddress(module, "GetStatusInfo");
uint32_t size = 0;
int32_t rows = 0;
if (getStatusInfo && getStatusInfo(NULL, &size, &rows) == 1) {{
    void *table = malloc(size);
    if (table && getStatusInfo(table, &size, &rows) == 1) {{
        /* rows records of QxStatusInfo */
    }}
    free(table);
}}
```

## Resources

{languages}; the numbers a host loads:

| type | numbers | loaded with |
|---|---|---|
""" + "\n".join(rows) + "\n"  # noqa: E501 - a markdown table row is one line
    out.parent.mkdir(parents=True, exist_ok=True)
    out.write_text(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
