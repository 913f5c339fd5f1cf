// The printer, notification-area, ink gauge and cartridge bitmaps as a host
// reads them: the stored header and colour table (raw resource bytes), and
// the picture GDI makes of it (LoadImageW, GetObject, GetDIBits). Expected
// figures are written out here from the pictures' description.
#include "qxtest.h"
#include "bitmaps.h"
#include "bitmap_checks.h"

#include <algorithm>
#include <functional>
#include <map>

using namespace qxtest::colours;

namespace {

// Tables of expected figures drive the checks, and main walks them in turn: stored and loaded form
// of the pictures first, then the printer backgrounds, the paper regions and the notification-area
// inserts. The later checks load the picture again by id and return quietly when that fails,
// because test_loaded has already reported it; an id added to a later table therefore belongs in
// figures too. The checks share only the module handle and the constant tables, and results go
// through ok until qxtest::finish supplies the exit status.
enum class Key { none, magenta };

struct Picture : qxtest::Figures {
    // Selects the extra rim and fringe checks in test_loaded; pictures with Key::none skip them.
    Key key;
};

// The numbers are id, width, height, bits per pixel, colour table entries and distinct colours in
// the pixels. 474, for example, is 45 by 64 at 8 bits with 256 entries, of which the drawing shows
// 3 colours. The 24-bit pictures have 0 entries because they store no table.
const Picture figures[] = {
    // Printer pictures.
    {{510, 111, 88, 8, 255, 255}, Key::none},
    {{511, 111, 88, 8, 255, 255}, Key::none},
    {{512, 111, 88, 8, 255, 255}, Key::none},
    {{589, 111, 88, 8, 255, 253}, Key::none},
    {{590, 111, 88, 8, 255, 255}, Key::none},
    {{591, 111, 88, 8, 255, 255}, Key::none},
    // Notification-area pictures: own tables, every entry used.
    {{500, 105, 77, 4, 11, 11}, Key::none},
    {{501, 105, 77, 8, 26, 26}, Key::none},
    {{502, 105, 77, 8, 22, 22}, Key::none},
    {{503, 105, 77, 8, 30, 30}, Key::none},
    // Ink gauges.
    {{474, 45, 64, 8, 256, 3}, Key::magenta},
    {{475, 45, 64, 8, 256, 3}, Key::magenta},
    {{476, 45, 64, 24, 0, 3}, Key::magenta},
    {{477, 45, 64, 8, 256, 3}, Key::magenta},
    {{478, 45, 64, 8, 256, 3}, Key::magenta},
    {{479, 45, 64, 8, 256, 1}, Key::magenta},
    {{485, 45, 64, 24, 0, 3}, Key::magenta},
    // Cartridges.
    {{460, 73, 42, 8, 256, 8}, Key::magenta},
    {{464, 73, 42, 8, 256, 5}, Key::magenta},
    {{465, 103, 43, 8, 256, 5}, Key::magenta},
    {{468, 73, 42, 8, 256, 30}, Key::magenta},
    {{469, 103, 43, 8, 256, 33}, Key::magenta},
    {{486, 57, 45, 8, 256, 27}, Key::magenta},
};

// Header fields and the colour table exactly as stored.
void test_stored(HMODULE module, const Picture &f) {
    const auto dib = qxtest::check_stored_uncompressed(module, f);
    // Without a valid stored picture there is nothing to measure, so the remaining stored checks
    // are skipped.
    if (!dib.valid)
        return;
    qxtest::check_image_size(dib, f);
    // Resource type 2 is RT_BITMAP and language 1041 is Japanese. The lookup has to come back
    // empty, so a second copy of the picture under that language fails the test.
    ok(qxtest::find_resource(module, MAKEINTRESOURCEW(2), f.id, 1041).data == nullptr,
       "%d: also found in language 1041", f.id);
}

// What GDI makes of it.
void test_loaded(HMODULE module, const Picture &f) {
    const auto bitmap = qxtest::load_bitmap(module, f.id);
    // ok hands back its condition, so a failed load is reported once and the pixel checks below
    // don't run on an empty picture.
    if (!ok(bitmap.valid, "%d: LoadImageW/GetObject/GetDIBits failed", f.id))
        return;
    ok(bitmap.width == f.width && bitmap.height == f.height, "%d: loads as %dx%d, expected %dx%d", f.id,
       bitmap.width, bitmap.height, f.width, f.height);
    ok(bitmap.object.bmBitsPixel == f.bits, "%d: GetObject reports %u bits, expected %d", f.id,
       bitmap.object.bmBitsPixel, f.bits);
    const auto colours = qxtest::colours_of(bitmap);
    // Counts the distinct colours that really occur in the pixels, which is often far below the
    // table size: 8 against 256 for 460.
    ok(colours.size() == f.used, "%d: pixels use %u colours, expected %u", f.id,
       static_cast<unsigned>(colours.size()), f.used);
    const auto dib = qxtest::stored_dib(module, f.id);
    // The comparison needs a table, so 24-bit pictures (table 0) are left out, as is a picture
    // whose stored form can't be read.
    if (f.table != 0 && dib.valid) {
        const std::set<Colour> table(dib.table.begin(), dib.table.end());
        unsigned outside = 0;
        // Colours are compared by value, not by index. A loaded colour missing from the stored
        // table means that the pixels were altered on the way to the screen.
        for (Colour c : colours)
            outside += table.count(c) == 0;
        ok(outside == 0, "%d: %u colours on screen are not in the stored table", f.id, outside);
        // When as many colours are used as there are entries, a duplicate entry would leave too
        // few distinct ones, so the set must be as large as the table. 589, with 253 of 255 used,
        // is exempt.
        if (f.table == f.used)
            ok(table.size() == f.table, "%d: table of %u entries holds %u distinct colours, expected all used",
               f.id, f.table, static_cast<unsigned>(table.size()));
    }
    if (f.key == Key::magenta) {
        unsigned rim = 0, fringe = 0;
        for (int y = 0; y < bitmap.height; ++y)
            for (int x = 0; x < bitmap.width; ++x) {
                const Colour c = bitmap.at(x, y);
                // The outermost row or column on any of the four sides; it must be pure key
                // colour, so the drawing never touches the picture's border.
                const bool edge = x == 0 || y == 0 || x == bitmap.width - 1 || y == bitmap.height - 1;
                rim += edge && c != magenta;
                // Anti-aliasing against the key would leave pinkish pixels.
                fringe += c != magenta && red_of(c) > 200 && green_of(c) < 80 && blue_of(c) > 200;
            }
        ok(rim == 0, "%d: %u pixels of the outer rim are not magenta", f.id, rim);
        ok(fringe == 0, "%d: %u near-magenta pixels next to the key", f.id, fringe);
        // 479 is the blank gauge with a single colour, so it can't meet the demand for a second
        // one.
        if (f.id != 479)
            ok(colours.size() > 1 && colours.count(magenta), "%d: expected a drawing on magenta", f.id);
    }
}

// ---- printer pictures ----------------------------------------------------

struct Fade {
    int id;
    // Exact colours of the first and last background row; test_printer_background also takes from
    // them the direction in which each channel may move.
    Colour top, bottom;
};

// 510 runs from yellow, 512 from red and the other four from cyan, each ending close to white.
// Only the channels that start at 102 change, rising to 249, while those at 255 stay put.
const Fade fades[] = {
    {510, rgb(255, 255, 102), rgb(255, 255, 249)}, {511, rgb(102, 255, 255), rgb(249, 255, 255)},
    {512, rgb(255, 102, 102), rgb(255, 249, 249)}, {589, rgb(102, 255, 255), rgb(249, 255, 255)},
    {590, rgb(102, 255, 255), rgb(249, 255, 255)}, {591, rgb(102, 255, 255), rgb(249, 255, 255)},
};

// The brightest channel decides, so a saturated colour such as pure blue doesn't count as dark.
bool is_dark(Colour c) { return std::max({red_of(c), green_of(c), blue_of(c)}) <= 90; }
// The weakest channel decides. The pale end of a background, such as (249, 255, 255), passes as
// well, so this is only meaningful in a region clear of it.
bool is_white(Colour c) { return std::min({red_of(c), green_of(c), blue_of(c)}) >= 230; }
// Cyan like the top row of 511 passes too, since 255 is at least 102 + 80; the region searched
// must keep away from that part of the background.
bool is_sky(Colour c) { return blue_of(c) >= 150 && blue_of(c) >= red_of(c) + 80; }
bool is_grass(Colour c) { return green_of(c) >= red_of(c) + 50 && green_of(c) >= blue_of(c) + 50; }

// Points inside the parts of the printer (the part boxes: support x 56..92,
// y 1..24; top cover x 17..100, y 16..50; output slot from (24, 52) to
// (66, 73); tray x 16..66, y 68..86; right side face x 85..104, y 34..80).
struct Probe {
    const char *part;
    int x, y;
    bool dark; // the output slot is dark
};

// Two points for each part, so that a part that is missing or shifted shows up as background at
// one of them.
const Probe printer_parts[] = {
    {"paper support", 74, 10, false}, {"paper support", 62, 4, false},  {"top cover", 45, 32, false},
    {"top cover", 88, 42, false},     {"output slot", 45, 61, true},    {"output slot", 30, 56, true},
    {"output tray", 38, 76, false},   {"output tray", 26, 70, false},   {"side face", 94, 56, false},
    {"side face", 92, 70, false},     {"front face", 30, 47, false},    {"front face", 78, 70, false},
};

// The background fades from the top row's colour to the bottom row's; the
// printer with its shadow keeps within x 16..103, y 1..87.
void test_printer_background(HMODULE module, const Fade &f) {
    const auto bitmap = qxtest::load_bitmap(module, f.id);
    if (!bitmap.valid)
        return; // reported by test_loaded
    int wrong_top = 0, wrong_bottom = 0, uneven = 0, unmonotonic = 0;
    // The top row is checked over its full width because the printer starts at y 1.
    for (int x = 0; x < bitmap.width; ++x)
        wrong_top += bitmap.at(x, 0) != f.top;
    // Columns 16 to 103 are left out here, as the printer's shadow may reach the bottom row.
    for (int x = 0; x < bitmap.width; ++x)
        if (x < 16 || x > 103)
            wrong_bottom += bitmap.at(x, bitmap.height - 1) != f.bottom;
    for (int y = 0; y < bitmap.height; ++y) {
        // Column 0 stands for the background of the whole row, both here and in the probes further
        // down.
        const Colour row = bitmap.at(0, y);
        // Compares columns 0 to 14 and 105 to 110 with column 0, which leaves one spare column on
        // either side of the printer's range.
        for (int x = 0; x < bitmap.width; ++x)
            if (x < 15 || x > 104)
                uneven += bitmap.at(x, y) != row;
        if (y > 0) {
            const Colour above = bitmap.at(0, y - 1);
            // Each channel moves only from the top colour toward the bottom one.
            for (int shift : {16, 8, 0}) {
                const int a = (above >> shift) & 0xFF, b = (row >> shift) & 0xFF;
                const int from = (f.top >> shift) & 0xFF, to = (f.bottom >> shift) & 0xFF;
                // A rising or constant channel may not drop, and a falling one may not climb;
                // equal neighbours are allowed. For 510, blue goes from 102 to 249, so a row with
                // 120 below one with 123 counts once. A channel that starts and ends at 255 can
                // only leave that value by dropping, which is caught as well.
                unmonotonic += from <= to ? b < a : b > a;
            }
        }
    }
    ok(wrong_top == 0, "%d: %d pixels of the top row differ from %06X", f.id, wrong_top, f.top);
    ok(wrong_bottom == 0, "%d: %d background pixels of the bottom row differ from %06X", f.id, wrong_bottom,
       f.bottom);
    ok(uneven == 0, "%d: %d pixels left and right of the printer differ from their row's background", f.id,
       uneven);
    ok(unmonotonic == 0, "%d: the background turns back %d times from top to bottom", f.id, unmonotonic);
    for (const auto &p : printer_parts) {
        // The probe is compared with the background of its own row, since the fade gives each
        // height its own colour.
        const Colour c = bitmap.at(p.x, p.y), background = bitmap.at(0, p.y);
        ok(c != background, "%d: %s at (%d, %d) shows the background %06X", f.id, p.part, p.x, p.y, c);
        if (p.dark)
            ok(is_dark(c), "%d: %s at (%d, %d) is %06X, expected dark", f.id, p.part, p.x, p.y, c);
    }
}

struct Region {
    // Both ends are inclusive: x 60 to 86 covers 27 columns.
    int x0, x1, y0, y1;
};

// Where the paper is: a region holds (or lacks) pixels of a kind.
struct PaperCheck {
    int id;
    const char *what;
    Region region;
    // One of the is_ predicates above, applied to each pixel of the region.
    bool (*kind)(Colour);
    // True asks for at least 20 matching pixels, false for none at all.
    bool present;
};

constexpr Region support_upper{60, 86, 3, 9}, support_lower{62, 86, 18, 24}, tray_area{18, 64, 64, 84};

// 589, 590 and 591 follow a sheet through the printer: high in the support, drawn half in with the
// print emerging, then gone from the support with the print on the tray. 511 is the state with no
// paper.
const PaperCheck paper_checks[] = {
    {511, "white sheet in the empty support", support_upper, is_white, false},
    {511, "white sheet in the empty support", support_lower, is_white, false},
    {511, "sky on the empty tray", tray_area, is_sky, false},
    {511, "grass on the empty tray", tray_area, is_grass, false},
    {589, "blank sheet standing high in the support", support_upper, is_white, true},
    {589, "blank sheet standing in the support", support_lower, is_white, true},
    {589, "a print on the tray", tray_area, is_grass, false},
    {590, "sheet drawn in below the support's top", support_upper, is_white, false},
    {590, "sheet still in the support's lower part", support_lower, is_white, true},
    {590, "sky of the print coming out", tray_area, is_sky, true},
    {590, "grass of the print coming out", tray_area, is_grass, true},
    {591, "sheet left in the support", support_lower, is_white, false},
    {591, "sky of the print on the tray", tray_area, is_sky, true},
    {591, "grass of the print on the tray", tray_area, is_grass, true},
};

// Counts the pixels of one kind in the region. A present sheet needs only 20 of them, so its exact
// outline may vary, whereas a single stray pixel fails a check for absence.
void test_paper(HMODULE module, const PaperCheck &c) {
    const auto bitmap = qxtest::load_bitmap(module, c.id);
    if (!bitmap.valid)
        return;
    int count = 0;
    for (int y = c.region.y0; y <= c.region.y1; ++y)
        for (int x = c.region.x0; x <= c.region.x1; ++x)
            count += c.kind(bitmap.at(x, y));
    if (c.present)
        ok(count >= 20, "%d: %s: %d pixels in x %d..%d, y %d..%d, expected at least 20", c.id, c.what, count,
           c.region.x0, c.region.x1, c.region.y0, c.region.y1);
    else
        ok(count == 0, "%d: %s: %d pixels in x %d..%d, y %d..%d, expected none", c.id, c.what, count,
           c.region.x0, c.region.x1, c.region.y0, c.region.y1);
}

// ---- notification-area pictures ------------------------------------------

constexpr Colour desktop = rgb(48, 111, 160), taskbar = rgb(208, 207, 192);
// Top left corner of the 16 x 16 insert, which covers x 83 to 98 and y 56 to 71.
constexpr int insert_x = 83, insert_y = 56;

struct Tray {
    int id;
    int icon_group;  // whose 16 x 16 8-bit image stands at (83, 56); 0: none
    // Decides whether the insert must hide the taskbar completely or let part of it show through.
    bool all_opaque; // the image has no transparent pixel
};

const Tray trays[] = {{500, 0, false}, {501, 700, false}, {502, 701, false}, {503, 702, true}};

bool is_loudspeaker_yellow(Colour c) { return red_of(c) >= 200 && green_of(c) >= 200 && blue_of(c) <= 100; }

// The 16 x 16 8-bit image of an icon group, decoded from its raw bytes:
// colours top row first, with transparent pixels marked.
struct IconImage {
    // Stays false when the group is missing, has no matching entry or its image is too short;
    // test_tray then skips the pixel comparison.
    bool found = false;
    Colour colour[16][16]{};
    bool transparent[16][16]{};
};

// Walks the group directory (resource type 14) to the first 16 x 16 entry with 8 bits, then
// decodes the icon image (type 3) that the entry names.
IconImage icon_16x16x8(HMODULE module, int group) {
    IconImage icon;
    const auto dir = qxtest::find_resource(module, MAKEINTRESOURCEW(14), group);
    // The directory header takes 6 bytes, with the entry count at offset 4, so anything shorter
    // can't be read.
    if (!dir || dir.size < 6)
        return icon;
    const unsigned count = qxtest::read_le16(dir.data + 4);
    // An entry is 14 bytes long and must lie wholly inside the resource, whatever the count
    // claims: 34 bytes hold two entries, as 6 + 28 = 34.
    for (unsigned i = 0; i < count && 6 + 14 * (i + 1) <= dir.size; ++i) {
        const uint8_t *e = dir.data + 6 + 14 * i;
        // Width and height are single bytes at offsets 0 and 1, the bit depth is at 6 and the
        // image's resource id at 12.
        if (e[0] != 16 || e[1] != 16 || qxtest::read_le16(e + 6) != 8)
            continue;
        const auto image = qxtest::find_resource(module, MAKEINTRESOURCEW(3), qxtest::read_le16(e + 12));
        // A 40-byte header, 256 palette entries of 4 bytes, 16 x 16 index bytes and a mask of 16
        // rows at 4 bytes: 1384 bytes in all.
        if (!image || image.size < 40 + 1024 + 256 + 64)
            return icon;
        const uint8_t *palette = image.data + 40, *xor_rows = palette + 1024, *and_rows = xor_rows + 256;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                // Rows are stored bottom up, so y 0 reads stored row 15, at offset 240. Palette
                // entries hold blue, green, red, hence the reversed order in the next step.
                const uint8_t *q = palette + 4 * xor_rows[(15 - y) * 16 + x];
                icon.colour[y][x] = rgb(q[2], q[1], q[0]);
                // The mask has one bit per pixel, leftmost in the highest bit, and rows padded to
                // 4 bytes. x 9 is bit 6 of the row's second byte; a set bit means transparent.
                icon.transparent[y][x] = (and_rows[(15 - y) * 4 + x / 8] >> (7 - x % 8)) & 1;
            }
        icon.found = true;
        return icon;
    }
    return icon;
}

