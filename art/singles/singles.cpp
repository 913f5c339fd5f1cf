// Stores the single pictures: 400 in the standard 16-colour table, the
// wordmark twice with the same bytes, and the instruction strip reduced to
// its 252 colours with the frame, dividers and arrow red kept exact.
#include <string>

#include "encoders/bmp.h"
#include "encoders/palette.h"
#include "encoders/quantise.h"
#include "program/registry.h"
#include "singles/singles.h"

namespace art::singles {

namespace {

void draw_singles(Output &out) {
    const IndexedImage boxes = index_exact(draw_check_boxes(), standard16(), "400");
    out.bitmap(400, indexed_dib(boxes, 4, standard16()));

    const Quantised wordmark = quantise(
        draw_wordmark(), {.colours = wordmark_colours, .table_size = 256, .fixed = wordmark_ramp()}, "595");
    const Bytes wordmark_dib = indexed_dib(wordmark.image, 8, wordmark.table);
    out.bitmap(595, wordmark_dib);
    out.bitmap(17540, wordmark_dib);

    Palette strip_fixed = {white, black};
    strip_fixed.insert(strip_fixed.end(), std::begin(divider_columns), std::end(divider_columns));
    const Quantised strip =
        quantise(draw_instruction_strip(), {.colours = 252, .table_size = 256, .fixed = strip_fixed}, "30500");
    out.bitmap(30500, indexed_dib(strip.image, 8, strip.table));
}

} // namespace

ART_FAMILY(singles, "single pictures: check boxes, the wordmark (twice), the instruction strip",
           draw_singles);

} // namespace art::singles
