#!/usr/bin/python3
"""The icon groups and icon images of the built module, read from its raw
resources: numbering, directory entries, image layout, masks, the copies,
the pointer arrows' colours and tips, the ink dots, the status marks against
bitmaps 15000-15003 and the tray printers against bitmaps 501-503.

Every expectation is written out below from the module's description; the
pixels are decoded by the harness's DIB decoder, not by the drawing program."""
import collections
import os
import struct
import sys
from pathlib import Path

# The family's test harness: $QX_HARNESS (set by ctest), else the tree's own.
sys.path.insert(0, os.environ.get("QX_HARNESS") or str(Path(__file__).resolve().parents[3] / "tests" / "harness"))
from qxdib import decode_dib, decode_icon
from qxresources import resources_by_language
from qxtest import Checks

RT_BITMAP, RT_ICON, RT_GROUP_ICON = 2, 3, 14
LANGUAGE = 1033

BLACK, WHITE = (0, 0, 0), (255, 255, 255)
RED, DARK_RED, MAGENTA = (255, 0, 0), (128, 0, 0), (255, 0, 255)
LIGHT_GREY, DARK_GREY = (192, 192, 192), (128, 128, 128)
CYAN, YELLOW, DARK_YELLOW = (0, 255, 255), (255, 255, 0), (128, 128, 0)
BLUE, GREEN, DARK_BLUE = (0, 0, 255), (0, 255, 0), (0, 0, 128)
ARROW_COLOURS = {RED, DARK_RED, MAGENTA, BLACK, LIGHT_GREY}

# Pointer arrows: group, then each arrow's tip and the way it points.
ARROWS = [
    (770, [((63, 27), "down")]),
    (771, [((71, 22), "down")]),
    (772, [((78, 29), "up-left")]),
    (777, [((73, 16), "down")]),
    (810, [((43, 28), "up-right")]),
    (811, [((16, 28), "up-right")]),
    (812, [((54, 14), "down")]),
    (814, [((37, 54), "down")]),
    (817, [((51, 42), "down")]),
    (818, [((94, 53), "down-left")]),
    (819, [((39, 58), "up-right")]),
    (820, [((24, 59), "down")]),
    (821, [((64, 25), "down"), ((28, 66), "up-right")]),
    (822, [((12, 57), "up-right"), ((47, 77), "up-right")]),
    (823, [((20, 60), "up-right")]),
    (824, [((59, 39), "down")]),
    (825, [((77, 57), "down-left")]),
    (826, [((64, 69), "up-right")]),
    (828, [((71, 22), "down"), ((43, 70), "up-right")]),
    (829, [((87, 27), "down-left")]),
    (830, [((18, 55), "up-right"), ((52, 76), "up-right")]),
    (831, [((48, 33), "down")]),
    (832, [((64, 25), "down"), ((32, 78), "up-right")]),
    (833, [((59, 77), "up-right")]),
    (834, [((20, 43), "up-right")]),
    (835, [((89, 18), "down")]),
    (836, [((89, 22), "down-left")]),
    (837, [((33, 75), "up-right")]),
    (838, [((63, 37), "down")]),
    (839, [((41, 45), "down")]),
    (840, [((59, 63), "up-right")]),
    (841, [((58, 74), "up-right")]),
    (842, [((59, 63), "up-right"), ((58, 74), "up-right")]),
    (843, [((86, 27), "down")]),
]
STEP = {"down": (0, 1), "up-left": (-1, -1), "up-right": (1, -1), "down-left": (-1, 1)}

# Ink dots: group, fill ("plain" colour, "checker" of two colours, "ring").
DOTS = [
    (779, "plain", BLACK), (780, "plain", DARK_GREY), (781, "plain", CYAN),
    (782, "plain", MAGENTA), (783, "checker", (CYAN, WHITE)), (784, "checker", (MAGENTA, WHITE)),
    (785, "plain", YELLOW), (786, "plain", DARK_YELLOW), (787, "plain", RED),
    (788, "plain", BLUE), (789, "ring", LIGHT_GREY), (790, "plain", LIGHT_GREY),
    (791, "checker", (RED, YELLOW)), (792, "plain", GREEN),
]


