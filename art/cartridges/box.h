// A box in parallel projection: a corner and three edge vectors give the
// three faces a viewer above and in front of it sees.
#pragma once

#include "primitives/paths.h"

namespace art {

struct BoxView {
    Point origin;         // front bottom left corner
    Point width, depth, height; // edge vectors on screen

    Point at(double w, double d, double h) const {
        return {origin.x + width.x * w + depth.x * d + height.x * h,
                origin.y + width.y * w + depth.y * d + height.y * h};
    }
    // (u, v) run along width and height on the front, width and depth on
    // the top, depth and height on the side.
    Quad front() const { return {at(0, 0, 1), at(1, 0, 1), at(1, 0, 0), at(0, 0, 0)}; }
    Quad top() const { return {at(0, 0, 1), at(1, 0, 1), at(1, 1, 1), at(0, 1, 1)}; }
    Quad side() const { return {at(1, 0, 1), at(1, 1, 1), at(1, 1, 0), at(1, 0, 0)}; }
    // The whole silhouette, for outlines and masks.
    std::vector<Point> outline() const {
        return {at(0, 0, 0), at(1, 0, 0), at(1, 1, 0), at(1, 1, 1), at(0, 1, 1), at(0, 0, 1)};
    }
};

} // namespace art
