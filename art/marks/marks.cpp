// Status marks 15000 (warning) and 15001 (error) with their masks 15002 and
// 15003, stored in BI_RLE4. Their stream lengths are part of what the host
// sees (the header's image size), so the shapes below were chosen among
// faithful variants for exactly the stated lengths, and the run stops if a
// change to a shape or to the encoder moves one.
#include <string>

#include "encoders/bmp.h"
#include "encoders/palette.h"
#include "encoders/rle4.h"
#include "marks/marks.h"
#include "program/fail.h"
#include "program/registry.h"

namespace art::marks {

namespace {

constexpr TriangleShape warning{
    .size = 30,
    .apex_y = 0.5,
    .base_y = 28.5,
    .half_base = 13.25,
    .left_edge = 1.5,
    .right_edge = 1.5,
    .bottom_edge = 2.0,
    .light_fringe = 2,
    .dark_fringe = 6,
    .bar_top = 10,
    .bar_bottom = 20,
    .dot_top = 23,
};

constexpr DiscShape error{
    .size = 28,
    .cx = 13.75,
    .cy = 13.75,
    .radius = 13.25,
    .shadow_dx = 2,
    .shadow_dy = 3,
    .cross_half_width = 1.75,
    .cross_reach = 8.8,
};

struct Mark {
    int number;
    IndexedImage image;
    Rle4Runs runs;
    size_t length; // of the encoded stream
    int used;      // distinct colours
    bool absolute; // whether the stream must hold absolute runs
};

void write_mark(Output &out, const Mark &mark) {
    const Bytes stream = rle4_encode(mark.image, mark.runs);
    if (stream.size() != mark.length)
        fail("marks: %d: stream of %zu bytes, expected %zu", mark.number, stream.size(), mark.length);
    const int used = used_entries(mark.image);
    if (used != mark.used)
        fail("marks: %d: %d colours used, expected %d", mark.number, used, mark.used);
    Rle4Stats stats;
    const std::string what = std::to_string(mark.number);
    if (rle4_decode(mark.image.width, mark.image.height, stream, what.c_str(), &stats).indices !=
        mark.image.indices)
        fail("marks: %d: stream does not decode to the drawing", mark.number);
    if ((stats.absolute_runs > 0) != mark.absolute)
        fail("marks: %d: %d absolute runs", mark.number, stats.absolute_runs);
    out.bitmap(mark.number, rle4_dib(mark.image.width, mark.image.height, standard16(), stream));
}

void draw_marks(Output &out) {
    const Mark marks[] = {
        {15000, warning_mark(), Rle4Runs::lone_pixels_absolute, 418, 6, true},
        {15001, error_mark(), Rle4Runs::encoded_only, 332, 3, false},
        {15002, warning_mask(), Rle4Runs::encoded_only, 234, 2, false},
        {15003, error_mask(), Rle4Runs::encoded_only, 198, 2, false},
    };
    for (const auto &mark : marks)
        write_mark(out, mark);
}

} // namespace

IndexedImage warning_mark() { return draw_triangle(warning); }
IndexedImage error_mark() { return draw_disc(error); }
IndexedImage warning_mask() { return mask_not_white(warning_mark()); }
IndexedImage error_mask() { return mask_disc(error); }

ART_FAMILY(marks, "status marks (BI_RLE4) and their masks", draw_marks);

} // namespace art::marks
