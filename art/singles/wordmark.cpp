// 595 and 17540: the maker's wordmark, "Qellan" (the maker the version block
// names), in dark blue on white. The anti-aliased lettering is snapped onto
// a ramp of 15 steps from white to dark blue, so the picture uses exactly
// those 15.
#include "singles/singles.h"

#include "primitives/canvas.h"
#include "primitives/paths.h"

namespace art::singles {

Palette wordmark_ramp() {
    Palette ramp;
    for (int step = 0; step < wordmark_colours; ++step)
        ramp.push_back(mix(white, dark_blue, step / double(wordmark_colours - 1)));
    return ramp;
}

Image draw_wordmark() {
    Canvas canvas(120, 42);
    cairo_t *cr = canvas.cr();
    fill_background(cr, white);
    draw_text_centred(cr, lettering(25), "Qellan", 60, 19, dark_blue, Centring::whole_pixels);
    // A swash under the name.
    cairo_move_to(cr, 14, 36.5);
    cairo_curve_to(cr, 40, 31.5, 80, 31.5, 106, 36.5);
    cairo_set_line_width(cr, 2.2);
    set_colour(cr, dark_blue);
    cairo_stroke(cr);
    // Coverage from the red channel (white 255 to dark blue 0), to the
    // nearest ramp step.
    Image image = canvas.image();
    const Palette ramp = wordmark_ramp();
    for (auto &p : image.pixels) {
        const int step = ((255 - p.r) * (wordmark_colours - 1) + 127) / 255;
        p = opaque(ramp[step]);
    }
    return image;
}

} // namespace art::singles