def expected_groups():
    """group -> [(image number, width, height, bits)] in directory order."""
    groups = {
        32124: [(1, 32, 32, 4), (2, 32, 32, 24)],
        32126: [(3, 109, 72, 8)],
        611: [(4, 32, 32, 4), (5, 16, 16, 4)],
        612: [(6, 32, 32, 4), (7, 16, 16, 4)],
        621: [(8, 32, 32, 4), (9, 16, 16, 4), (10, 48, 48, 8)],
        700: [(11, 16, 16, 4), (12, 16, 16, 8), (13, 32, 32, 4), (14, 32, 32, 8)],
        701: [(15, 16, 16, 4), (16, 16, 16, 8), (17, 32, 32, 4), (18, 32, 32, 8)],
        702: [(19, 16, 16, 4), (20, 16, 16, 8), (21, 32, 32, 4), (22, 32, 32, 8)],
        631: [(23, 32, 32, 4)],
        640: [(24, 32, 32, 4)],
        15110: [(107, 32, 32, 4), (108, 32, 32, 24)],
        15111: [(109, 32, 32, 4), (110, 32, 32, 24)],
        15112: [(111, 32, 32, 4), (112, 32, 32, 24)],
        15113: [(113, 32, 32, 4), (114, 32, 32, 24)],
        480: [(115, 16, 16, 4), (116, 32, 32, 4), (117, 50, 50, 8), (118, 45, 64, 8),
              (119, 45, 50, 8)],
        31705: [(120, 24, 24, 4), (121, 48, 48, 8), (122, 32, 32, 8)],
        31706: [(123, 24, 24, 4), (124, 48, 48, 8), (125, 32, 32, 8)],
    }
    for k, (group, _) in enumerate(ARROWS):
        groups[group] = [(25 + 2 * k, 32, 32, 4), (26 + 2 * k, 111, 88, 4)]
    for k, (group, _, _) in enumerate(DOTS):
        groups[group] = [(93 + k, 32, 32, 4)]
    return groups


GROUPS = expected_groups()
COPIES = [{1, 107, 111}, {2, 108, 112}, {109, 113}, {110, 114},
          {25 + 2 * k for k in range(34)}]


def of_type(found, type_id):
    """number -> {language: bytes} for one resource type."""
    return {number: langs for (kind, number), langs in found.items() if kind == type_id}


def components(points):
    """8-connected parts of a set of pixels, largest first."""
    left, parts = set(points), []
    while left:
        stack, part = [left.pop()], set()
        while stack:
            x, y = stack.pop()
            part.add((x, y))
            for dx in (-1, 0, 1):
                for dy in (-1, 0, 1):
                    q = (x + dx, y + dy)
                    if q in left:
                        left.remove(q)
                        stack.append(q)
        parts.append(part)
    return sorted(parts, key=len, reverse=True)


def check_numbering(t, icons, groups):
    t.ok(sorted(groups) == sorted(GROUPS),
         f"groups {sorted(set(groups) ^ set(GROUPS))} differ from the 65 expected")
    t.ok(sorted(icons) == list(range(1, 126)),
         f"icon images {sorted(set(icons) ^ set(range(1, 126)))} differ from 1 to 125")
    for kind, table in (("group", groups), ("image", icons)):
        for number, languages in table.items():
            t.ok(list(languages) == [LANGUAGE],
                 f"{kind} {number}: languages {list(languages)}, expected [{LANGUAGE}]")


def check_directories(t, icons, groups):
    for group, members in sorted(GROUPS.items()):
        data = groups.get(group, {}).get(LANGUAGE)
        if not t.ok(data is not None, f"group {group} missing"):
            continue
        reserved, kind, count = struct.unpack_from("<HHH", data)
        t.ok((reserved, kind, count) == (0, 1, len(members)),
             f"group {group}: header {(reserved, kind, count)}, expected (0, 1, {len(members)})")
        t.ok(len(data) == 6 + 14 * len(members),
             f"group {group}: {len(data)} bytes, expected {6 + 14 * len(members)}")
        for i, (number, w, h, bits) in enumerate(members):
            if len(data) < 6 + 14 * (i + 1):
                break
            entry = struct.unpack_from("<BBBBHHIH", data, 6 + 14 * i)
            size = len(icons.get(number, {}).get(LANGUAGE, b""))
            expected = (w, h, 16 if bits == 4 else 0, 0, 1, bits, size, number)
            t.ok(entry == expected, f"group {group} entry {i}: {entry}, expected {expected}")


