/*
 * Renders each arrow shape once, then stamps it with its tip at fixed pixels on a transparent
 * frame the size of the printer picture, one frame per group. `catalogue` holds the shapes and
 * `groups` says which go where; a `Drawing` value is the index that joins them. Both tables are
 * written by hand, so `draw_pointer_arrows` checks them as it draws: catalogue order, tips still
 * visible, tips close to the printer part they name, and no shape left unplaced. A table entry
 * that breaks one of these rules ends in `fail`.
 */
#include "icons/pointer_arrows.h"

#include <set>

#include "encoders/icon_image.h"
#include "icons/arrows.h"
#include "printers/layout.h"
#include "program/fail.h"

namespace art::icons {

namespace {

// The 15 drawings. Each is sized to the room behind the tips it serves:
// down arrows in three lengths under the top of the frame, up-right ones
// steeper near the left edge and flatter near the bottom.
enum Drawing {
    down_short, down_medium, down_long, down_long_leaning,
    up_left,
    down_left, down_left_steep, down_left_long,
    up_right, up_right_long, up_right_steep, up_right_steep_short,
    up_right_flat, up_right_flatter, up_right_flattest,
    // Stays last, so that it equals the number of drawings: it sizes `catalogue`, bounds the
    // drawing loop and is the count that the final check expects.
    drawing_count
};

// `drawing` repeats the row's own index, which lets the code check that the table follows the
// order of the enum.
struct Catalogued {
    Drawing drawing;
    ArrowShape shape;
};

// Rows stand in enum order because arrows look their shape up by index. A missing row leaves a
// zeroed entry at the end, whose `drawing` of 0 does not match its index. Axis y grows downward as
// in the image, so {1, -1} is up and to the right, and {-0.3, 1} is down with a lean to the left.
const Catalogued catalogue[drawing_count] = {
    //                                          length shaft head  head   axis          squash
    //                                                 width width length
    {down_short,           {Points::down,      11, 5, 11, 6, {0.12, 1},    0.85}},
    {down_medium,          {Points::down,      17, 5, 12, 7, {0.12, 1},    0.85}},
    {down_long,            {Points::down,      25, 6, 14, 8, {0.12, 1},    0.85}},
    {down_long_leaning,    {Points::down,      23, 6, 14, 8, {-0.3, 1},    0.85}},
    {up_left,              {Points::up_left,   20, 6, 13, 7, {-1, -1},     0.85}},
    {down_left,            {Points::down_left, 18, 5, 12, 7, {-1, 1},      0.85}},
    {down_left_steep,      {Points::down_left, 18, 5, 12, 7, {-0.55, 1},   0.85}},
    {down_left_long,       {Points::down_left, 24, 6, 14, 8, {-1, 0.9},    0.85}},
    {up_right,             {Points::up_right,  18, 5, 12, 7, {1, -1},      0.85}},
    {up_right_long,        {Points::up_right,  25, 6, 14, 8, {1, -1},      0.85}},
    {up_right_steep,       {Points::up_right,  19, 5, 12, 7, {0.5, -1},    0.85}},
    {up_right_steep_short, {Points::up_right,  14, 5, 11, 6, {0.45, -1},   0.85}},
    {up_right_flat,        {Points::up_right,  17, 5, 11, 6, {1, -0.55},   0.85}},
    {up_right_flatter,     {Points::up_right,  15, 5, 10, 6, {1, -0.35},   0.8}},
    {up_right_flattest,    {Points::up_right,  13, 4, 9, 6,  {1, -0.25},   0.8}},
};

using printer_layout::Target;

// `x` and `y` are pixels of the whole frame, counted from its top left corner. `reaches` has no
// effect on what is drawn; it only names the face that the tip is measured against.
struct Arrow {
    Drawing drawing;
    int x, y;       // where the tip lands
    Target reaches; // the part of the printer the tip reaches
};

struct ArrowGroup {
    int group;
    std::vector<Arrow> arrows; // drawn in this order, later over earlier
};

constexpr Target support = Target::paper_support, cover = Target::top_cover, front = Target::front_face,
                 side = Target::side_face, slot = Target::output_slot, tray = Target::output_tray;

// Each tip as the groups place it; 828 and 832 reuse the arrows of 771 and
// 821, and 842 is 841 with 840 drawn over it.
const Arrow arrow_771{down_medium, 71, 22, support};
const Arrow arrow_821{down_medium, 64, 25, support};
const Arrow arrow_840{up_right_flatter, 59, 63, slot};
const Arrow arrow_841{up_right_flat, 58, 74, slot};

// The pictures come out in the order of this table and nothing sorts them, so a new group has to
// go in at its place by number.
const std::vector<ArrowGroup> groups = {
    {770, {{down_medium, 63, 27, support}}},
    {771, {arrow_771}},
    {772, {{up_left, 78, 29, support}}},
    {777, {{down_short, 73, 16, support}}},
    {810, {{up_right, 43, 28, cover}}},
    {811, {{up_right_steep, 16, 28, cover}}},
    {812, {{down_short, 54, 14, support}}},
    {814, {{down_long_leaning, 37, 54, front}}},
    {817, {{down_long, 51, 42, cover}}},
    {818, {{down_left_steep, 94, 53, side}}},
    {819, {{up_right_long, 39, 58, slot}}},
    {820, {{down_long_leaning, 24, 59, slot}}},
    {821, {arrow_821, {up_right, 28, 66, tray}}},
    {822, {{up_right_steep_short, 12, 57, front}, {up_right_flatter, 47, 77, tray}}},
    {823, {{up_right_steep, 20, 60, slot}}},
    {824, {{down_long, 59, 39, cover}}},
    {825, {{down_left_long, 77, 57, front}}},
    {826, {{up_right_flat, 64, 69, slot}}},
    {828, {arrow_771, {up_right_flat, 43, 70, tray}}},
    {829, {{down_left, 87, 27, support}}},
    {830, {{up_right_steep, 18, 55, front}, {up_right_flatter, 52, 76, tray}}},
    {831, {{down_long, 48, 33, cover}}},
    {832, {arrow_821, {up_right_flattest, 32, 78, tray}}},
    {833, {{up_right_flatter, 59, 77, tray}}},
    {834, {{up_right_steep, 20, 43, cover}}},
    {835, {{down_short, 89, 18, support}}},
    {836, {{down_left, 89, 22, support}}},
    {837, {{up_right_flatter, 33, 75, tray}}},
    {838, {{down_long, 63, 37, cover}}},
    {839, {{down_long_leaning, 41, 45, cover}}},
    {840, {arrow_840}},
    {841, {arrow_841}},
    {842, {arrow_841, arrow_840}},
    {843, {{down_medium, 86, 27, support}}},
};

} // namespace

// Works in two stages: all the shapes are rendered first, then each group picks from them by
// index. A shape used by several groups, such as `down_medium`, is therefore rendered once.
std::vector<ArrowGroupPicture> draw_pointer_arrows() {
    std::vector<ArrowDrawing> drawings;
    for (int i = 0; i < drawing_count; ++i) {
        // Without this match `drawings[a.drawing]` below would pick another arrow's picture.
        if (catalogue[i].drawing != i)
            fail("arrows: the catalogue is out of order at %d", i);
        drawings.push_back(draw_arrow(catalogue[i].shape));
    }
    // A set, since many groups share a drawing and repeats must not count twice.
    std::set<Drawing> used;
    std::vector<ArrowGroupPicture> pictures;
    for (const ArrowGroup &g : groups) {
        Image frame = transparent(printer_layout::width, printer_layout::height);
        for (const Arrow &a : g.arrows) {
            place_arrow(frame, drawings[a.drawing], a.x, a.y);
            used.insert(a.drawing);
        }
        // A second pass, after all the group's arrows are in place, because a later arrow can
        // paint over an earlier tip. In 842 the tip of 841 at (58, 74) goes down first and must
        // still be black once 840 is drawn with its tip at (59, 63).
        for (const Arrow &a : g.arrows) {
            if (frame.at(a.x, a.y) != opaque(black))
                fail("arrows: group %d: tip (%d, %d) is covered", g.group, a.x, a.y);
            // Measured from the tip to the named face; a tip may lie off the face by up to
            // `beside` pixels.
            const double off = distance_to(printer_layout::face_of(a.reaches), {double(a.x), double(a.y)});
            if (off > printer_layout::beside)
                fail("arrows: group %d: tip (%d, %d) is %.1f pixels from the part it reaches", g.group, a.x,
                     a.y, off);
        }
        pictures.push_back({g.group, std::move(frame)});
    }
    // Catches a shape that no group uses any more. `up_left`, for one, is placed by 772 alone, so
    // taking that arrow out means taking the shape out as well.
    if (used.size() != drawing_count)
        fail("arrows: %zu of %d drawings placed", used.size(), int(drawing_count));
    return pictures;
}

} // namespace art::icons
