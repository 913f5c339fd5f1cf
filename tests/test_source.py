#!/usr/bin/python3
"""tools/qxdump --source, the importer, proved by round trips: a module read
back as a model folder builds (the module target alone, in a scratch build
folder with the suite's own toolchain) into a module that the module diff
calls the same, with every resource's stored bytes identical, and the
rebuilt module imports as the same folder again, file for file (README.md's
note of origin aside). So for the module under test, for copies of
QX_TBL07 patched in one table value, one pixel, one version string, a
string ending in NUL and a file date (which only a raw version block
keeps), and for every model folder in models/. An edited value comes out of the diff as that value
alone; a module with findings gets its folder and exit 1, and building the
folder stops naming them, as does one the folder cannot give back whole (a
resource listed twice, a version block nested 2000 deep, imports); what is
no module of the family, a helper that is no bit-field extraction, a name
the folder's build cannot take and a folder that is not empty, is a link
or another user's are refused. The folder is put in place in one step that
fails, leaving nothing, if DIR changed meanwhile; README.md shows module
text as code and paths as given; hostile modules, terminals that are not
UTF-8 and another file system end in the import's exit status, never a
traceback; the parsers of module bytes are fuzzed."""
import hashlib
import json
import os
import random
import re
import shutil
import struct
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

import pefile

import qxrun
import hostile as hostile_modules
from patches import Patch
import qxresources
from qxresources import resources_by_language
from qxtest import finish, ok

from qxsource import bitfield
from qxsource import identity
from qxsource import place as placement
from qxsource import rcscript
from qxsource import readme
from qxsource import versioninfo
from qxview.terminal import shown

SOURCE = Path(os.environ["QX_SOURCE_DIR"])
BUILD = Path(os.environ["QX_BUILD_DIR"])
MODULE = Path(sys.argv[1])
QXDUMP = qxrun.QXDUMP
# The tree's other model folders, each built and taken round; the module
# under test (its model's, QX_MODEL_DIR) is taken round already.
MODEL_FOLDERS = sorted(p.parent for p in (SOURCE / "models").glob("*/model.cmake")
                       if p.parent.resolve() != Path(os.environ.get("QX_MODEL_DIR", "")).resolve())
# The inspector and the resource compiler are the suite's build's.
ENV = dict(os.environ, QX_BUILD=str(BUILD))


def run(*args, env=None, cwd=None):
    """Exit code and output (stdout and stderr together)."""
    code, out, _ = qxrun.run(*args, env=dict(ENV, **(env or {})), cwd=cwd, merge=True,
                             errors="replace")
    return code, out


def cache_value(name):
    found = re.search(rf"^{name}:[A-Z]+=(.*)$", (BUILD / "CMakeCache.txt").read_text(), re.M)
    return found.group(1) if found else ""


def build(folder, scratch):
    """(exit code, output, module path) of the model in `folder`."""
    name = re.search(r"set\(QX_MODEL_NAME (\w+)\)", (folder / "model.cmake").read_text()).group(1)
    code, out = run("cmake", "-S", SOURCE, "-B", scratch, "-G", "Ninja",
                    "-DCMAKE_BUILD_TYPE=Release",
                    f"-DCMAKE_TOOLCHAIN_FILE={cache_value('CMAKE_TOOLCHAIN_FILE')}",
                    f"-DQX_ART={cache_value('QX_ART')}", f"-DQX_MODEL={folder}")
    if code == 0:
        # -k 0: every failing step shows its errors, whichever fails first.
        code, out = run("cmake", "--build", scratch, "--target", name, "--", "-k", "0")
    return code, out, Path(scratch) / f"{name}.dll"


def folder_files(folder):
    """{path: bytes} of a folder, README.md less its note of origin."""
    files = {}
    for path in sorted(Path(folder).rglob("*")):
        if path.is_file():
            data = path.read_bytes()
            if path.name == "README.md" and path.parent == Path(folder):
                data = readme.without_origin(data.decode()).encode()
            files[str(path.relative_to(folder))] = data
    return files


# What the script says of the version block: source, or raw bytes.
AS_SOURCE = {"resources/version.rc": "\n1 VERSIONINFO\n"}
AS_RAW = {"resources/version.rc": '\n1 16 "version/1.bin"\n'}


def round_trip(label, module, scratch, expect=None):
    """[(condition, message)] of one module's round trip; `expect`: texts
    that files of the folder hold."""
    scratch = Path(scratch)
    first, second = scratch / "first", scratch / "second"
    code, out = run(QXDUMP, "--source", first, module)
    checks = [(code == 0, f"{label}: --source exits 0 (got {code}): {out}")]
    if code != 0:
        return checks
    data = Path(module).read_bytes()
    notes = (first / "README.md").read_text()
    checks.append((f"- size: {len(data)} bytes" in notes and
                   f"- SHA-256: `{hashlib.sha256(data).hexdigest()}`" in notes,
                   f"{label}: README.md names the module's size and SHA-256:\n{notes}"))
    for path, text in (expect or {}).items():
        held = (first / path).read_text() if (first / path).is_file() else ""
        checks.append((text in held, f"{label}: {path} holds {text!r}:\n{held}"))
    built_code, built_out, rebuilt = build(first, scratch / "build")
    checks.append((built_code == 0, f"{label}: the folder builds: {built_out[-3000:]}"))
    if built_code != 0:
        return checks
    code, out = run(QXDUMP, "--diff", module, rebuilt)
    checks.append((code == 0 and
                   "same: every export, table and resource that a host sees" in out.splitlines(),
                   f"{label}: the module diff calls the rebuilt module the same (exit {code}):\n{out}"))
    old, new = resources_by_language(module), resources_by_language(rebuilt)
    differing = sorted(str(k) for k in set(old) | set(new) if old.get(k) != new.get(k))
    checks.append((not differing,
                   f"{label}: every resource's stored bytes identical; not: {differing[:5]}"))
    # The rebuilt module under the original's file name: the model's name is
    # the file's, and the folder must come out the same.
    renamed = scratch / "again" / Path(module).name
    renamed.parent.mkdir()
    shutil.copyfile(rebuilt, renamed)
    code, out = run(QXDUMP, "--source", second, renamed)
    a, b = folder_files(first), folder_files(second)
    changed = sorted(p for p in set(a) | set(b) if a.get(p) != b.get(p))
    checks.append((code == 0 and not changed,
                   f"{label}: the rebuilt module imports as the same folder (exit {code}); "
                   f"differing files: {changed[:5]}"))
    return checks


