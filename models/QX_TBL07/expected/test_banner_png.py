#!/usr/bin/python3
"""Banner 17541 read from the built module and decoded three ways: by
pngcheck, by Pillow, and here by hand (zlib, scanline filters, palette);
the three, and GDI+ under Wine (test_banner_gdiplus.exe), must agree on
every pixel. The embedded profile must be the standard sRGB IEC61966-2.1
profile."""
import io
import os
import struct
import subprocess
import sys
import tempfile
import zlib
from pathlib import Path

# The family's test harness: $QX_HARNESS (set by ctest), else the tree's own.
sys.path.insert(0, os.environ.get("QX_HARNESS") or str(Path(__file__).resolve().parents[3] / "tests" / "harness"))
from PIL import Image
from qxresources import resources_of
from qxtest import finish, ok, skip

WIDTH, HEIGHT = 575, 120
RT_RCDATA, ENGLISH_US = 10, 1033

# Published checksums of the 3144-byte sRGB IEC61966-2.1 profile (version
# 2.1, perceptual intent), as PNG readers use them to recognise it.
SRGB_SIZE, SRGB_CRC32, SRGB_ADLER32 = 3144, 0x182EA552, 0xF784F3FB
SRGB_TAGS = ["cprt", "desc", "wtpt", "bkpt", "rXYZ", "gXYZ", "bXYZ", "dmnd", "dmdd",
             "vued", "view", "lumi", "meas", "tech", "rTRC", "gTRC", "bTRC"]


def chunks_of(png):
    at, chunks = 8, []
    while at + 12 <= len(png):
        length, kind = struct.unpack(">I4s", png[at:at + 8])
        chunks.append((kind.decode("latin-1"), png[at + 8:at + 8 + length]))
        at += 12 + length
    return chunks


def unfilter(raw, width, height):
    """Scanlines of one byte per pixel, every PNG filter type handled."""
    rows, previous, at = [], bytes(width), 0
    for y in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + width])
        at += 1 + width
        for x in range(width):
            a = line[x - 1] if x else 0
            b, c = previous[x], previous[x - 1] if x else 0
            if kind == 1:
                line[x] = (line[x] + a) & 0xFF
            elif kind == 2:
                line[x] = (line[x] + b) & 0xFF
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
            elif kind != 0:
                ok(False, f"row {y} has filter type {kind}")
        rows.append(bytes(line))
        previous = line
    ok(at == len(raw), f"image data holds {len(raw)} bytes, {at} expected for {width}x{height}")
    return b"".join(rows)


def inflate(stream, what):
    try:
        return zlib.decompress(stream)
    except zlib.error as error:
        ok(False, f"{what} does not inflate: {error}")
        return None


def check_profile(profile):
    ok(len(profile) == SRGB_SIZE, f"profile is {len(profile)} bytes, expected {SRGB_SIZE}")
    header = profile[:128]
    size, = struct.unpack(">I", header[0:4])
    ok(size == SRGB_SIZE, f"profile header says {size} bytes, expected {SRGB_SIZE}")
    for offset, expected in ((12, b"mntr"), (16, b"RGB "), (20, b"XYZ "), (36, b"acsp"),
                             (8, b"\x02\x10\x00\x00")):
        got = header[offset:offset + len(expected)]
        ok(got == expected, f"profile header at {offset}: {got!r}, expected {expected!r}")
    count, = struct.unpack(">I", profile[128:132])
    ok(count == len(SRGB_TAGS), f"profile has {count} tags, expected {len(SRGB_TAGS)}")
    for i in range(min(count, len(SRGB_TAGS))):
        sig, offset, length = struct.unpack(">4sII", profile[132 + 12 * i:144 + 12 * i])
        ok(sig.decode("latin-1") == SRGB_TAGS[i], f"tag {i} is {sig!r}, expected {SRGB_TAGS[i]}")
        ok(offset % 4 == 0 and offset + length <= len(profile),
           f"tag {sig!r} at {offset}+{length} is misaligned or outside the profile")
    ok(b"sRGB IEC61966-2.1\0" in profile, "profile description does not name sRGB IEC61966-2.1")
    crc, adler = zlib.crc32(profile), zlib.adler32(profile)
    ok(crc == SRGB_CRC32 and adler == SRGB_ADLER32,
       f"profile CRC-32 {crc:08X}, Adler-32 {adler:08X}; the standard profile has "
       f"{SRGB_CRC32:08X}, {SRGB_ADLER32:08X}")


