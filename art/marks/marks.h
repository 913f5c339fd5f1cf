// The two status marks, drawn by pixel rules (pixel centres tested against
// the shapes) so that every pixel, and so every run of their RLE4 streams,
// is pinned. Indices are into the standard 16-colour table.
#pragma once

#include "primitives/image.h"

namespace art::marks {

// The entries of the standard 16-colour table that the marks use.
enum Entry : uint8_t {
    entry_black = 0,
    entry_dark_yellow = 3,
    entry_light_grey = 7,
    entry_dark_grey = 8,
    entry_red = 9,
    entry_yellow = 11,
    entry_white = 15,
};

// Warning triangle, apex at the top centre of a square frame.
struct TriangleShape {
    int size;                      // frame width and height
    double apex_y, base_y;         // y of the apex and of the base line
    double half_base;              // half the base width
    double left_edge;              // dark yellow band inside the left side
    double right_edge;             // black band inside the right side
    double bottom_edge;            // black band above the base
    int light_fringe;              // of 16 samples, how many an outside pixel needs to be light grey
    int dark_fringe;               // ... and to be dark grey
    int bar_top, bar_bottom;       // rows of the exclamation bar (inclusive)
    int dot_top;                   // first of the dot's two rows
};

// Red disc with a white diagonal cross and a grey shadow below right.
struct DiscShape {
    int size;
    double cx, cy, radius;
    int shadow_dx, shadow_dy;
    double cross_half_width;       // half the width of each bar of the cross
    double cross_reach;            // half the length of each bar
};

IndexedImage draw_triangle(const TriangleShape &shape);
IndexedImage draw_disc(const DiscShape &shape);

// Black wherever the mark is not white; white elsewhere.
IndexedImage mask_not_white(const IndexedImage &mark);
// Black over the disc and its shadow, the cross included.
IndexedImage mask_disc(const DiscShape &shape);

// The marks and masks exactly as bitmaps 15000 to 15003 store them, for
// pictures that show the same marks (defined in marks.cpp, with the shapes).
IndexedImage warning_mark(); // 15000
IndexedImage error_mark();   // 15001
IndexedImage warning_mask(); // 15002
IndexedImage error_mask();   // 15003

} // namespace art::marks