def edited_value(module, scratch):
    """Row 0's pictureValue of the printer picture table, one more in the
    imported source: the diff names that field and nothing else."""
    scratch = Path(scratch)
    folder = scratch / "model"
    code, out = run(QXDUMP, "--source", folder, module)
    if code != 0:
        return [(False, f"edited value: --source exits 0 (got {code}): {out}")]
    road = folder / "tables" / "status_road.h"
    text = road.read_text()
    array = re.search(r"printerBitmaps\[\] = \{\n(.*?)\n\};", text, re.S)
    row = re.search(r"^    \{(-?\d+), (-?\d+), (-?\d+),(.*)// +0$", array.group(1), re.M)
    old = int(row.group(3))
    line = row.group(0).replace(f"{{{row.group(1)}, {row.group(2)}, {old},",
                                f"{{{row.group(1)}, {row.group(2)}, {old + 1},", 1)
    road.write_text(text.replace(row.group(0), line, 1))
    code, out, rebuilt = build(folder, scratch / "build")
    if code != 0:
        return [(False, f"edited value: the edited folder builds: {out[-3000:]}")]
    code, out = run(QXDUMP, "--diff", module, rebuilt)
    lines = out.rstrip("\n").split("\n")
    expected = ["tables:",
                f"  GetPrinterBmpTable: row 0 (pictureClass 1) field pictureValue: {old} -> {old + 1}",
                "1 difference (tables 1)"]
    return [(code == 1 and lines[2:] == expected,
             f"edited value: the diff names exactly the edited field (exit {code}):\n{out}")]


def with_findings(label, module, stops_with, not_with, scratch):
    """--source writes the folder and exits 1; its build fails naming each of
    `stops_with` and none of `not_with`."""
    scratch = Path(scratch)
    folder = scratch / "model"
    code, out = run(QXDUMP, "--source", folder, module)
    checks = [(code == 1 and (folder / "README.md").is_file(),
               f"{label}: --source writes the folder and exits 1 (got {code}): {out}")]
    if code != 1:
        return checks
    notes = (folder / "README.md").read_text()
    checks.append((all(s.split(": ", 1)[-1] in notes for s in stops_with if "imported" in s),
                   f"{label}: README.md names the findings:\n{notes}"))
    code, out, _ = build(folder, scratch / "build")
    missing = [s for s in stops_with if s not in out]
    extra = [s for s in not_with if s in out]
    checks.append((code != 0 and not missing and not extra,
                   f"{label}: the build stops (exit {code}) naming {missing or stops_with}"
                   f"{' and not ' + str(extra) if extra else ''}:\n{out[-3000:]}"))
    return checks


def refused(label, folder, args, reason):
    """Exit 2 naming `reason`, and nothing written: no folder, or the folder
    as it was (a link, and what it leads to, as they were). `folder` as
    given on the command line."""
    path = Path(folder)
    state = lambda: (os.readlink(path) if path.is_symlink() else None,
                     folder_files(path) if path.exists() else None)
    before = state()
    code, out = run(QXDUMP, "--source", folder, *args)
    after = state()
    parent = path.absolute().parent
    leftovers = [p.name for p in parent.iterdir() if ".qxsource-" in p.name] \
        if parent.is_dir() else []
    return [(code == 2 and reason in out and after == before and not leftovers and
             "Traceback" not in out,
             f"{label}: refused with exit 2 naming {reason!r} and nothing written "
             f"(exit {code}, left {leftovers}):\n{out}")]


# ---- Patched copies of QX_TBL07 ----------------------------------------------

def file_date(p):
    """A file date in the version block's fixed information: VERSIONINFO
    source cannot state one, so the block is kept as raw bytes."""
    offset, size = p.resource(16, 1)
    fixed = p.data.find(struct.pack("<I", 0xFEEF04BD), offset, offset + size)
    struct.pack_into("<I", p.data, fixed + 48, 0x01D2A3B4)


def helper_mask(p):
    """GETW3RDPARTY keeps bits 8, 9 and 11: no run of bits."""
    pe = p.pe
    entry = next(s.address for s in pe.DIRECTORY_ENTRY_EXPORT.symbols
                 if s.name == b"GETW3RDPARTY")
    at = pe.get_offset_from_rva(entry)
    mask = p.data.find(b"\x83\xe0\x0f", at, at + 32)  # and eax, 15
    assert mask >= 0, "GETW3RDPARTY masks with and eax, 15"
    p.data[mask + 2] = 0x0B


def unreadable_resources(p):
    """The resource directory's first type entry named by a string past the
    directory's end: no resource can be enumerated."""
    rva = p.pe.OPTIONAL_HEADER.DATA_DIRECTORY[2].VirtualAddress
    first_entry = p.pe.get_offset_from_rva(rva) + 16
    struct.pack_into("<I", p.data, first_entry, 0xFFFFFFF0)


def bitmap_listed_twice(p):
    """The first two bitmaps both numbered 7: a host finds one of them, so
    a folder of what it sees lacks the other."""
    for entry in qxresources.resource_type(p.pe, 2).directory.entries[:2]:
        struct.pack_into("<I", p.data, entry.struct.get_file_offset(), 7)


def no_family_names(p):
    """Every export renamed (G to H, R to S: the name table stays sorted)."""
    for s in p.pe.DIRECTORY_ENTRY_EXPORT.symbols:
        new = bytes([s.name[0] + 1]) + s.name[1:]
        p.replace(s.name + b"\0", new + b"\0")


