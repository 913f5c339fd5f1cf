// The icon groups as a host uses them through the platform: find the group,
// let LookupIconIdFromDirectoryEx pick an image for a size, load the icon
// with LoadImageW and read its colour and mask back through GetIconInfo.
#include "qxtest.h"
#include "bitmaps.h"

#include <vector>

using namespace qxtest::colours;

namespace {

// The image a group gives for a size on a true-colour display: the exact
// size, and of two depths at one size the deeper.
struct Pick {
    // These are resource ids: `group` names the icon group and `image` the single icon that the
    // lookup should return for a request of `cx` by `cy`.
    int group;
    int cx, cy;
    int image;
};

// Builds 114 picks: 32 listed by hand, two for each of the 34 arrow groups, and one for each of 14
// consecutive groups. The image ids in the two loops are computed from a position, so they hold
// only while the images stay numbered in that order.
std::vector<Pick> expected_picks() {
    std::vector<Pick> picks = {
        {32124, 32, 32, 2},    {32126, 109, 72, 3},   {611, 32, 32, 4},     {611, 16, 16, 5},
        {612, 32, 32, 6},      {612, 16, 16, 7},      {621, 32, 32, 8},     {621, 16, 16, 9},
        {621, 48, 48, 10},     {700, 16, 16, 12},     {700, 32, 32, 14},    {701, 16, 16, 16},
        {701, 32, 32, 18},     {702, 16, 16, 20},     {702, 32, 32, 22},    {631, 32, 32, 23},
        {640, 32, 32, 24},     {15110, 32, 32, 108},  {15111, 32, 32, 110}, {15112, 32, 32, 112},
        {15113, 32, 32, 114},  {480, 16, 16, 115},    {480, 32, 32, 116},   {480, 50, 50, 117},
        {480, 45, 64, 118},    {480, 45, 50, 119},    {31705, 24, 24, 120}, {31705, 48, 48, 121},
        {31705, 32, 32, 122},  {31706, 24, 24, 123},  {31706, 48, 48, 124}, {31706, 32, 32, 125},
    };
    // The order matters: a group's position here fixes its two image ids. The group numbers have
    // gaps (813 and 827 are absent, for instance), so they can't be computed like those of the
    // last loop.
    const int arrows[] = {770, 771, 772, 777, 810, 811, 812, 814, 817, 818, 819, 820,
                          821, 822, 823, 824, 825, 826, 828, 829, 830, 831, 832, 833,
                          834, 835, 836, 837, 838, 839, 840, 841, 842, 843};
    // Each arrow group owns two consecutive images, the 32 x 32 one first. For k = 4, group 810
    // gets 25 + 8 = 33 and 26 + 8 = 34; the last, 843 at k = 33, gets 91 and 92. The bound must
    // match the length of `arrows`.
    for (int k = 0; k < 34; ++k) {
        picks.push_back({arrows[k], 32, 32, 25 + 2 * k});
        picks.push_back({arrows[k], 111, 88, 26 + 2 * k});
    }
    // Groups 779 to 792 have one image each, 93 to 106, following directly on the arrows' 92.
    for (int k = 0; k < 14; ++k)
        picks.push_back({779 + k, 32, 32, 93 + k});
    return picks;
}

void test_lookup(HMODULE module) {
    for (const Pick &p : expected_picks()) {
        // Type 14 is RT_GROUP_ICON, the directory that lists a group's images, not the pixels of
        // an icon.
        const auto directory = qxtest::find_resource(module, MAKEINTRESOURCEW(14), p.group);
        if (!ok(bool(directory), "group %d not found in language 1033", p.group))
            continue;
        // The cast is there because the API takes a non-const pointer. TRUE asks for an icon
        // rather than a cursor. A failed lookup returns 0, which matches no expected id and so is
        // reported as a wrong pick.
        const int got = LookupIconIdFromDirectoryEx(const_cast<BYTE *>(directory.data), TRUE, p.cx,
                                                    p.cy, LR_DEFAULTCOLOR);
        ok(got == p.image, "group %d at %d x %d: picks image %d, expected %d", p.group, p.cx, p.cy, got,
           p.image);
    }
}

// An icon loaded as the host loads it, read back top row first.
struct Loaded {
    // Stays false until both colour and mask have been read in full. Callers must test it before
    // using the accessors, which do no bounds checks; an empty result would also count 0 opaque
    // pixels and look like a blank icon.
    bool valid = false;
    int width = 0, height = 0;
    std::vector<uint32_t> colour; // 0xAARRGGBB as GetDIBits gives them
    std::vector<bool> clear;    // mask bit set: transparent

