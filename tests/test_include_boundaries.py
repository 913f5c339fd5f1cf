#!/usr/bin/python3
"""The inspector's folders include only what their place allows
(tools/qxdump-src/README.md): above all, the code that runs beside the
untrusted module (worker/) includes nothing of the parent's, and the format
readers and record layouts nothing of the session. Each folder's allowed
folders are written out here; a quoted include of any other is named."""
import re
import sys
import tempfile
from pathlib import Path

from qxtest import ok, finish

SOURCES = Path(__file__).resolve().parent.parent / "tools" / "qxdump-src"

# folder: the folders (or single headers) its files may include, besides its
# own; qx_family.h is the family's header, from include/ of the tree (a
# model's header is never the inspector's: it reads every model alike), and
# frame/model_tables.h the frame's list of where a model folder states each
# table, which the document hands to the importer
ALLOWED = {
    "worker": {"protocol", "common/text.h"},
    "protocol": set(),
    "common": set(),
    "formats": {"common"},
    "family": {"common", "qx_family.h", "frame/model_tables.h"},
    "session": {"common", "family", "formats", "protocol", "qx_family.h"},
    "checks": {"common", "family", "formats", "protocol", "session"},
    "reports": {"common", "family", "formats", "protocol", "session", "checks"},
    "cli": {"common", "family", "formats", "protocol", "session", "checks", "reports",
            "worker/worker.h"},
}


def crossings(root: Path):
    """(file, include) for every quoted include its folder may not make."""
    found = []
    for source in sorted(root.rglob("*")):
        if source.suffix not in (".h", ".cpp"):
            continue
        folder = source.relative_to(root).parts[0]
        allowed = ALLOWED.get(folder)
        for include in re.findall(r'^\s*#\s*include\s+"([^"]+)"', source.read_text(), re.M):
            top = include.split("/")[0]
            if allowed is None or not (top == folder or top in allowed or include in allowed):
                found.append((str(source.relative_to(root)), include))
    return found


def check_tree():
    folders = sorted(p.name for p in SOURCES.iterdir() if p.is_dir())
    ok(folders == sorted(ALLOWED), f"the folders of tools/qxdump-src: {folders}")
    loose = sorted(p.name for p in SOURCES.iterdir() if p.suffix in (".h", ".cpp"))
    ok(not loose, f"sources outside every folder: {loose}")
    found = crossings(SOURCES)
    ok(not found, f"includes across the folders' boundaries: {found}")


def check_scan():
    """The scan names what it is for: a worker file that includes the session."""
    cases = [
        ("worker/a.cpp", '#include "session/module.h"\n', [("worker/a.cpp", "session/module.h")]),
        ("worker/b.cpp", '#include "common/failure.h"\n', [("worker/b.cpp", "common/failure.h")]),
        ("worker/c.cpp", '#include "common/text.h"\n#include "protocol/protocol.h"\n', []),
        ("formats/d.h", '  #  include "session/resources.h"\n', [("formats/d.h", "session/resources.h")]),
        ("family/e.h", '#include "qx_family.h"\n#include "common/text.h"\n', []),
        ("worker/h.cpp", '#include "qx_family.h"\n', [("worker/h.cpp", "qx_family.h")]),
        ("family/i.cpp", '#include "qx_tbl07.h"\n', [("family/i.cpp", "qx_tbl07.h")]),
        ("session/j.cpp", '#include "qx_mini3.h"\n', [("session/j.cpp", "qx_mini3.h")]),
        ("cli/f.cpp", '#include "worker/guarded.h"\n', [("cli/f.cpp", "worker/guarded.h")]),
        ("extra/g.cpp", '#include "common/text.h"\n', [("extra/g.cpp", "common/text.h")]),
    ]
    for name, text, expected in cases:
        with tempfile.TemporaryDirectory() as scratch:
            path = Path(scratch) / name
            path.parent.mkdir(parents=True)
            path.write_text(text)
            got = crossings(Path(scratch))
            ok(got == expected, f"{name} with {text!r}: got {got}, expected {expected}")


check_scan()
check_tree()
sys.exit(finish("include_boundaries"))