def gdiplus_pixels(dll):
    program = os.environ.get("QX_BANNER_GDIPLUS")
    if not program:
        skip("QX_BANNER_GDIPLUS not set (run through ctest): the GDI+ comparison")
        return None
    with tempfile.TemporaryDirectory() as scratch:
        out = Path(scratch) / "gdiplus.argb"
        run = subprocess.run([os.environ["QX_WINE_RUN"], program, dll, str(out)],
                             capture_output=True, text=True)
        if not ok(run.returncode == 0 and out.exists(),
                  f"GDI+ decoder exited {run.returncode}: {run.stdout}{run.stderr}"):
            return None
        return out.read_bytes()


def main(dll):
    png = resources_of(dll, ENGLISH_US).get((RT_RCDATA, 17541))
    if not ok(png is not None, "RT_RCDATA 17541 in language 1033 not found"):
        return 1
    model = Path(os.environ.get("QX_MODEL_DIR") or Path(__file__).resolve().parents[1])
    committed = model / "resources" / "banner" / "17541.png"
    if committed.exists():
        ok(png == committed.read_bytes(), "the module's banner differs from resources/banner/17541.png")

    with tempfile.NamedTemporaryFile(suffix=".png") as f:
        f.write(png)
        f.flush()
        check = subprocess.run(["pngcheck", "-v", f.name], capture_output=True, text=True)
    ok(check.returncode == 0 and "No errors detected" in check.stdout,
       f"pngcheck -v exited {check.returncode}:\n{check.stdout}{check.stderr}")

    chunks = chunks_of(png)
    kinds = [kind for kind, _ in chunks]
    ok(kinds == ["IHDR", "pHYs", "iCCP", "gAMA", "cHRM", "PLTE", "tRNS", "IDAT", "IEND"],
       f"chunks {kinds}")
    data = {kind: body for kind, body in chunks}

    iccp = data.get("iCCP", b"\0\0")
    name_end = iccp.index(b"\0")
    ok(iccp[name_end + 1] == 0, f"iCCP compression method {iccp[name_end + 1]}, expected 0")
    profile = inflate(iccp[name_end + 2:], "the iCCP profile")
    if profile is not None:
        check_profile(profile)

    # By hand: the image stream, its scanlines, the palette.
    raw = inflate(b"".join(body for kind, body in chunks if kind == "IDAT"), "the image data")
    if raw is None:
        return finish("banner_png")
    by_hand = unfilter(raw, WIDTH, HEIGHT)
    palette, alpha = data.get("PLTE", b""), data.get("tRNS", b"")
    ok(len(palette) == 768 and len(alpha) == 256, f"PLTE {len(palette)} bytes, tRNS {len(alpha)} bytes")
    transparent = by_hand.find(b"\xff")
    ok(transparent < 0, f"pixel {transparent % WIDTH}, {transparent // WIDTH} uses palette entry 255, "
       "the transparent one; expected entries 0-254 only")

    image = Image.open(io.BytesIO(png))
    ok(image.mode == "P" and image.size == (WIDTH, HEIGHT),
       f"Pillow decodes mode {image.mode} {image.size}, expected P {(WIDTH, HEIGHT)}")
    pillow = image.tobytes()
    differ = [i for i in range(min(len(pillow), len(by_hand))) if pillow[i] != by_hand[i]]
    ok(pillow == by_hand, f"Pillow and the hand decoder differ at {len(differ)} pixels"
       + (f", first at {differ[0] % WIDTH}, {differ[0] // WIDTH}" if differ else ""))
    ok(image.info.get("icc_profile") == profile, "Pillow reads a different embedded profile")
    ok(Image.open(io.BytesIO(png)).convert("RGBA").getextrema()[3] == (255, 255),
       "Pillow finds pixels that are not opaque")

    # GDI+ under Wine against the hand decoder's colours.
    argb = gdiplus_pixels(dll)
    if argb is not None and ok(len(argb) == 4 * WIDTH * HEIGHT, f"GDI+ gave {len(argb)} bytes of pixels"):
        mismatches = []
        for i, index in enumerate(by_hand):
            b, g, r, a = argb[4 * i:4 * i + 4]
            expected = (palette[3 * index], palette[3 * index + 1], palette[3 * index + 2], alpha[index])
            if (r, g, b, a) != expected:
                mismatches.append((i, (r, g, b, a), expected))
        first = mismatches[0] if mismatches else None
        ok(not mismatches, f"GDI+ differs at {len(mismatches)} pixels"
           + (f", first at {first[0] % WIDTH}, {first[0] // WIDTH}: {first[1]}, expected {first[2]}"
              if first else ""))

    return finish("banner_png")


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
