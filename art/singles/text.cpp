/*
 * Lays out a text with Pango, measures its ink and moves the origin to centre that ink.
 */
#include "singles/text.h"

#include "primitives/canvas.h"
#include "primitives/fonts.h"
#include "primitives/text.h"

namespace art::singles {

void centred_text(cairo_t *cr, const char *text, double pixels, double cx, double cy, Rgb colour) {
    require_font("DejaVu Sans:bold", "DejaVuSans-Bold.ttf");
    PangoLayout *layout = text_layout(cr, {.family = "DejaVu Sans", .bold = true, .pixels = pixels}, text);
    // Centred on its ink rounded out to whole pixels.
    PangoRectangle ink;
    pango_layout_get_pixel_extents(layout, &ink, nullptr);
    set_colour(cr, colour);
    // The ink's own offset is taken off too: cx 12, ink.x 1 and width 8 give 7, so the ink spans 8
    // to 16.
    cairo_move_to(cr, cx - ink.x - ink.width / 2.0, cy - ink.y - ink.height / 2.0);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
}

} // namespace art::singles
