// The banner decoded as a Windows host would show it, through GDI+ from
// the resource's bytes: 575 x 120, wholly opaque (no pixel takes the
// transparent palette entry), every pixel one of the file's palette
// colours. With a second argument the decoded pixels (32-bit ARGB, rows
// top first) are written to that file, for a comparison with decoders on
// the host (test_banner_png.py).
#include "qxtest.h"
#include "resources.h"

#include <objidl.h>
#include <gdiplus.h>

#include <set>
#include <vector>

using namespace Gdiplus::DllExports;

namespace {

// They size the pixel buffer, 575 * 120 = 69000 values, and turn an index back into a position in
// the messages.
constexpr int width = 575, height = 120;

using Resource = qxtest::RawResource;

// Returns the result even when nothing was found, so the caller has to test its data pointer
// before use.
Resource banner(HMODULE module) {
    const Resource found = qxtest::find_resource(module, MAKEINTRESOURCEW(10), 17541);
    ok(bool(found), "RT_RCDATA 17541 not found (error %lu)", GetLastError());
    return found;
}

uint32_t be32(const uint8_t *p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// The PLTE and tRNS entries as ARGB, read from the file's own chunks.
std::vector<uint32_t> file_palette(const Resource &r) {
    std::vector<uint32_t> argb;
    // The alpha bytes are only remembered during the walk and applied afterwards, so the result
    // does not depend on which of the two chunks comes first.
    const uint8_t *alpha = nullptr;
    for (size_t at = 8; at + 12 <= r.size;) {
        const uint32_t length = be32(r.data + at);
        const uint8_t *data = r.data + at + 8;
        // Three bytes make one entry, opaque for now: FF 80 00 becomes 0xFFFF8000. The bound i + 2
        // leaves out an incomplete triple at the end.
        if (memcmp(r.data + at + 4, "PLTE", 4) == 0)
            for (uint32_t i = 0; i + 2 < length; i += 3)
                argb.push_back(0xFF000000u | uint32_t(data[i]) << 16 | uint32_t(data[i + 1]) << 8 | data[i + 2]);
        if (memcmp(r.data + at + 4, "tRNS", 4) == 0)
            alpha = data;
        at += 12 + length;
    }
    // Replaces the top byte of each entry. This needs one alpha byte per palette colour, as with
    // the 256 of each in this file.
    for (size_t i = 0; alpha != nullptr && i < argb.size(); ++i)
        argb[i] = (argb[i] & 0x00FFFFFFu) | uint32_t(alpha[i]) << 24;
    return argb;
}

// 32-bit ARGB pixels of the decoded picture, or nothing on failure.
std::vector<uint32_t> decode(const Resource &r) {
    // CreateStreamOnHGlobal wants a movable block, which has to be locked to get an address for
    // the copy.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, r.size);
    memcpy(GlobalLock(memory), r.data, r.size);
    GlobalUnlock(memory);
    IStream *stream = nullptr;
    // TRUE hands the memory to the stream, which frees it on its last Release; freeing it here as
    // well would be a double free.
    if (!ok(CreateStreamOnHGlobal(memory, TRUE, &stream) == S_OK, "no stream over the banner's bytes"))
        return {};
    Gdiplus::GpBitmap *bitmap = nullptr;
    const Gdiplus::GpStatus status = GdipCreateBitmapFromStream(stream, &bitmap);
    std::vector<uint32_t> pixels;
    if (ok(status == Gdiplus::Ok, "GDI+ does not decode the banner: status %d", int(status))) {
        UINT w = 0, h = 0;
        GdipGetImageWidth(bitmap, &w);
        GdipGetImageHeight(bitmap, &h);
        ok(w == width && h == height, "GDI+ decodes %ux%u, expected %dx%d", w, h, width, height);
        Gdiplus::GpRect all{0, 0, width, height};
        Gdiplus::BitmapData data{};
        // The size is tested before locking because the rectangle and the buffer are fixed at 575
        // x 120. If either condition fails, pixels stays empty and main skips the comparison.
        if (w == width && h == height &&
            ok(GdipBitmapLockBits(bitmap, &all, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &data) ==
                   Gdiplus::Ok,
               "GDI+ does not hand out ARGB pixels")) {
            pixels.resize(size_t(width) * height);
            // Copied row by row because Stride, the distance between rows, need not equal width *
            // 4 and can be negative for a bottom-up bitmap. The result is always top row first
            // without gaps.
            for (int y = 0; y < height; ++y)
                memcpy(&pixels[size_t(y) * width], static_cast<const uint8_t *>(data.Scan0) + ptrdiff_t(y) * data.Stride,
                       width * 4);
            GdipBitmapUnlockBits(bitmap, &data);
        }
        // The bitmap goes before the stream, since GDI+ may still read from the stream while the
        // bitmap exists.
        GdipDisposeImage(bitmap);
    }
    stream->Release();
    return pixels;
}

void test_pixels(const std::vector<uint32_t> &pixels, const std::vector<uint32_t> &palette) {
    ok(palette.size() == 256, "file palette has %u entries, expected 256", unsigned(palette.size()));
    // Entry 255 is left out, so a pixel using it is not a known colour. With fewer than 255
    // entries the set stays empty and every opaque pixel counts as unknown.
    const std::set<uint32_t> opaqueColours(palette.begin(), palette.begin() + (palette.size() >= 255 ? 255 : 0));
    size_t notOpaque = 0, notInPalette = 0, first = SIZE_MAX;
    for (size_t i = 0; i < pixels.size(); ++i) {
        const bool opaque = (pixels[i] >> 24) == 0xFF;
        const bool known = opaqueColours.count(pixels[i]) != 0;
        notOpaque += !opaque;
        // A pixel that is not opaque is counted above only, so the two totals do not overlap.
        notInPalette += opaque && !known;
        if ((!opaque || !known) && first == SIZE_MAX)
            first = i;
    }
    // The arguments are evaluated even when the check passes, so the SIZE_MAX test keeps pixels
    // from being indexed when no bad pixel was found. Index 576 would be reported as 1, 1. Both
    // messages share the first bad pixel of either kind.
    ok(notOpaque == 0, "%u pixels are not opaque (first at %d, %d: %08X); entry 255 must stay unused",
       unsigned(notOpaque), int(first % width), int(first / width), first == SIZE_MAX ? 0 : pixels[first]);
    ok(notInPalette == 0, "%u opaque pixels are not a colour of entries 0-254 (first at %d, %d)",
       unsigned(notInPalette), int(first % width), int(first / width));
}

} // namespace

int main(int argc, char **argv) {
    qxtest::Module module;
    if (!module.load(argc, argv))
        return 1;
    Gdiplus::GdiplusStartupInput input{};
    input.GdiplusVersion = 1;
    ULONG_PTR token = 0;
    // GDI+ has to be running before decode() makes its first call; without it there is no token to
    // shut down, so the test ends here.
    if (!ok(Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok, "GDI+ does not start"))
        return qxtest::finish("banner_gdiplus");
    const Resource r = banner(module.handle);
    if (r.data != nullptr) {
        const std::vector<uint32_t> pixels = decode(r);
        if (!pixels.empty()) {
            test_pixels(pixels, file_palette(r));
            // Reached only after a successful decode, so an empty picture never produces a file.
            if (argc > 2) {
                FILE *out = fopen(qxtest::windows_path(argv[2]).c_str(), "wb");
                ok(out != nullptr && fwrite(pixels.data(), 4, pixels.size(), out) == pixels.size(),
                   "cannot write the decoded pixels to %s", argv[2]);
                if (out != nullptr)
                    fclose(out);
            }
        }
    }
    // Comes last because GDI+ objects must be gone by then; decode() has already disposed of its
    // bitmap and returned plain pixels.
    Gdiplus::GdiplusShutdown(token);
    return qxtest::finish("banner_gdiplus");
}