def version_node(key, children=(), value=b"", kind=0):
    """A version block node: length, value length, type, key, value, children."""
    head = struct.pack("<HHH", 0, len(value) // (2 if kind == 1 else 1), kind) + \
        (key + "\0").encode("utf-16-le")
    head += bytes(-len(head) % 4) + value
    body = b"".join(c + bytes(-len(c) % 4) for c in children)
    data = bytearray(head + bytes(-len(head) % 4 if children else 0) + body)
    struct.pack_into("<H", data, 0, len(data))
    return bytes(data)


def version_block(depth):
    """A VS_VERSION_INFO whose StringFileInfo nests blocks down to `depth`
    levels in all (the family's nests 4), ending in one string value."""
    fixed = struct.pack("<13I", 0xFEEF04BD, 0x10000, *[0] * 11)
    inner = version_node("Key", value="v\0".encode("utf-16-le"), kind=1)
    for level in range(depth - 2, 0, -1):
        inner = version_node(f"B{level}", [inner], kind=1)
    return version_node("VS_VERSION_INFO", [inner], value=fixed)


def named_block(values):
    """A version block whose one string table holds `values` (nodes), laid
    out as the resource compiler lays one out."""
    fixed = struct.pack("<13I", 0xFEEF04BD, 0x10000, *[0] * 11)
    return identity._serialized(("VS_VERSION_INFO", 0, fixed, [
        ("StringFileInfo", 1, b"", [("040904B0", 1, b"", values)])]))


def empty_nest(depth):
    """`depth` empty nodes, each the only child of the one before."""
    node = b""
    for _ in range(depth):
        node = struct.pack("<HHH", 8 + len(node), 0, 0) + b"\0\0" + node
    return node


def parsers():
    """The parsers of module bytes the importer states as source, on version
    blocks of every depth and shape and on random bytes: each gives its
    answer (source, or None for raw bytes) and never an exception."""
    for depth, deeper in ((4, False), (versioninfo.DEEPEST, False),
                          (versioninfo.DEEPEST + 1, True), (2000, True)):
        block = version_block(depth) if depth < 1000 else empty_nest(depth)
        try:
            got = (versioninfo.too_deep(block), versioninfo.source("1", block) is None)
        except Exception as e:  # what fails is the point
            got = repr(e)
        ok(got == (deeper, deeper or depth >= 1000),
           f"a version block nesting {depth} deep: deeper than the family's "
           f"{deeper}, stated as source {not deeper}; got {got}")
    text = versioninfo.source("1", version_block(versioninfo.DEEPEST))
    ok(text is not None and text.count("BLOCK ") == versioninfo.DEEPEST - 2,
       f"a block nesting {versioninfo.DEEPEST} deep is stated with each level:\n{text}")
    # A rename that would make the block longer than 16-bit lengths count
    # keeps it as stored, and says so.
    names = [("InternalName", 1, "A\0".encode("utf-16-le"), [])] * 1500
    crowded = named_block(names)
    block = rcscript.Resource(16, 1, 1033, crowded)
    try:
        got = identity.rename([block], "Q" * 64)
    except Exception as e:
        got = repr(e)
    ok(len(crowded) < 0x10000 and block.data == crowded and isinstance(got, tuple) and
       any("as stored" in item for item in got[1]),
       f"a block a rename would make longer than 65535 bytes is kept as stored: {got}")
    rng = random.Random(20240607)
    seeds = [version_block(4), version_block(9), empty_nest(40), named_block(names[:2]),
             struct.pack("<IiiHHIIiiII", 40, 2, 2, 1, 8, 0, 0, 0, 0, 0, 0) + bytes(1040)]
    failures = []
    for n in range(4000):
        if n % 2:
            data = bytearray(rng.choice(seeds))
            for _ in range(rng.randint(1, 6)):
                data[rng.randrange(len(data))] = rng.randrange(256)
            data = bytes(data[:rng.randint(0, len(data))]) if n % 3 == 0 else bytes(data)
        else:
            data = rng.randbytes(rng.randint(0, 96))
        for name, parse in (("versioninfo.source", lambda d: versioninfo.source("1", d)),
                            ("versioninfo.too_deep", versioninfo.too_deep),
                            ("the string block", lambda d: rcscript._string_block(1, d)),
                            ("the bitmap file", rcscript.bmp_file),
                            ("the rename", lambda d: identity.rename(
                                [rcscript.Resource(16, 1, 1033, d)], "QX_NEW"))):
            try:
                parse(data)
            except Exception as e:
                failures.append(f"{name}: {type(e).__name__} on {data[:48].hex()}")
    ok(not failures, f"4000 random and mutated blocks parse without an exception; "
       f"{len(failures)} did not, first {failures[:3]}")


def code_span_text(span):
    """The text a CommonMark code span shows, or None if `span` is not one
    whole code span."""
    fence = re.match("`+", span)
    if not fence or not span.endswith(fence.group()) or len(span) < 2 * len(fence.group()):
        return None
    inner = span[len(fence.group()):len(span) - len(fence.group())]
    if any(len(run) == len(fence.group()) for run in re.findall("`+", inner)):
        return None
    if inner.startswith(" ") and inner.endswith(" ") and inner.strip():
        inner = inner[1:-1]
    return inner


def code_spans():
    """README.md shows module text as code: markup, links and backticks of
    any run come back as the text, never rendered."""
    texts = ["plain", "<img src=x onerror=alert(1)>", "a `b` c", "``x`` and `y`", "`lead",
             "trail`", " spaced ", "[link](http://example.com) ![p](x.png)",
             "**bold** _it_ | a | pipe", "line\nbreak\x1b[2J", "\\`escaped\\`", "```"]
    for text in texts:
        span = readme.code(text)
        ok(code_span_text(span) == shown(text) and "\n" not in span,
           f"{text!r} as code: {span!r} shows {code_span_text(span)!r}")


def findings_section(notes):
    return notes.partition("## Findings")[2].partition("\n## ")[0]


def markup_in_findings(module, scratch):
    """An export named with HTML and backticks: every finding in README.md is
    one code span showing the finding as the import printed it, and no
    markup stands outside one."""
    folder = Path(scratch) / "model"
    code, out = run(QXDUMP, "--source", folder, module)
    printed = sorted(line.removeprefix("qxdump: finding: ") for line in out.splitlines()
                     if line.startswith("qxdump: finding: "))
    notes = (folder / "README.md").read_text() if (folder / "README.md").is_file() else ""
    items = [line[2:] for line in findings_section(notes).splitlines() if line.startswith("- ")]
    shown_items = sorted(code_span_text(item) or "" for item in items)
    bare = re.sub(r"(`+).*?\1", "", findings_section(notes))
    return [(code == 1 and printed and shown_items == printed and "<" not in bare,
             f"an export named with markup: each finding a code span (exit {code}); printed "
             f"{printed}, README shows {shown_items}; outside code: {bare!r}")]


def relative_paths(module, scratch):
    """Relative paths stay as given: README.md and the message name them so,
    and no path of the machine (the scratch folder, the import's own) is
    written."""
    scratch = Path(scratch)
    (scratch / "in").mkdir()
    (scratch / "out").mkdir()
    shutil.copyfile(module, scratch / "in" / "QX_TBL07.dll")
    code, out = run(QXDUMP, "--source", "out/QX", "in/QX_TBL07.dll", cwd=scratch)
    notes = (scratch / "out" / "QX" / "README.md").read_text() \
        if (scratch / "out" / "QX" / "README.md").is_file() else ""
    machine = [p for p in (str(scratch), str(scratch.resolve()), tempfile.gettempdir() + "/",
                           ".qxsource-") if p in notes]
    return [(code == 0 and out.startswith("out/QX: model QX_TBL07,") and
             "- file: `in/QX_TBL07.dll`" in notes and "make MODEL=out/QX " in notes and
             "tools/qxdump --diff in/QX_TBL07.dll " in notes and not machine,
             f"relative paths as given (exit {code}), machine paths {machine}:\n{out}\n{notes}")]


def hostile(name, scratch):
    """A hostile copy of the module (tests/fixtures_qxview/hostile.py): the
    import ends with its exit status and a message, never a traceback; no
    control character reaches the terminal or README.md raw; refused, it
    leaves nothing."""
    scratch = Path(scratch)
    module = hostile_modules.make(MODULE, name, scratch / "HOSTILE.dll")
    folder = scratch / "model"
    code, out = run(QXDUMP, "--source", folder, module)
    notes = (folder / "README.md").read_text(errors="replace") \
        if (folder / "README.md").is_file() else ""
    raw = sorted({f"{ord(c):#x}" for c in out + notes if ord(c) < 32 and c != "\n" or
                  0x7F <= ord(c) <= 0x9F})
    left = [p.name for p in scratch.iterdir() if ".qxsource-" in p.name]
    written = (code in (0, 1)) == bool(notes)
    return [(code in (0, 1, 2) and "Traceback" not in out and not raw and not left and written,
             f"{name}: exit {code}, raw control characters {raw}, folder "
             f"{'written' if notes else 'not written'}, left {left}:\n{out[-2000:]}")]


def derived_names(module, scratch):
    """The model's name from the module's file name: capitals, each run of
    other characters one _, none at either end, QX_ before a digit."""
    checks = []
    for n, (file_name, name) in enumerate([("_qx__tbl_.dll", "QX_TBL"), ("7-up.dll", "QX_7_UP"),
                                           ("a b.c.dll", "A_B_C")]):
        copy = Path(scratch) / f"m{n}" / file_name
        copy.parent.mkdir()
        shutil.copyfile(module, copy)
        code, out = run(QXDUMP, "--source", Path(scratch) / f"model{n}", copy)
        checks.append((code == 0 and f": model {name}, " in out,
                       f"{file_name} names the model {name} (exit {code}):\n{out}"))
    return checks


def terminals(module, scratch):
    """A terminal that is not UTF-8 gets every message, what it cannot show
    escaped, and the import its exit status; the folder is whole."""
    checks = []
    for n, env in enumerate([{"PYTHONIOENCODING": "ascii"}, {"LC_ALL": "C", "PYTHONUTF8": "0"},
                             {"PYTHONIOENCODING": "latin-1"}]):
        where = Path(scratch) / f"t{n}"
        where.mkdir()
        code, out = run(QXDUMP, "--source", "módulo-漢", module, env=env, cwd=where)
        files = [p for p in (where / "módulo-漢").rglob("*") if p.is_file()]
        said = re.search(r"model QX_TBL07, (\d+) files", out)
        checks.append((code == 0 and said and int(said.group(1)) == len(files) and
                       "\\u6f22" in out and "Traceback" not in out,
                       f"{env}: exit 0 with the folder whole and the name escaped "
                       f"(exit {code}, {len(files)} files):\n{out}"))
    # A terminal that takes nothing more once the folder is in place.
    if Path("/dev/full").exists():
        with open("/dev/full", "w") as full:
            done = subprocess.run([str(QXDUMP), "--source", str(Path(scratch) / "full"),
                                   str(module)], stdout=full, stderr=subprocess.DEVNULL,
                                  env=ENV, timeout=300)
        checks.append((done.returncode == 0 and (Path(scratch) / "full" / "README.md").is_file(),
                       f"stdout on /dev/full: exit {done.returncode} (expected 0), the folder "
                       "in place"))
    return checks


def other_file_system(module, scratch):
    """DIR on another file system than the scratch folders: the folder is
    written beside it, so it is moved within its own file system."""
    shm = Path("/dev/shm")
    base = shm if shm.is_dir() and os.access(shm, os.W_OK) else Path(scratch)
    if base.stat().st_dev == Path(tempfile.gettempdir()).stat().st_dev:
        print(f"source: note: {base} is on the scratch folder's file system")
    top = Path(tempfile.mkdtemp(prefix="test_source-", dir=base))
    try:
        code, out = run(QXDUMP, "--source", top / "model", module)
        left = [p.name for p in top.iterdir() if p.name != "model"]
        return [(code == 0 and (top / "model" / "README.md").is_file() and not left,
                 f"a folder on {base}: written in place (exit {code}, left {left}):\n{out}")]
    finally:
        shutil.rmtree(top)


def tree_bytes(folder):
    """{path: bytes} of every file below `folder`."""
    return {str(p.relative_to(folder)): p.read_bytes() for p in sorted(Path(folder).rglob("*"))
            if p.is_file()}


def placements(scratch):
    """The last step of writing DIR fails if DIR changed after it was
    checked, and then removes what it wrote and nothing else; nothing is
    written through a link. (DIR before, what happens meanwhile, the reason
    or None, and whether renameat2 is used.)"""
    files = {"README.md": b"imported\n", "model.cmake": b"set(QX_MODEL_NAME QX_X)\n",
             "tables/a.h": b"// a\n", "resources/bitmaps/1.bmp": b"BM"}
    scratch = Path(scratch)
    theirs = scratch / "theirs"
    theirs.mkdir()
    (theirs / "README.md").write_text("mine\n")
    (theirs / "model.cmake").write_text("set(QX_MODEL_NAME MINE)\n")
    elsewhere = scratch / "elsewhere"
    elsewhere.mkdir()

    def empty(d):
        d.mkdir()

    def empty_0750(d):
        d.mkdir()
        d.chmod(0o750)

    cases = [
        ("absent", None, None, None),
        ("an empty folder of mode 0750", empty_0750, None, None),
        ("absent, then a link to an empty folder", None, lambda d: d.symlink_to(elsewhere),
         "was made meanwhile"),
        ("absent, then a link to a folder holding README.md and model.cmake", None,
         lambda d: d.symlink_to(theirs), "was made meanwhile"),
        ("absent, then an empty folder", None, empty, "was made meanwhile"),
        ("absent, then a file", None, lambda d: d.write_text("x\n"), "was made meanwhile"),
        ("empty, then a file tables in it", empty, lambda d: (d / "tables").write_text("x\n"),
         "was filled meanwhile"),
        ("empty, then a link in its place", empty,
         lambda d: (d.rmdir(), d.symlink_to(theirs)), "was replaced by a link or a file"),
        ("empty, then another empty folder in its place", empty,
         lambda d: ((d.parent / "new").mkdir(), d.rmdir(), (d.parent / "new").rename(d)),
         "was replaced meanwhile"),
        ("empty, then removed", empty, lambda d: d.rmdir(), "was removed meanwhile"),
        ("absent, a file of a name too long", None, None, "File name too long"),
    ]
    checks = []
    saved = placement._renameat2
    for renameat2 in (True, False):
        placement._renameat2 = saved if renameat2 else (lambda: None)
        for n, (label, before, meanwhile, reason) in enumerate(cases):
            label = f"{label}{'' if renameat2 else ', without renameat2'}"
            parent = scratch / f"p{int(renameat2)}-{n}"
            parent.mkdir()
            folder = parent / "model"
            if before:
                before(folder)
            written = dict(files, **({"tables/" + "x" * 300: b""} if "too long" in label else {}))
            theirs_before = tree_bytes(theirs), tree_bytes(elsewhere)
            umask = os.umask(0o22)
            os.umask(umask)
            try:
                target = placement.Target(str(folder))
                if meanwhile:
                    meanwhile(folder)
                try:
                    target.place(written)
                    got = None
                finally:
                    target.close()
            except placement.Unplaced as e:
                got = str(e)
            left = sorted(p.name for p in parent.iterdir() if p.name != "model")
            same = (tree_bytes(theirs), tree_bytes(elsewhere)) == theirs_before
            if reason is None:
                mode = 0o750 if before is empty_0750 else 0o777 & ~umask
                good = (got is None and tree_bytes(folder) == written and
                        (folder.stat().st_mode & 0o7777) == mode)
            else:
                good = (got is not None and reason in got and got.startswith(f"{folder}: ") and
                        ".qxsource-" not in got and "nothing was written" in got and
                        not (folder.is_dir() and not folder.is_symlink() and
                             "README.md" in os.listdir(folder)))
            checks.append((good and same and not left,
                           f"{label}: {'refused naming ' + repr(reason) if reason else 'placed'}"
                           f" (got {got!r}; left {left}; others unchanged {same})"))
    placement._renameat2 = saved
    return checks


def built_from(module, edit, scratch):
    """A module built from the import of `module` after `edit(folder)`."""
    scratch = Path(scratch)
    scratch.mkdir(parents=True)
    code, out = run(QXDUMP, "--source", scratch / "source", module)
    assert code == 0, out
    edit(scratch / "source")
    code, out, built = build(scratch / "source", scratch / "source-build")
    assert code == 0, out[-3000:]
    renamed = scratch / "built" / Path(module).name
    renamed.parent.mkdir()
    shutil.copyfile(built, renamed)
    return renamed


def deep_version_block(folder):
    """Version block 1 as 2000 empty nodes each nesting the next (16 KB)."""
    (folder / "resources" / "version").mkdir(exist_ok=True)
    (folder / "resources" / "version" / "1.bin").write_bytes(empty_nest(2000))
    (folder / "resources" / "version.rc").write_text('1 16 "version/1.bin"\n')


LONG_NAME = "L" * 300


def long_resource_name(folder):
    """A raw-data resource named by 300 capitals."""
    (folder / "resources" / "long.bin").write_bytes(b"a resource of a long name\n")
    script = folder / "resources" / "QX_TBL07.rc"
    script.write_text(script.read_text() + f'{LONG_NAME} RCDATA "long.bin"\n')


def deep_block_found(module, scratch):
    deep = built_from(module, deep_version_block, Path(scratch) / "make")
    (Path(scratch) / "import").mkdir()
    return with_findings(
        "a version block nesting 2000 empty nodes", deep,
        [f"imported module: version block 1: its nodes nest deeper than {versioninfo.DEEPEST}"],
        [], Path(scratch) / "import")


def long_name_round_trip(module, scratch):
    """A resource of a 300-character name comes back, in a file of a
    bounded name."""
    named = built_from(module, long_resource_name, Path(scratch) / "make")
    (Path(scratch) / "trip").mkdir()
    checks = round_trip("a resource named by 300 capitals", named, Path(scratch) / "trip")
    first = Path(scratch) / "trip" / "first"
    longest = max((len(p.name) for p in first.rglob("*")), default=0)
    scripts = "".join(p.read_text() for p in first.glob("resources/*.rc"))
    checks.append((longest <= 64 and f"{LONG_NAME} RCDATA " in scripts,
                   f"a resource of a 300-character name: the script names it, its file's name "
                   f"is bounded (longest {longest})"))
    return checks


def imports_found(scratch):
    """A module that imports a DLL: the folder's module would not, and the
    import says so."""
    fixture = Path(os.environ["QXDUMP_FIXTURES"]) / "qxdump_fault_imports.dll"
    code, out = run(QXDUMP, "--source", Path(scratch) / "model", fixture)
    return [(code == 1 and "finding: the module imports from KERNEL32.dll: a model folder states "
             "no imports" in out,
             f"a module importing KERNEL32.dll: a finding (exit {code}):\n{out}")]


def version_strings(module):
    """{key: text} of a module's version strings, and its fixed file and
    product versions as FILEVERSION/PRODUCTVERSION spell them."""
    pe = pefile.PE(str(module), fast_load=True)
    pe.parse_data_directories(directories=[pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_EXPORT"],
                                           pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_RESOURCE"]])
    strings = {}
    for info in getattr(pe, "FileInfo", [[]])[0]:
        for table in getattr(info, "StringTable", []):
            strings.update({k.decode(): v.decode() for k, v in table.entries.items()})
    fixed = pe.VS_FIXEDFILEINFO[0]
    spelled = lambda ms, ls: f"{ms >> 16}, {ms & 0xFFFF}, {ls >> 16}, {ls & 0xFFFF}"
    versions = {"FILEVERSION": spelled(fixed.FileVersionMS, fixed.FileVersionLS),
                "PRODUCTVERSION": spelled(fixed.ProductVersionMS, fixed.ProductVersionLS)}
    return strings, versions, pe.DIRECTORY_ENTRY_EXPORT.name.decode()


def kept_items(notes):
    section = notes.partition("## Its name")[2].partition("\n## ")[0]
    return [code_span_text(line[2:]) for line in section.splitlines() if line.startswith("- ")]


def renamed_import(label, module, name, internal, original, also_kept, scratch):
    """--source --name `name`: the rebuilt module states `name` in its
    export directory, InternalName and OriginalFilename (`internal`,
    `original`: None for the module's own values, then nothing is touched),
    and its version block stays valid; what may still carry the old
    identity (every other version string, the fixed versions and
    `also_kept`) is listed once each on stderr and in README.md."""
    scratch = Path(scratch)
    folder = scratch / "model"
    code, out = run(QXDUMP, "--source", folder, "--name", name, module)
    if code != 0:
        return [(False, f"{label}: --source exits 0 (got {code}): {out}")]
    strings, versions, _ = version_strings(module)
    expected = [] if internal is None else \
        [f"version block 1: {k} {v}" for k, v in versions.items()] + \
        [f'version block 1: {k} "{v}"' for k, v in strings.items()
         if k not in ("InternalName", "OriginalFilename")] + also_kept
    printed = [line.removeprefix("qxdump: kept from the module: ") for line in out.splitlines()
               if line.startswith("qxdump: kept from the module: ")]
    listed = kept_items((folder / "README.md").read_text())
    checks = [(sorted(printed) == sorted(expected) == sorted(listed) and
               len(set(printed)) == len(printed) and
               ("## Its name" in (folder / "README.md").read_text()) == (internal is not None),
               f"{label}: kept items once each on stderr and in README.md; expected "
               f"{expected}, printed {printed}, listed {listed}")]
    code, built_out, rebuilt = build(folder, scratch / "build")
    if code != 0:
        return checks + [(False, f"{label}: the folder builds: {built_out[-3000:]}")]
    got_strings, got_versions, exported = version_strings(rebuilt)
    want = dict(strings, **({} if internal is None else
                            {"InternalName": internal, "OriginalFilename": original}))
    checks.append((got_strings == want and got_versions == versions and
                   exported == f"{name}.dll",
                   f"{label}: the rebuilt module's export directory names {name}.dll (got "
                   f"{exported}), its version strings {want} (got {got_strings})"))
    code, out = run(QXDUMP, rebuilt)
    checks.append((code == 0 and "Findings: none" in out,
                   f"{label}: the rebuilt module has no findings (exit {code}):\n{out[-3000:]}"))
    if internal is None:
        code, out = run(QXDUMP, "--diff", module, rebuilt)
        checks.append((code == 0 and "same: every export, table and resource that a host sees"
                       in out.splitlines(),
                       f"{label}: the diff calls the rebuilt module the same (exit {code}):\n{out}"))
    return checks


def lower_internal_name(p):
    p.version_string("InternalName", "QX_TBL07", "qx_tbl07")


def old_name_in_a_string(p):
    lower_internal_name(p)
    p.string("Low Ink Reminder banner", "Low Ink qx_tbl07 banner")


# (label, patch, --name, InternalName and OriginalFilename expected (None:
# the module's own, untouched), further items kept).
RENAMES = [
    ("--name QX_TBL09", None, "QX_TBL09", "QX_TBL09", "QX_TBL09.DLL", []),
    ("a name of other length, the module's InternalName in small letters and a string "
     "holding it", old_name_in_a_string, "QX_TBL2027", "qx_tbl2027", "QX_TBL2027.DLL",
     ['string 17535: "Low Ink qx_tbl07 banner"']),
    ("a version block kept raw (a file date)", file_date, "Qx_Other", "QX_OTHER",
     "QX_OTHER.DLL", []),
    ("--name QX_TBL07, the module's own", None, "QX_TBL07", None, None, []),
    ("--name QX_TBL07 on a module calling itself qx_tbl07", lower_internal_name, "QX_TBL07",
     None, None, []),
]


VARIANTS = [
    ("one table value", lambda p: p.printer_table_field(row=2, field=1, value=589), AS_SOURCE),
    ("one pixel", lambda p: p.bitmap_pixel(510, x=5, y=7), AS_SOURCE),
    ("one version string",
     lambda p: p.version_string("CompanyName", "Qellan Imaging Works", "Qellan Imaging Werks"),
     AS_SOURCE),
    ("a file date", file_date, AS_RAW),
    ("a string ending in NUL",
     lambda p: p.string("Low Ink Reminder banner", "Low Ink Reminder banne\0"), None),
]


def patched(patch, path):
    p = Patch(MODULE)
    patch(p)
    return p.save(path)


def main():
    checks = []
    with tempfile.TemporaryDirectory(prefix="test_source-") as top, \
            ThreadPoolExecutor(qxrun.cores()) as pool:
        top = Path(top)

        def place(name):
            (top / name).mkdir()
            return top / name

        is_tbl07 = MODULE.stem == "QX_TBL07"
        jobs = [pool.submit(round_trip, MODULE.name, MODULE, place("module"),
                            AS_SOURCE if is_tbl07 else None),
                pool.submit(edited_value, MODULE, place("edited")),
                pool.submit(derivations)]

        def model_folder(folder, scratch):
            code, out, built = build(folder, scratch / "model-build")
            if code != 0:
                return [(False, f"{folder.name} builds: {out[-3000:]}")]
            return round_trip(folder.name, built, scratch)
        jobs += [pool.submit(model_folder, folder, place(f"model-{folder.name}"))
                 for folder in MODEL_FOLDERS]
        if is_tbl07:
            variants = place("variants")
            # Each under the module's own name: under another, its version
            # block would take that name.
            for n, (label, patch, expect) in enumerate(VARIANTS):
                (variants / f"v{n}").mkdir()
                copy = patched(patch, variants / f"v{n}" / MODULE.name)
                jobs.append(pool.submit(round_trip, label, copy, place(f"variant{n}"), expect))
            missing_bitmap = patched(lambda p: p.printer_table_field(row=2, field=1, value=9999),
                                     variants / "MISSING_BITMAP.dll")
            jobs.append(pool.submit(
                with_findings, "a table naming a missing bitmap", missing_bitmap,
                ["imported module: printer picture row 2 (picture class 3) names bitmap 9999, "
                 "which is no RT_BITMAP resource in language 1033"], [], place("missing")))
            # Printer picture row 2 names class 7: class 3 of the status
            # information rows has no printer picture row.
            no_class = patched(lambda p: p.printer_table_field(row=2, field=0, value=7),
                               variants / "NO_CLASS.dll")
            jobs.append(pool.submit(
                with_findings, "a picture class with no printer picture row", no_class,
                ["a picture class has no printer picture row"], ["imported module:"],
                place("road")))
            # What the folder cannot give back is a finding, never exit 0.
            twice = patched(bitmap_listed_twice, variants / "TWICE.dll")
            jobs.append(pool.submit(
                with_findings, "a resource listed twice", twice,
                ["imported module: the resource directory lists a resource 2 times: type 2 "
                 "(RT_BITMAP), name 7, language 1033"], [], place("twice")))
            # No resource is read, so the script states none; the folder is
            # still written, and its build stops on the findings.
            no_resources = patched(unreadable_resources, variants / "NO_RESOURCES.dll")
            jobs.append(pool.submit(
                with_findings, "a resource directory that cannot be enumerated", no_resources,
                ["imported module: the bitmap numbers named by tables cannot be checked: "
                 "the resource directory is not enumerated"], [], place("no-resources")))
            for n, (label, patch, name, internal, original, kept) in enumerate(RENAMES):
                (variants / f"r{n}").mkdir()
                copy = patched(patch, variants / f"r{n}" / MODULE.name) if patch else MODULE
                jobs.append(pool.submit(renamed_import, label, copy, name, internal, original,
                                        kept, place(f"rename{n}")))
            jobs.append(pool.submit(deep_block_found, MODULE, place("deep")))
            jobs.append(pool.submit(long_name_round_trip, MODULE, place("long-name")))
            markup = patched(lambda p: p.export_name("RCALLCOLOR", "`<i>x</i>`"),
                             variants / "MARKUP.dll")
            jobs.append(pool.submit(markup_in_findings, markup, place("markup")))
            jobs += [pool.submit(hostile, name, place(f"hostile{n}"))
                     for n, name in enumerate(hostile_modules.CASES)]
        jobs += [pool.submit(imports_found, place("imports")),
                 pool.submit(relative_paths, MODULE, place("relative")),
                 pool.submit(derived_names, MODULE, place("derived")),
                 pool.submit(terminals, MODULE, place("terminals")),
                 pool.submit(other_file_system, MODULE, place("other-fs")),
                 pool.submit(placements, place("placements"))]
        refusals = place("refused")
        not_empty = place("not-empty")
        (not_empty / "notes.txt").write_text("mine\n")
        text_file = refusals / "notes.dll"
        text_file.write_text("not a module\n")
        odd_name = refusals / "odd\nname.dll"
        odd_name.write_text("not a module\n")
        link = refusals / "link"
        link.symlink_to(place("linked"))
        dangling = refusals / "dangling"
        dangling.symlink_to(refusals / "nowhere")
        theirs = place("theirs")
        try:
            os.chown(theirs, 65534, 65534)
        except PermissionError:
            theirs = None
            print("source: note: no folder of another user can be made here (not root)")

        def named(name):
            (refusals / "names").mkdir(exist_ok=True)
            shutil.copyfile(MODULE, refusals / "names" / name)
            return refusals / "names" / name
        cases = [
            ("a folder that is not empty", not_empty, [MODULE], "exists and is not empty"),
            ("a missing module", refusals / "a", [refusals / "nothing.dll"],
             "nothing.dll: no such file"),
            ("a text file", refusals / "b", [text_file], "notes.dll: not a Windows module"),
            ("a name with a newline", refusals / "f", [odd_name],
             "odd\\nname.dll: not a Windows module"),
            ("a folder whose parent is missing", refusals / "no" / "such", [MODULE],
             "its parent folder does not exist"),
            ("a folder whose parent is a file", text_file / "x", [MODULE],
             "notes.dll/x: its parent is not a folder"),
            ("no module", refusals / "c", [], "--source needs a folder and one module"),
            ("a link to an empty folder", link, [MODULE], "a link: nothing is written through one"),
            ("a dangling link", dangling, [MODULE], "a link: nothing is written through one"),
            ("a folder named .", f"{place('dot')}/.", [MODULE],
             "name the folder by a name of its own, not ."),
            ("a file", text_file, [MODULE], "notes.dll: not a folder"),
            # Names the folder's build cannot take: a header on its include
            # path, a target, the script's own fragment, a DLL the tests load.
            ("a module named windows.dll", refusals / "n1", [named("windows.dll")],
             "names the model WINDOWS: the name WINDOWS would shadow the system header windows.h"),
            ("a module named stdint.dll", refusals / "n2", [named("stdint.dll")],
             "the name STDINT would shadow the system header stdint.h (name it with --name)"),
            ("a module named cartridges.dll", refusals / "n3", [named("cartridges.dll")],
             "the name CARTRIDGES would shadow the frame's header cartridges.h"),
            ("a module named protocol.dll", refusals / "n4", [named("protocol.dll")],
             "the name PROTOCOL would shadow the frame's header protocol.h"),
            ("a module named ALL_BUILD.dll", refusals / "n5", [named("ALL_BUILD.dll")],
             "ALL_BUILD is a build target"),
            ("--name PROTOCOL_STACK", refusals / "n6", ["--name", "PROTOCOL_STACK", MODULE],
             "the name PROTOCOL_STACK would shadow the tests' header protocol_stack.h"),
            ("--name MODEL", refusals / "n7", ["--name", "MODEL", MODULE],
             "the name MODEL would shadow the frame's header model.h"),
            *[(f"--name {target}", refusals / f"t-{target}", ["--name", target, MODULE],
               f"--name {target}: {target} is a build target")
              for target in ("all", "clean", "test", "install", "qxdump", "test_exports")],
            *[(f"--name {fragment}", refusals / f"r-{fragment}", ["--name", fragment, MODULE],
               f"its script resources/{fragment}.rc would be the fragment {fragment}.rc")
              for fragment in ("bitmaps", "icons", "strings", "version")],
            ("--name USER32", refusals / "n8", ["--name", "USER32", MODULE],
             "user32.dll is a system DLL the tests load"),
            ("--name NUL", refusals / "n9", ["--name", "NUL", MODULE],
             "NUL is a device name on Windows"),
            ("--name QX_TESTS_CONTRACT", refusals / "n10", ["--name", "QX_TESTS_CONTRACT", MODULE],
             "its header's guard QX_TESTS_CONTRACT_H is a macro of the frame or the tests"),
            ("--name of 65 characters", refusals / "n11", ["--name", "Q" * 65, MODULE],
             "a model's name has at most 64 characters, not 65"),
            ("--name holding __", refusals / "n12", ["--name", "QX__A", MODULE],
             "a name holding __ or ending in _"),
            ("--name ending in _", refusals / "n14", ["--name", "QX_", MODULE],
             "its header guard QX__H would) is reserved"),
            ("--name 7UP", refusals / "n13", ["--name", "7UP", MODULE],
             "--name takes letters, digits and _ (a letter first)"),
            *[(f"--name {name}", refusals / f"f-{name}", ["--name", name, MODULE],
               f"the header's names {name}_STATUS_INFO_SIZE, {name}_EXPORTS, ... are the family's own")
              for name in ("QX", "QX_MODEL", "QX_MODELS")],
        ]
        if theirs is not None:
            cases.append(("an empty folder of another user", theirs, [MODULE],
                          "(uid 65534), not of this user"))
        if is_tbl07:
            cases += [
                ("a helper that keeps no run of bits", refusals / "d",
                 [patched(helper_mask, refusals / "HELPER.dll")],
                 "GETW3RDPARTY: the bits it keeps (8, 9, 11) are not one run of bits"),
                ("a DLL with none of the family's names", refusals / "e",
                 [patched(no_family_names, refusals / "OTHER.dll")],
                 "no module of the family: it exports none of the family's 28 names"),
            ]
        jobs += [pool.submit(refused, *case) for case in cases]
        for job in jobs:
            checks += job.result()
    for condition, message in checks:
        ok(condition, message)


# The derivation of a bit-field from a helper's answers, over helpers
# written out as functions: (name, helper, the field or the refusal).
HELPERS = [
    ("bits 8 to 11", lambda x: x >> 8 & 0xF, (8, 4)),
    ("bits 0 to 3", lambda x: x & 0xF, (0, 4)),
    ("bits 28 to 31", lambda x: x >> 28, (28, 4)),
    ("bit 5 alone", lambda x: x >> 5 & 1, (5, 1)),
    ("a constant", lambda x: 3, "gives 3 for 0"),
    ("zero always", lambda x: 0, "gives 0 for every single bit"),
    ("bits 0, 1 and 3", lambda x: x & 0xB, "(0, 1, 3) are not one run of bits"),
    ("a count of bits", lambda x: min(bin(x).count("1"), 15), "no bit-field extraction"),
    ("bits 0 to 3 but for one pattern",
     lambda x: 7 if x == 0xDEADBEEF else x & 0xF, "gives 7 for 0xDEADBEEF"),
]


def derivations():
    """[(condition, message)] of each helper over the arguments the inspector
    probes helpers with (read back from its document for the module under
    test)."""
    code, out = run(QXDUMP, "--source-facts", MODULE)
    probed = json.loads(out)["helpers"]["GETWRCMASK"]["probes"] if code == 0 else []
    arguments = [int(p["argument"], 16) for p in probed]
    checks = [(bool(arguments), f"--source-facts gives the helpers' probes (exit {code})")]
    for name, helper, expected in HELPERS:
        probes = [{"argument": f"0x{a:08X}", "result": helper(a)} for a in arguments]
        try:
            got = bitfield.derive("H", probes)
        except bitfield.NotBitField as e:
            got = str(e)
        if isinstance(expected, tuple):
            checks.append((got == expected,
                           f"{name}: derived {got}, expected shift and width {expected}"))
        else:
            checks.append((isinstance(got, str) and expected in got,
                           f"{name}: refused with {expected!r}, got {got!r}"))
    return checks


if __name__ == "__main__":
    parsers()
    code_spans()
    main()
    sys.exit(finish("source"))