// Checks the scene first, then the printer insert by its colours, and last the insert against the
// icon group itself when the module has one.
void test_tray(HMODULE module, const Tray &t) {
    const auto bitmap = qxtest::load_bitmap(module, t.id);
    if (!bitmap.valid)
        return;
    // Blue desktop above, taskbar below, the notification area at its right end.
    ok(bitmap.at(0, 0) == desktop && bitmap.at(104, 30) == desktop, "%d: desktop is %06X / %06X, expected %06X",
       t.id, bitmap.at(0, 0), bitmap.at(104, 30), desktop);
    ok(bitmap.at(50, 76) == taskbar && bitmap.at(104, 76) == taskbar, "%d: taskbar is %06X / %06X, expected %06X",
       t.id, bitmap.at(50, 76), bitmap.at(104, 76), taskbar);
    int desktop_rows = 0;
    // Runs down the right edge until the desktop colour ends, which gives the first row of the
    // yellow search below.
    for (int y = 0; y < bitmap.height && bitmap.at(104, y) == desktop; ++y)
        ++desktop_rows;
    ok(desktop_rows >= 30 && desktop_rows <= 60, "%d: the desktop reaches down %d rows at the right edge", t.id,
       desktop_rows);
    int yellow = 0;
    for (int y = desktop_rows; y < bitmap.height; ++y)
        for (int x = 55; x < bitmap.width; ++x)
            yellow += is_loudspeaker_yellow(bitmap.at(x, y));
    ok(yellow >= 10, "%d: %d loudspeaker-yellow pixels in the notification area, expected at least 10", t.id,
       yellow);
    // 500 shows no printer, so the scene checks are all it gets.
    if (t.icon_group == 0)
        return;

    std::set<Colour> insert;
    int taskbar_pixels = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const Colour c = bitmap.at(insert_x + x, insert_y + y);
            insert.insert(c);
            taskbar_pixels += c == taskbar;
        }
    // The taskbar showing through isn't part of the printer image; it was counted separately and
    // must not help reach the 8 colours.
    insert.erase(taskbar);
    ok(insert.size() >= 8, "%d: the printer at (83, 56) shows %u colours besides the taskbar, expected 8 or more",
       t.id, static_cast<unsigned>(insert.size()));
    ok(insert.count(desktop) == 0, "%d: desktop blue inside the printer image", t.id);
    // An opaque image may not contain the taskbar colour anywhere; otherwise some must show, but
    // less than half of the 256 pixels.
    if (t.all_opaque)
        ok(taskbar_pixels == 0, "%d: %d taskbar pixels inside the opaque printer image", t.id, taskbar_pixels);
    else
        ok(taskbar_pixels > 0 && taskbar_pixels < 128, "%d: %d taskbar pixels around the printer image", t.id,
           taskbar_pixels);

    // Where the icon group is present, its 16 x 16 8-bit image must stand
    // here pixel for pixel, over the taskbar where it is transparent.
    const IconImage icon = icon_16x16x8(module, t.icon_group);
    // A missing icon group isn't a failure, only a note in the output, since the colour checks
    // above have already run.
    if (!icon.found) {
        std::printf("%d: icon group %d has no 16 x 16 8-bit image in this build; insert compared by colours only\n",
                    t.id, t.icon_group);
        return;
    }
    int differ = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const Colour want = icon.transparent[y][x] ? taskbar : icon.colour[y][x];
            const Colour got = bitmap.at(insert_x + x, insert_y + y);
            // Only the first three differences are listed, while differ goes on counting for the
            // summary. The increment runs only for a pixel that differs.
            if (got != want && ++differ <= 3)
                ok(false, "%d: (%d, %d) is %06X, icon group %d has %06X", t.id, insert_x + x, insert_y + y, got,
                   t.icon_group, want);
        }
    ok(differ == 0, "%d: %d pixels differ from icon group %d's 16 x 16 8-bit image", t.id, differ, t.icon_group);
}

} // namespace

// Without a loaded module no check can run, so that case ends with status 1 straight away.
int main(int argc, char **argv) {
    qxtest::Module module;
    if (!module.load(argc, argv))
        return 1;
    for (const auto &f : figures) {
        test_stored(module.handle, f);
        test_loaded(module.handle, f);
    }
    for (const auto &f : fades)
        test_printer_background(module.handle, f);
    for (const auto &c : paper_checks)
        test_paper(module.handle, c);
    for (const auto &t : trays)
        test_tray(module.handle, t);
    return qxtest::finish("pictures");
}