    bool transparent(int x, int y) const { return clear[size_t(y) * width + x]; }
    // The top byte is dropped so that the value compares equal to the plain colour constants
    // whatever alpha was read.
    Colour at(int x, int y) const { return colour[size_t(y) * width + x] & 0xFFFFFF; }
    int opaque_count() const {
        int n = 0;
        for (bool c : clear)
            n += !c;
        return n;
    }
};

// Each failure is reported through `ok` here, so callers just skip their own checks when the
// result is not valid.
Loaded load(HMODULE module, int group, int cx, int cy) {
    Loaded result;
    // Without LR_SHARED the icon belongs to this function, which has to destroy it. LoadImageW
    // scales to the requested size, so a matching size doesn't prove which image was chosen;
    // `test_lookup` covers that.
    HICON icon = static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(group), IMAGE_ICON, cx, cy, 0));
    if (!ok(icon != nullptr, "group %d at %d x %d: LoadImageW failed (error %lu)", group, cx, cy,
            GetLastError()))
        return result;
    ICONINFO info;
    // The filler keeps an unwritten `fIcon` from passing as TRUE.
    std::memset(&info, 0xCD, sizeof info);
    const BOOL got = GetIconInfo(icon, &info);
    // The colour bitmap is required because a black-and-white icon has none and packs two masks
    // into one of double height, which the size checks below don't expect.
    if (ok(got && info.fIcon == TRUE && info.hbmColor != nullptr && info.hbmMask != nullptr,
           "group %d at %d x %d: GetIconInfo gives %d, icon %d", group, cx, cy, got, info.fIcon)) {
        BITMAP colour, mask;
        // If GetObjectW fails, the dimensions keep this filler and can't match the requested size.
        std::memset(&colour, 0x55, sizeof colour);
        std::memset(&mask, 0x55, sizeof mask);
        GetObjectW(info.hbmColor, sizeof colour, &colour);
        GetObjectW(info.hbmMask, sizeof mask, &mask);
        ok(colour.bmWidth == cx && colour.bmHeight == cy,
           "group %d at %d x %d: colour bitmap %ld x %ld", group, cx, cy, colour.bmWidth,
           colour.bmHeight);
        ok(mask.bmWidth == cx && mask.bmHeight == cy, "group %d at %d x %d: mask %ld x %ld", group, cx,
           cy, mask.bmWidth, mask.bmHeight);
        // `ok` only reports, so the sizes are tested again before pixels are read with `cx` and
        // `cy` as dimensions.
        if (colour.bmWidth == cx && colour.bmHeight == cy && mask.bmWidth == cx && mask.bmHeight == cy) {
            result.width = cx;
            result.height = cy;
            result.colour = qxtest::read_pixels(info.hbmColor, cx, cy);
            // Read as 32-bit colours, a set mask bit comes out white and a clear one black, so any
            // non-zero colour means transparent.
            const std::vector<uint32_t> bits = qxtest::read_pixels(info.hbmMask, cx, cy);
            for (uint32_t b : bits)
                result.clear.push_back((b & 0xFFFFFF) != 0);
            result.valid = result.colour.size() == size_t(cx) * cy && result.clear.size() == size_t(cx) * cy;
            ok(result.valid, "group %d at %d x %d: GetDIBits failed", group, cx, cy);
        }
        // GetIconInfo creates both bitmaps for the caller; destroying the icon does not free them.
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
    }
    DestroyIcon(icon);
    return result;
}

void test_arrows(HMODULE module) {
    struct Tip {
        int group, x, y;
    };
    // One tip of each group (the first listed).
    const Tip tips[] = {
        {770, 63, 27}, {771, 71, 22}, {772, 78, 29}, {777, 73, 16}, {810, 43, 28}, {811, 16, 28},
        {812, 54, 14}, {814, 37, 54}, {817, 51, 42}, {818, 94, 53}, {819, 39, 58}, {820, 24, 59},
        {821, 64, 25}, {822, 12, 57}, {823, 20, 60}, {824, 59, 39}, {825, 77, 57}, {826, 64, 69},
        {828, 71, 22}, {829, 87, 27}, {830, 18, 55}, {831, 48, 33}, {832, 64, 25}, {833, 59, 77},
        {834, 20, 43}, {835, 89, 18}, {836, 89, 22}, {837, 33, 75}, {838, 63, 37}, {839, 41, 45},
        {840, 59, 63}, {841, 58, 74}, {842, 58, 74}, {843, 86, 27},
    };
    for (const Tip &t : tips) {
        // The 32 x 32 image of each arrow group is fully transparent; the drawing is only in the
        // 111 x 88 one.
        const Loaded blank = load(module, t.group, 32, 32);
        if (blank.valid)
            ok(blank.opaque_count() == 0, "group %d at 32 x 32: %d opaque pixels, expected none",
               t.group, blank.opaque_count());
        const Loaded frame = load(module, t.group, 111, 88);
        if (!frame.valid)
            continue;
        ok(!frame.transparent(t.x, t.y) && frame.at(t.x, t.y) == black,
           "group %d at 111 x 88: tip (%d, %d) is %s %06X, expected opaque black", t.group, t.x, t.y,
           frame.transparent(t.x, t.y) ? "transparent" : "opaque", frame.at(t.x, t.y));
        const int opaque = frame.opaque_count();
        // Accepts 61 to 2441 opaque pixels, since 111 * 88 / 4 is 2442: something is drawn, but
        // most of the frame stays clear.
        ok(opaque > 60 && opaque < 111 * 88 / 4, "group %d at 111 x 88: %d opaque pixels", t.group,
           opaque);
        ok(frame.transparent(0, 0) && frame.transparent(110, 87), "group %d: its corners show",
           t.group);
    }
}

