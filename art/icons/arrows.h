// Pointer arrows: thick tilted slabs in five colours, laid over the 111 x 88
// printer pictures. A drawing is made once and placed by whole pixels, so
// every placement of one drawing has the same pixels, and its tip lands on
// the exact pixel asked for.
#pragma once

#include "primitives/image.h"
#include "primitives/masks.h"

namespace art::icons {

enum class Points { down, up_left, up_right, down_left };

// The arrow as a flat shape on a tilted plane: `axis` is the pointing
// direction in the frame; the across direction is its perpendicular
// shortened by `squash`, which tilts the slab; the slab's thickness shows
// as the side below and to the right.
struct ArrowShape {
    Points points;
    double length;      // tail to apex along the axis, in pixels
    double shaft_width;
    double head_width;
    double head_length;
    Point axis;
    double squash;
};

struct ArrowDrawing {
    Image picture; // transparent around the arrow and its shadow
    int tip_x = 0, tip_y = 0; // the outermost outline pixel in the pointing direction
    Points points = Points::down;
};

ArrowDrawing draw_arrow(const ArrowShape &shape);

// Lays the drawing's opaque pixels over `frame` with its tip at (x, y).
// Stops the run if any part of the arrow would fall outside the frame.
void place_arrow(Image &frame, const ArrowDrawing &arrow, int x, int y);

// The unit step of a pointing direction, for finding the outermost pixel.
Point step_of(Points points);

} // namespace art::icons
