// Small path helpers shared by the banner's layers.
#pragma once

#include <cairo.h>

#include "core/image.h"
#include "core/shapes.h"

namespace art::banner {

inline void add_stop(cairo_pattern_t *p, double at, Rgb c, double alpha = 1.0) {
    cairo_pattern_add_color_stop_rgba(p, at, c.r / 255.0, c.g / 255.0, c.b / 255.0, alpha);
}

} // namespace art::banner