// Group 480 holds a different subject at each size.
void test_group_480(HMODULE module) {
    const Loaded page = load(module, 480, 16, 16);
    if (page.valid)
        ok(page.opaque_count() > 60 && page.opaque_count() < 256, "480 at 16: %d opaque pixels",
           page.opaque_count());
    const Loaded blank32 = load(module, 480, 32, 32);
    if (blank32.valid)
        ok(blank32.opaque_count() == 0, "480 at 32: %d opaque pixels, expected none",
           blank32.opaque_count());
    const Loaded blank = load(module, 480, 45, 64);
    if (blank.valid)
        ok(blank.opaque_count() == 0, "480 at 45 x 64: %d opaque pixels, expected none",
           blank.opaque_count());
    const Loaded on_magenta = load(module, 480, 50, 50);
    if (on_magenta.valid) {
        // Here the magenta surround is part of the picture: the mask hides none of the 2500
        // pixels.
        ok(on_magenta.opaque_count() == 50 * 50, "480 at 50: %d opaque pixels, expected all",
           on_magenta.opaque_count());
        ok(on_magenta.at(0, 0) == magenta && on_magenta.at(49, 0) == magenta,
           "480 at 50: corners %06X %06X, expected magenta", on_magenta.at(0, 0),
           on_magenta.at(49, 0));
    }
    const Loaded alone = load(module, 480, 45, 50);
    if (alone.valid) {
        ok(alone.transparent(0, 0) && alone.transparent(44, 0),
           "480 at 45 x 50: its surround is not transparent");
        ok(alone.opaque_count() > 200, "480 at 45 x 50: %d opaque pixels, expected a plug",
           alone.opaque_count());
        // Counts only opaque magenta, since the colour stored under a transparent pixel is not
        // shown.
        int magentas = 0;
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 45; ++x)
                magentas += !alone.transparent(x, y) && alone.at(x, y) == magenta;
        ok(magentas == 0, "480 at 45 x 50: %d magenta pixels, expected none", magentas);
    }
}

void test_opaque_and_marks(HMODULE module) {
    for (int size : {16, 32}) {
        const Loaded square = load(module, 702, size, size);
        if (square.valid)
            ok(square.opaque_count() == size * size, "702 at %d: %d opaque pixels, expected all", size,
               square.opaque_count());
    }
    // The marks stand in the top left corner; the right and bottom edges are clear.
    for (int group : {15110, 15111, 15112, 15113, 32124}) {
        const Loaded mark = load(module, group, 32, 32);
        if (!mark.valid)
            continue;
        bool edges_clear = true;
        // Covers the two outermost columns and rows, 30 and 31, over their full length.
        for (int i = 0; i < 32; ++i)
            edges_clear = edges_clear && mark.transparent(31, i) && mark.transparent(i, 31) &&
                          mark.transparent(30, i) && mark.transparent(i, 30);
        ok(edges_clear, "group %d: pixels outside the mark's corner are opaque", group);
        // Without this an entirely empty icon would pass the edge check.
        ok(!mark.transparent(14, 18), "group %d: the middle of the mark is transparent", group);
    }
    // Ink dots: the disc 27 pixels across.
    for (int group = 779; group <= 792; ++group) {
        const Loaded dot = load(module, group, 32, 32);
        if (!dot.valid)
            continue;
        // Row 16 is opaque at x 3 and 29 and clear at 2 and 30, which gives the width 29 - 3 + 1 =
        // 27. Column 16 fixes the top edge at y 3.
        ok(!dot.transparent(3, 16) && !dot.transparent(29, 16) && dot.transparent(2, 16) &&
               dot.transparent(30, 16) && !dot.transparent(16, 3) && dot.transparent(16, 2),
           "group %d: the disc does not span x and y 3 to 29", group);
        ok(dot.at(3, 16) == white, "group %d: rim %06X, expected white", group,
           dot.at(3, 16));
    }
}

} // namespace

int main(int argc, char **argv) {
    qxtest::Module module;
    // The tests need the loaded module's handle, so a failed load ends the run with exit code 1
    // before any of them.
    if (!module.load(argc, argv))
        return 1;
    test_lookup(module.handle);
    test_arrows(module.handle);
    test_group_480(module.handle);
    test_opaque_and_marks(module.handle);
    return qxtest::finish("icons");
}
