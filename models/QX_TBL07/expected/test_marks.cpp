// The status marks 15000 and 15001 and their masks 15002 and 15003, stored
// in BI_RLE4. Each stream is decoded twice: by GDI (LoadImageW, GetDIBits)
// as a host reads it, and by the small decoder here, which reads the raw
// resource bytes and checks the structure the marks are stored in. The two
// decodings must agree pixel for pixel, and the masks must line up with
// their marks.
#include "qxtest.h"
#include "bitmaps.h"
#include "bitmap_checks.h"

#include <algorithm>
#include <set>
#include <vector>

using namespace qxtest::colours;
using qxtest::standard16;

namespace {

struct MarkFigures {
    int id;
    int size;       // width and height
    uint32_t bytes; // of the encoded stream, = the header's image size
    unsigned used;
    bool absolute;  // absolute runs present (15000 only)
};

const MarkFigures marks[] = {
    {15000, 30, 418, 6, true},
    {15001, 28, 332, 3, false},
    {15002, 30, 234, 2, false},
    {15003, 28, 198, 2, false},
};

// A picture as colours, rows top first.
struct Picture {
    int width = 0, height = 0;
    std::vector<Colour> pixels;
    Colour at(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

// What the decoder found in a stream besides the pixels.
struct Stream {
    bool valid = false;
    const char *fault = "";
    size_t fault_at = 0;
    int encoded_runs = 0, absolute_runs = 0, row_ends = 0;
    size_t consumed = 0;
    Picture indices; // palette indices, as Colour values 0..15
};

// Reads the BI_RLE4 stream: a row is encoded runs (count >= 1, two
// alternating nibbles) and absolute runs (0, n >= 3, n nibbles filled to an
// even number of bytes), ended by (0, 0); after the last row (0, 1). Any
// delta, early end of bitmap or row of the wrong width is a fault.
Stream decode_rle4(const uint8_t *data, size_t size, int width, int height) {
    Stream s;
    s.indices.width = width;
    s.indices.height = height;
    s.indices.pixels.assign(size_t(width) * height, 0xEEEEEEEE);
    size_t at = 0;
    auto fault = [&](const char *what) {
        s.fault = what;
        s.fault_at = at;
        return s;
    };
    for (int row = 0; row < height; ++row) {
        const int y = height - 1 - row; // bottom row first
        int x = 0;
        for (;;) {
            if (at + 2 > size)
                return fault("stream ends inside a row");
            const uint8_t first = data[at], second = data[at + 1];
            if (first > 0) {
                if (x + first > width)
                    return fault("encoded run passes the end of its row");
                for (int i = 0; i < first; ++i)
                    s.indices.pixels[size_t(y) * width + x + i] = i % 2 ? second & 0x0F : second >> 4;
                x += first;
                ++s.encoded_runs;
                at += 2;
                continue;
            }
            if (second == 0) { // end of line
                at += 2;
                ++s.row_ends;
                break;
            }
            if (second == 1)
                return fault("end of bitmap before the last row ended");
            if (second == 2)
                return fault("delta escape");
            const int n = second;
            const size_t packed = ((n + 1) / 2 + 1) / 2 * 2;
            if (at + 2 + packed > size)
                return fault("absolute run passes the end of the stream");
            if (x + n > width)
                return fault("absolute run passes the end of its row");
            for (int i = 0; i < n; ++i) {
                const uint8_t b = data[at + 2 + i / 2];
                s.indices.pixels[size_t(y) * width + x + i] = i % 2 ? b & 0x0F : b >> 4;
            }
            x += n;
            ++s.absolute_runs;
            at += 2 + packed;
        }
        if (x != width)
            return fault("row ended before its last pixel");
    }
    if (at + 2 > size || data[at] != 0 || data[at + 1] != 1)
        return fault("no end of bitmap after the last row");
    s.consumed = at + 2;
    s.valid = true;
    return s;
}

Picture as_colours(const Picture &indices) {
    Picture p = indices;
    for (auto &c : p.pixels)
        c = standard16[c & 0x0F];
    return p;
}

Picture from_gdi(const qxtest::LoadedBitmap &loaded) {
    Picture p{loaded.width, loaded.height, {}};
    for (int y = 0; y < loaded.height; ++y)
        for (int x = 0; x < loaded.width; ++x)
            p.pixels.push_back(loaded.at(x, y));
    return p;
}

std::set<Colour> colours_in(const Picture &p) { return {p.pixels.begin(), p.pixels.end()}; }

// Both decodings of each mark, for the checks that compare marks.
struct Decoded {
    Picture own, gdi;
};

Decoded test_mark(HMODULE module, const MarkFigures &m) {
    Decoded result;
    const auto dib = qxtest::stored_dib(module, m.id);
    if (!ok(dib.valid, "%d: no bitmap resource in language 1033, or its header is unreadable", m.id))
        return result;
    ok(dib.width == m.size && dib.height == m.size, "%d: stored %dx%d, expected %dx%d (bottom-up)", m.id,
       dib.width, dib.height, m.size, m.size);
    ok(dib.planes == 1 && dib.bits == 4, "%d: %u planes, %u bits, expected 1 plane, 4 bits", m.id, dib.planes,
       dib.bits);
    ok(dib.compression == 2, "%d: compression %u, expected 2 (BI_RLE4)", m.id, dib.compression);
    ok(dib.image_size == m.bytes, "%d: header's image size %u, expected %u", m.id, dib.image_size, m.bytes);
    ok(dib.colours_used == 0 || dib.colours_used == 16, "%d: colours used %u, expected 0 or 16", m.id,
       dib.colours_used);
    ok(dib.table.size() == 16, "%d: %u colour-table entries, expected 16", m.id,
       static_cast<unsigned>(dib.table.size()));
    qxtest::check_standard16_table(dib, m.id);
    ok(dib.resource_size == dib.pixel_offset + m.bytes, "%d: resource of %u bytes, expected %u + %u", m.id,
       dib.resource_size, dib.pixel_offset, m.bytes);

    const auto raw = qxtest::find_resource(module, MAKEINTRESOURCEW(2), m.id);
    const Stream s = decode_rle4(raw.data + dib.pixel_offset, raw.size - dib.pixel_offset, m.size, m.size);
    if (!ok(s.valid, "%d: RLE4 stream: %s at byte %u", m.id, s.fault, static_cast<unsigned>(s.fault_at)))
        return result;
    ok(s.consumed == m.bytes, "%d: stream ends after %u bytes, expected %u", m.id,
       static_cast<unsigned>(s.consumed), m.bytes);
    ok(s.row_ends == m.size, "%d: %d end-of-line escapes, expected one per row, %d", m.id, s.row_ends, m.size);
    ok((s.absolute_runs > 0) == m.absolute, "%d: %d absolute runs, expected %s", m.id, s.absolute_runs,
       m.absolute ? "some" : "none");
    if (!m.absolute)
        ok(s.consumed == size_t(2 * s.encoded_runs + 2 * m.size + 2),
           "%d: %u bytes for %d encoded runs in %d rows, expected 2 per run, 2 per row and 2", m.id,
           static_cast<unsigned>(s.consumed), s.encoded_runs, m.size);
    result.own = as_colours(s.indices);
    ok(colours_in(result.own).size() == m.used, "%d: %u colours used, expected %u", m.id,
       static_cast<unsigned>(colours_in(result.own).size()), m.used);

    const auto loaded = qxtest::load_bitmap(module, m.id);
    if (!ok(loaded.valid, "%d: LoadImageW/GetDIBits failed", m.id))
        return result;
    ok(loaded.width == m.size && loaded.height == m.size, "%d: GDI loaded %dx%d, expected %dx%d", m.id,
       loaded.width, loaded.height, m.size, m.size);
    result.gdi = from_gdi(loaded);
    if (result.gdi.pixels.size() != result.own.pixels.size())
        return result;
    int differing = 0, first_x = -1, first_y = -1;
    for (int y = 0; y < m.size; ++y)
        for (int x = 0; x < m.size; ++x)
            if (result.gdi.at(x, y) != result.own.at(x, y) && differing++ == 0)
                first_x = x, first_y = y;
    ok(differing == 0, "%d: %d pixels differ between GDI's decoding and the stream's, first (%d, %d): %06X vs %06X",
       m.id, differing, first_x, first_y, differing ? result.gdi.at(first_x, first_y) : 0,
       differing ? result.own.at(first_x, first_y) : 0);
    return result;
}

// Pixels of `p` with colour `c` that are 4-connected to the border through
// pixels of that colour.
std::vector<bool> reached_from_border(const Picture &p, Colour c) {
    std::vector<bool> reached(p.pixels.size(), false);
    std::vector<std::pair<int, int>> todo;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if ((x == 0 || y == 0 || x == p.width - 1 || y == p.height - 1) && p.at(x, y) == c)
                todo.push_back({x, y});
    while (!todo.empty()) {
        const auto [x, y] = todo.back();
        todo.pop_back();
        if (x < 0 || y < 0 || x >= p.width || y >= p.height || p.at(x, y) != c || reached[size_t(y) * p.width + x])
            continue;
        reached[size_t(y) * p.width + x] = true;
        todo.push_back({x + 1, y});
        todo.push_back({x - 1, y});
        todo.push_back({x, y + 1});
        todo.push_back({x, y - 1});
    }
    return reached;
}

// 15002 is black exactly where 15000 is not white; 15003 is black over the
// disc with its cross and its shadow: everything but the white surround.
void test_masks(const Decoded &triangle, const Decoded &triangle_mask, const Decoded &disc,
                const Decoded &disc_mask) {
    const struct {
        int id;
        const Picture &mark, &mask;
        bool whole_shape; // enclosed white (the cross) is masked too
    } cases[] = {
        {15002, triangle.gdi, triangle_mask.gdi, false},
        {15003, disc.gdi, disc_mask.gdi, true},
    };
    for (const auto &c : cases) {
        if (!ok(c.mark.width == c.mask.width && c.mark.height == c.mask.height && !c.mark.pixels.empty(),
                "%d: %dx%d, its mark %dx%d", c.id, c.mask.width, c.mask.height, c.mark.width, c.mark.height))
            continue;
        const auto surround = reached_from_border(c.mark, white);
        int wrong = 0, wx = -1, wy = -1;
        for (int y = 0; y < c.mark.height; ++y)
            for (int x = 0; x < c.mark.width; ++x) {
                const bool outside = c.whole_shape ? surround[size_t(y) * c.mark.width + x] : c.mark.at(x, y) == white;
                const Colour expected = outside ? white : black;
                if (c.mask.at(x, y) != expected && wrong++ == 0)
                    wx = x, wy = y;
            }
        ok(wrong == 0, "%d: %d pixels do not line up with the mark, first (%d, %d): %06X", c.id, wrong, wx, wy,
           wrong ? c.mask.at(wx, wy) : 0);
    }
    if (!disc.gdi.pixels.empty()) {
        // The cross is white inside the red: at least one white pixel is
        // enclosed, so 15003 differs from a mere "not white" mask.
        const auto surround = reached_from_border(disc.gdi, white);
        int enclosed = 0;
        for (size_t i = 0; i < surround.size(); ++i)
            enclosed += disc.gdi.pixels[i] == white && !surround[i];
        ok(enclosed > 0, "15001: no white cross enclosed by the disc");
    }
}

// The warning triangle's colours by role: yellow inside, dark yellow along
// the left side, black along the right side and the base, a black mark.
void test_triangle(const Picture &p) {
    if (p.pixels.empty())
        return;
    for (Colour c : {white, yellow, dark_yellow, black})
        ok(colours_in(p).count(c), "15000: colour %06X missing", c);
    for (Colour c : colours_in(p))
        ok(c == white || c == yellow || c == dark_yellow || c == black || c == light_grey || c == dark_grey,
           "15000: colour %06X is not one of a warning triangle's", c);
    ok(p.at(0, 0) == white && p.at(29, 0) == white && p.at(0, 29) == white && p.at(29, 29) == white,
       "15000: corners %06X %06X %06X %06X, expected white", p.at(0, 0), p.at(29, 0), p.at(0, 29), p.at(29, 29));
    auto solid = [](Colour c) { return c == yellow || c == dark_yellow || c == black; };
    int last_body_row = -1, yellow_rows = 0;
    for (int y = 0; y < p.height; ++y) {
        int left = -1, right = -1, yellow_count = 0;
        for (int x = 0; x < p.width; ++x) {
            if (solid(p.at(x, y))) {
                if (left < 0)
                    left = x;
                right = x;
            }
            yellow_count += p.at(x, y) == yellow;
        }
        if (left >= 0)
            last_body_row = y;
        if (yellow_count == 0)
            continue;
        ++yellow_rows;
        ok(p.at(left, y) == dark_yellow, "15000: row %d starts with %06X, expected the dark yellow edge", y,
           p.at(left, y));
        ok(p.at(right, y) == black, "15000: row %d ends with %06X, expected the black edge", y, p.at(right, y));
    }
    ok(yellow_rows >= 15, "15000: %d rows of yellow, expected a triangle of most of the height", yellow_rows);
    if (last_body_row >= 0)
        for (int x = 0; x < p.width; ++x)
            ok(!solid(p.at(x, last_body_row)) || p.at(x, last_body_row) == black,
               "15000: base row %d has %06X at x %d, expected the black edge", last_body_row,
               p.at(x, last_body_row), x);
    // The exclamation mark: black in the middle column, inside the yellow,
    // with a yellow gap between bar and dot.
    const int mid = p.width / 2;
    std::vector<Colour> column;
    for (int y = 0; y < p.height; ++y)
        column.push_back(p.at(mid, y));
    int changes = 0;
    for (size_t y = 1; y < column.size(); ++y)
        changes += (column[y] == black) != (column[y - 1] == black) && column[y - 1] == yellow;
    ok(changes >= 2, "15000: middle column shows %d black parts on yellow, expected bar and dot", changes);
}

// A red disc, a white cross on it, a grey shadow below and to the right.
void test_disc(const Picture &p) {
    if (p.pixels.empty())
        return;
    const auto colours = colours_in(p);
    ok(colours.count(red) && colours.count(white), "15001: red or white missing");
    Colour grey = 0;
    for (Colour c : colours)
        if (c != red && c != white)
            grey = c;
    ok(grey == dark_grey || grey == light_grey, "15001: third colour %06X, expected a grey", grey);
    double red_x = 0, red_y = 0, grey_x = 0, grey_y = 0;
    int reds = 0, greys = 0, min_x = p.width, max_x = -1, min_y = p.height, max_y = -1;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            if (p.at(x, y) == red) {
                red_x += x, red_y += y, ++reds;
                min_x = std::min(min_x, x), max_x = std::max(max_x, x);
                min_y = std::min(min_y, y), max_y = std::max(max_y, y);
            } else if (p.at(x, y) == grey)
                grey_x += x, grey_y += y, ++greys;
        }
    if (!ok(reds > 0 && greys > 0, "15001: %d red and %d grey pixels", reds, greys))
        return;
    ok(grey_x / greys > red_x / reds && grey_y / greys > red_y / reds,
       "15001: shadow centred at (%.1f, %.1f), disc at (%.1f, %.1f), expected the shadow below right",
       grey_x / greys, grey_y / greys, red_x / reds, red_y / reds);
    ok(max_x - min_x >= 20 && max_y - min_y >= 20, "15001: disc spans %dx%d pixels", max_x - min_x + 1,
       max_y - min_y + 1);
    // The cross: white at the disc's centre and along both diagonals.
    const int cx = (min_x + max_x) / 2, cy = (min_y + max_y) / 2;
    ok(p.at(cx, cy) == white, "15001: centre (%d, %d) is %06X, expected the white cross", cx, cy, p.at(cx, cy));
    for (int d : {-4, 4})
        ok(p.at(cx + d, cy + d) == white && p.at(cx + d, cy - d) == white,
           "15001: diagonals at %d from the centre are not white", d);
}

} // namespace

int main(int argc, char **argv) {
    qxtest::Module module;
    if (!module.load(argc, argv))
        return 1;
    Decoded decoded[4];
    for (int i = 0; i < 4; ++i)
        decoded[i] = test_mark(module.handle, marks[i]);
    test_masks(decoded[0], decoded[2], decoded[1], decoded[3]);
    test_triangle(decoded[0].gdi);
    test_disc(decoded[1].gdi);
    return qxtest::finish("marks");
}