def check_images(t, pictures):
    for group, members in sorted(GROUPS.items()):
        for number, w, h, bits in members:
            p = pictures.get(number)
            if p is None:
                continue
            got = (p.header_size, p.width, p.double_height, p.planes, p.bits, p.compression)
            t.ok(got == (40, w, 2 * h, 1, bits, 0),
                 f"image {number}: header {got}, expected {(40, w, 2 * h, 1, bits, 0)}")
            t.ok(p.colours_used in (0, 1 << bits if bits <= 8 else 0),
                 f"image {number}: colours used {p.colours_used}")
            t.ok(p.size == p.expected_size,
                 f"image {number}: {p.size} bytes, expected {p.expected_size} "
                 "(header, table, pixels, mask)")
            black_when_clear = all(p.colour[q] == BLACK for q, clear in p.transparent.items() if clear)
            t.ok(black_when_clear, f"image {number}: a transparent pixel is not black")
            if bits == 4:
                t.ok(len(p.table) == 16, f"image {number}: {len(p.table)} table entries, expected 16")


def check_copies(t, raw):
    by_bytes = collections.defaultdict(set)
    for number, data in raw.items():
        by_bytes[data].add(number)
    found = sorted(sorted(s) for s in by_bytes.values() if len(s) > 1)
    expected = sorted(sorted(s) for s in COPIES)
    t.ok(found == expected, f"identical images {found}, expected {expected}")


def arrow_parts(p):
    return components(p.opaque_pixels())


def check_arrows(t, pictures):
    frames = {}
    drawings = {}
    for k, (group, arrows) in enumerate(ARROWS):
        blank, frame = pictures.get(25 + 2 * k), pictures.get(26 + 2 * k)
        if blank is None or frame is None:
            continue
        t.ok(not blank.opaque_pixels(), f"group {group}: its 32 x 32 image is not blank")
        frames[group] = frame
        colours = {frame.colour[q] for q in frame.opaque_pixels()}
        t.ok(colours == ARROW_COLOURS,
             f"group {group}: colours {sorted(colours)}, expected the five arrow colours")
        if group == 842:
            continue
        parts = arrow_parts(frame)
        t.ok(len(parts) == len(arrows), f"group {group}: {len(parts)} arrows, expected {len(arrows)}")
        for part in parts:
            part_colours = {frame.colour[q] for q in part}
            t.ok(part_colours == ARROW_COLOURS,
                 f"group {group}: an arrow uses {sorted(part_colours)}, expected all five colours")
            xs, ys = [q[0] for q in part], [q[1] for q in part]
            x0, y0 = min(xs), min(ys)
            shape = frozenset((x - x0, y - y0, frame.colour[x, y]) for x, y in part)
            drawings.setdefault(shape, []).append(group)
        for (tip, way) in arrows:
            part = next((s for s in parts if tip in s), set())
            outline = [q for q in part if frame.colour[q] == BLACK]
            dx, dy = STEP[way]
            reach = {q: q[0] * dx + q[1] * dy for q in outline}
            best = max(reach.values(), default=None)
            outermost = sorted(q for q, r in reach.items() if r == best)
            t.ok(outermost == [tip],
                 f"group {group}: outermost outline pixels {way} are {outermost}, expected [{tip}]")
    t.ok(len(drawings) == 15, f"{len(drawings)} distinct arrow drawings, expected 15: "
         + "; ".join(",".join(map(str, g)) for g in drawings.values()))

    def part_with(group, tip):
        frame = frames[group]
        part = next(s for s in arrow_parts(frame) if tip in s)
        return {q: frame.colour[q] for q in part}

    # The arrows that groups reuse, pixel for pixel and in place.
    if all(g in frames for g in (771, 821, 828, 832)):
        t.ok(part_with(828, (71, 22)) == part_with(771, (71, 22)), "828's down arrow is not 771's")
        t.ok(part_with(832, (64, 25)) == part_with(821, (64, 25)), "832's down arrow is not 821's")
    # 842: 841 below, 840 drawn over it where they meet.
    if all(g in frames for g in (840, 841, 842)):
        upper, lower, both = frames[840], frames[841], frames[842]
        wrong = [q for q in both.transparent
                 if (both.opaque(*q), both.colour[q]) != (
                     (True, upper.colour[q]) if upper.opaque(*q) else
                     (lower.opaque(*q), lower.colour[q]))]
        t.ok(not wrong, f"842 differs from 840 over 841 at {wrong[:5]}")
        overlap = upper.opaque_pixels() & lower.opaque_pixels()
        near = {(x + dx, y + dy) for x, y in upper.opaque_pixels()
                for dx in (-1, 0, 1) for dy in (-1, 0, 1)} & lower.opaque_pixels()
        t.ok(bool(overlap or near), "840 and 841 do not touch in 842")


