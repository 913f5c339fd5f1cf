#include "singles/text.h"

#include <pango/pangocairo.h>

#include "core/canvas.h"
#include "core/fonts.h"

namespace art::singles {

void centred_text(cairo_t *cr, const char *text, double pixels, double cx, double cy, Rgb colour) {
    require_font("DejaVu Sans:bold", "DejaVuSans-Bold.ttf");
    PangoLayout *layout = pango_cairo_create_layout(cr);
    // Fixed font options: the result must not depend on the desktop's.
    cairo_font_options_t *options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(pango_layout_get_context(layout), options);
    cairo_font_options_destroy(options);
    pango_layout_context_changed(layout);
    PangoFontDescription *font = pango_font_description_from_string("DejaVu Sans Bold");
    pango_font_description_set_absolute_size(font, pixels * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    pango_layout_set_text(layout, text, -1);
    PangoRectangle ink;
    pango_layout_get_pixel_extents(layout, &ink, nullptr);
    set_colour(cr, colour);
    cairo_move_to(cr, cx - ink.x - ink.width / 2.0, cy - ink.y - ink.height / 2.0);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
}

} // namespace art::singles
