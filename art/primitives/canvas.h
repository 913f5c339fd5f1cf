// A cairo drawing surface whose result comes back as an art::Image.
#pragma once

#include <cairo.h>

#include "primitives/image.h"

namespace art {

class Canvas {
public:
    // `antialias` false makes whole-pixel rectangles and half-pixel lines
    // exact; curves still need pixel rules of their own where exactness
    // matters.
    Canvas(int width, int height, bool antialias = true);
    ~Canvas();
    Canvas(const Canvas &) = delete;
    Canvas &operator=(const Canvas &) = delete;

    cairo_t *cr() const { return cr_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // Un-premultiplied pixels, rows top first.
    Image image() const;

private:
    int width_, height_;
    cairo_surface_t *surface_;
    cairo_t *cr_;
};

// cairo takes colours as 0..1 doubles.
inline void set_colour(cairo_t *cr, Rgb c, double alpha = 1.0) {
    cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, alpha);
}

// Paints the whole canvas (within any clip) in one colour.
inline void fill_background(cairo_t *cr, Rgb c) {
    set_colour(cr, c);
    cairo_paint(cr);
}

} // namespace art
