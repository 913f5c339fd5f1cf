/*
 * Lays out text with pango, measures its ink and places it by that ink instead of by the layout's
 * origin. Both measure_text and draw_text scale the context by the font's stretch before calling
 * text_layout, then use glyph_box to bring the extents back to the caller's units. Each layout
 * also reports the font files it used to the manifest, so measuring alone records them.
 */
#include "primitives/text.h"

#include <string>

#include <pango/pangofc-font.h>

#include "primitives/canvas.h"
#include "program/fail.h"
#include "program/manifest.h"

namespace art {

namespace {

// Pango may take glyphs from another font than the one asked for; the
// manifest records every file that lays out a run.
void note_fonts_used(PangoLayout *layout) {
    PangoLayoutIter *iter = pango_layout_get_iter(layout);
    do {
        const PangoLayoutRun *run = pango_layout_iter_get_run_readonly(iter);
        // Pango gives a null run at the end of a line. In a do-while, continue goes to the
        // condition, so the iterator still advances.
        if (run == nullptr || !PANGO_IS_FC_FONT(run->item->analysis.font))
            continue;
        FcPattern *pattern = pango_fc_font_get_pattern(PANGO_FC_FONT(run->item->analysis.font));
        FcChar8 *file = nullptr;
        if (FcPatternGetString(pattern, FC_FILE, 0, &file) == FcResultMatch)
            note_font_file(reinterpret_cast<const char *>(file));
    } while (pango_layout_iter_next_run(iter));
    pango_layout_iter_free(iter);
}

} // namespace

PangoLayout *text_layout(cairo_t *cr, const Font &font, std::string_view text) {
    PangoLayout *layout = pango_cairo_create_layout(cr);
    PangoContext *context = pango_layout_get_context(layout);
    cairo_font_options_t *options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    // The layout does not notice changes made directly to its context; without this call it could
    // keep results from the old font options.
    pango_layout_context_changed(layout);

    PangoFontDescription *description = pango_font_description_new();
    pango_font_description_set_family(description, font.family);
    pango_font_description_set_weight(description, font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    // Pango counts in units of 1/PANGO_SCALE, with PANGO_SCALE being 1024, so 12 pixels become
    // 12288. The absolute size keeps the screen's dots per inch out of it.
    pango_font_description_set_absolute_size(description, font.pixels * PANGO_SCALE);
    pango_layout_set_font_description(layout, description);
    pango_font_description_free(description);

    if (font.letter_spacing != 0) {
        PangoAttrList *attributes = pango_attr_list_new();
        pango_attr_list_insert(attributes, pango_attr_letter_spacing_new(int(font.letter_spacing * PANGO_SCALE)));
        pango_layout_set_attributes(layout, attributes);
        pango_attr_list_unref(attributes);
    }
    // A string_view need not end in a zero byte, while length -1 makes pango read up to one, hence
    // the temporary string.
    pango_layout_set_text(layout, std::string(text).c_str(), -1);
    note_fonts_used(layout);
    return layout;
}

namespace {

TextBox glyph_box(PangoLayout *layout, double stretch) {
    PangoRectangle glyphs, logical;
    pango_layout_get_extents(layout, &glyphs, &logical);
    // Extents are in the layout's unstretched units, so only x and width take the factor: a width
    // of 20480 at stretch 0.5 is 10 pixels.
    return {stretch * glyphs.x / PANGO_SCALE, double(glyphs.y) / PANGO_SCALE,
            stretch * glyphs.width / PANGO_SCALE, double(glyphs.height) / PANGO_SCALE};
}

} // namespace

TextBox measure_text(cairo_t *cr, const Font &font, std::string_view text) {
    cairo_save(cr);
    // Scaling comes before the layout is made, so that pango lays out for the same transformation
    // that draw_text uses and the box agrees with the drawing.
    cairo_scale(cr, font.stretch, 1.0);
    PangoLayout *layout = text_layout(cr, font, text);
    const TextBox box = glyph_box(layout, font.stretch);
    g_object_unref(layout);
    cairo_restore(cr);
    return box;
}

void draw_text(cairo_t *cr, const Font &font, std::string_view text, double x, double y, Rgb colour) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, font.stretch, 1.0);
    PangoLayout *layout = text_layout(cr, font, text);
    const TextBox box = glyph_box(layout, font.stretch);
    // This shift happens inside the scaled frame, so x is divided by the stretch again: box.x = 1
    // at stretch 0.5 moves by 2 units, which is 1 pixel. y is not scaled.
    cairo_translate(cr, -box.x / font.stretch, -box.y);
    set_colour(cr, colour);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
    cairo_restore(cr);
}

void draw_text_centred(cairo_t *cr, const Font &font, std::string_view text, double cx, double cy, Rgb colour,
                       Centring centring) {
    if (centring == Centring::whole_pixels) {
        if (font.stretch != 1.0)
            fail("text \"%.*s\": centring on whole pixels takes an unstretched font", int(text.size()),
                 text.data());
        PangoLayout *layout = text_layout(cr, font, text);
        PangoRectangle glyphs;
        pango_layout_get_pixel_extents(layout, &glyphs, nullptr);
        set_colour(cr, colour);
        // With cx = 10, glyphs.x = 1 and a width of 7, the origin goes to 5.5 and the box spans
        // 6.5 to 13.5, centred on 10.
        cairo_move_to(cr, cx - glyphs.x - glyphs.width / 2.0, cy - glyphs.y - glyphs.height / 2.0);
        pango_cairo_show_layout(cr, layout);
        g_object_unref(layout);
        return;
    }
    // The box's size already includes the stretch, so half of it gives the top left corner that
    // draw_text expects.
    const TextBox box = measure_text(cr, font, text);
    draw_text(cr, font, text, cx - box.width / 2, cy - box.height / 2, colour);
}

} // namespace art