def check_dots(t, pictures):
    for k, (group, fill, colours) in enumerate(DOTS):
        p = pictures.get(93 + k)
        if p is None:
            continue
        opaque = p.opaque_pixels()
        xs, ys = [q[0] for q in opaque], [q[1] for q in opaque]
        t.ok((min(xs), max(xs), min(ys), max(ys)) == (3, 29, 3, 29),
             f"dot {group}: spans x {min(xs)}-{max(xs)}, y {min(ys)}-{max(ys)}, expected 3-29")
        t.ok(len(components(opaque)) == 1, f"dot {group}: not one disc")
        for y in range(32):
            row = [x for x in range(32) if (x, y) in opaque]
            if row:
                t.ok(row == list(range(row[0], row[-1] + 1)), f"dot {group}: row {y} has a gap")
        rim = {(x, y) for x, y in opaque
               if any((x + dx, y + dy) not in opaque for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))}
        t.ok(all(p.colour[q] == WHITE for q in rim), f"dot {group}: its rim is not all white")
        # The pixels next to the rim on the way in are fill, not more rim.
        inside = opaque - rim
        if fill == "plain":
            got = {p.colour[q] for q in inside}
            t.ok(got == {colours}, f"dot {group}: fill {sorted(got)}, expected {colours}")
        elif fill == "checker":
            phase = {(q[0] + q[1]) % 2: p.colour[q] for q in inside}
            checker = all(p.colour[q] == phase[(q[0] + q[1]) % 2] for q in inside)
            t.ok(checker and set(phase.values()) == set(colours),
                 f"dot {group}: not a one-pixel checkerboard of {colours}")
        else:
            row = [p.colour[x, 16] for x in range(3, 30)]
            expected = [WHITE] + [LIGHT_GREY] * 4 + [WHITE] * 17 + [LIGHT_GREY] * 4 + [WHITE]
            t.ok(row == expected, f"dot {group}: row 16 {row}, expected rim, 4 grey, white, 4 grey, rim")
            column = [p.colour[16, y] for y in range(3, 30)]
            t.ok(column == expected, f"dot {group}: column 16 is not rim, 4 grey, white, 4 grey, rim")


def check_marks(t, pictures, bitmaps):
    for (four, true), mark, mask, size in (((107, 108), 15000, 15002, 30),
                                           ((109, 110), 15001, 15003, 28)):
        if mark not in bitmaps or mask not in bitmaps:
            t.ok(False, f"bitmaps {mark} and {mask} missing")
            continue
        m = decode_dib(bitmaps[mark][LANGUAGE]).rows()
        k = decode_dib(bitmaps[mask][LANGUAGE]).rows()
        for number in (four, true):
            p = pictures.get(number)
            if p is None:
                continue
            wrong = []
            for y in range(32):
                for x in range(32):
                    inside = x < size and y < size
                    opaque = inside and k[y][x] == BLACK
                    expected = (True, m[y][x]) if opaque else (False, BLACK)
                    if (p.opaque(x, y), p.colour[x, y]) != expected:
                        wrong.append((x, y))
            t.ok(not wrong, f"image {number}: differs from bitmap {mark} through mask {mask} "
                 f"at {wrong[:5]} ({len(wrong)} pixels)")


def check_tray_printers(t, pictures, bitmaps):
    for number, bitmap in ((12, 501), (16, 502), (20, 503)):
        p = pictures.get(number)
        if p is None or bitmap not in bitmaps:
            t.ok(False, f"image {number} or bitmap {bitmap} missing")
            continue
        b = decode_dib(bitmaps[bitmap][LANGUAGE]).rows()
        wrong = [q for q in p.opaque_pixels() if b[56 + q[1]][83 + q[0]] != p.colour[q]]
        t.ok(not wrong, f"image {number}: differs from bitmap {bitmap} at (83, 56) + {wrong[:5]}")


def check_subjects(t, pictures):
    def opaque_count(n):
        return len(pictures[n].opaque_pixels()) if n in pictures else -1

    for n in range(19, 23):
        t.ok(opaque_count(n) == pictures[n].width * pictures[n].height if n in pictures else False,
             f"image {n} of group 702 has transparent pixels")
    for n in (116, 118):
        t.ok(opaque_count(n) == 0, f"image {n} of group 480 is not blank")
    if 117 in pictures:
        p = pictures[117]
        t.ok(opaque_count(117) == 50 * 50, "image 117 has transparent pixels")
        corners = [p.colour[q] for q in ((0, 0), (49, 0), (0, 49), (49, 49))]
        t.ok(corners.count(MAGENTA) >= 3, f"image 117: corners {corners}, expected a magenta surround")
        t.ok(any(c[1] > 150 and c[2] > 150 and c[0] < 100 for c in p.colour.values()),
             "image 117 has no cyan plug")
    if 119 in pictures:
        p = pictures[119]
        t.ok(all(not p.opaque(*q) for q in ((0, 0), (44, 0), (44, 49))),
             "image 119: its surround is not transparent")
        cyan = [q for q in p.opaque_pixels() if p.colour[q][1] > 150 and p.colour[q][0] < 100]
        t.ok(len(cyan) > 100, f"image 119: {len(cyan)} cyan pixels, expected a plug")
        t.ok(not any(p.colour[q] == MAGENTA for q in p.opaque_pixels()), "image 119 shows magenta")
    if 115 in pictures:
        greys = {pictures[115].colour[q] for q in pictures[115].opaque_pixels()}
        t.ok(all(c[0] == c[1] == c[2] for c in greys) and len(greys) >= 3,
             f"image 115: colours {sorted(greys)}, expected a page in greys")
    if 23 in pictures:
        p = pictures[23]
        got = {p.colour[q] for q in p.opaque_pixels()}
        counts = collections.Counter(p.colour[q] for q in p.opaque_pixels())
        t.ok(counts.most_common(1)[0][0] == DARK_BLUE, f"image 23: mostly {counts.most_common(1)}")
        right = max(q[0] for q in p.opaque_pixels())
        rows = sorted(q[1] for q in p.opaque_pixels() if q[0] == right)
        t.ok(len(rows) <= 2 and 12 <= rows[0] <= 19, f"image 23: its point is at rows {rows}")
        # Exactly these: a lost lit edge leaves a subset that still looks right.
        t.ok(got == {DARK_BLUE, BLUE},
             f"image 23: colours {sorted(got)}, expected dark blue with its blue lit edge")
    if 24 in pictures:
        p = pictures[24]
        counts = collections.Counter(p.colour[q] for q in p.opaque_pixels())
        t.ok(counts.most_common(1)[0][0] == RED and DARK_GREY in counts,
             f"image 24: colours {counts.most_common()}, expected red with a grey shadow")
    for numbers, hue in (((120, 121, 122), "red"), ((123, 124, 125), "yellow")):
        for n in numbers:
            if n not in pictures:
                continue
            p = pictures[n]
            cols = [p.colour[q] for q in p.opaque_pixels()]
            reds = sum(1 for r, g, b in cols if r > 90 and g < r // 2 and b < r // 2)
            yellows = sum(1 for r, g, b in cols if r > 120 and g > r // 2 and b < g // 2)
            greys = sum(1 for r, g, b in cols if abs(r - g) < 12 and abs(g - b) < 16 and r > 60)
            whites = sum(1 for c in cols if min(c) > 225)
            main = reds if hue == "red" else yellows
            t.ok(main > len(cols) // 3 and greys > len(cols) // 10 and whites > 4,
                 f"image {n}: {main} {hue}, {greys} grey, {whites} white of {len(cols)} pixels")
            centre = (p.width // 2, p.height // 2)
            t.ok(not p.opaque(0, 0) and p.opaque(*centre), f"image {n}: not a round button")
    if 3 in pictures:
        p = pictures[3]
        counts = collections.Counter(p.colour[q] for q in p.opaque_pixels())
        t.ok(counts[DARK_BLUE] > 1500, f"image 3: {counts[DARK_BLUE]} dark blue pixels, expected a label")
        t.ok(counts[YELLOW] > 200 and counts[WHITE] > 40,
             f"image 3: {counts[YELLOW]} yellow and {counts[WHITE]} white pixels")
        t.ok(all(not p.opaque(*q) for q in ((0, 0), (108, 0), (0, 71), (108, 71))),
             "image 3: outside the cartridge is not transparent")
        t.ok(len(components(p.opaque_pixels())) == 1, "image 3: the cartridge is not one piece")


def main(path):
    found = resources_by_language(path)
    t = Checks()
    icons, groups = of_type(found, RT_ICON), of_type(found, RT_GROUP_ICON)
    bitmaps = of_type(found, RT_BITMAP)
    check_numbering(t, icons, groups)
    check_directories(t, icons, groups)
    raw = {n: langs[LANGUAGE] for n, langs in icons.items() if LANGUAGE in langs}
    pictures = {n: decode_icon(d) for n, d in raw.items()}
    check_images(t, pictures)
    check_copies(t, raw)
    check_arrows(t, pictures)
    check_dots(t, pictures)
    check_marks(t, pictures, bitmaps)
    check_tray_printers(t, pictures, bitmaps)
    check_subjects(t, pictures)
    return t.finish("icons_file")


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
