// The two product blocks: a red "genuine" tag above each cartridge number,
// the four colour tags beside the first, one black tag beside the second.
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string_view>

#include "banner/scene.h"
#include "primitives/canvas.h"
#include "primitives/paths.h"
#include "primitives/text.h"

namespace art::banner {
namespace {

// Our own cartridge numbers: the set, and the same number with L for the
// large black cartridge.
constexpr std::string_view set_number = "IQ75";
constexpr std::string_view large_black_number = "IQ75L";
constexpr std::string_view genuine = "純正";

struct ColourTag {
    std::string_view name;
    Rgb fill, text;
};
constexpr std::array<ColourTag, 4> colour_tags{{
    {"シアン", ink_cyan, ground_white},
    {"マゼンタ", ink_magenta, ground_white},
    {"イエロー", ink_yellow, ink_black},
    {"ブラック", ink_black, ground_white},
}};

constexpr Font number_font{
    .family = japanese_family, .bold = true, .pixels = 48, .stretch = 0.84, .letter_spacing = -3};
constexpr Font genuine_font{.family = japanese_family, .bold = true, .pixels = 13};
constexpr Font tag_font{.family = japanese_family, .bold = true, .pixels = 10};
constexpr double tag_width = 44, tag_height = 14, tag_gap = 3, tag_margin = 7;
constexpr double genuine_top = 25, genuine_width = 44, genuine_height = 19;
constexpr double number_top = 53;
constexpr double first_block_left = 132, rule_margin = 11;

void genuine_tag(cairo_t *cr, double x) {
    rounded_rectangle(cr, x, genuine_top, genuine_width, genuine_height, 2);
    set_colour(cr, tag_red);
    cairo_fill(cr);
    draw_text_centred(cr, genuine_font, genuine, x + genuine_width / 2, genuine_top + genuine_height / 2,
                      ground_white);
}

void colour_tag(cairo_t *cr, const ColourTag &tag, double x, double y) {
    rounded_rectangle(cr, x, y, tag_width, tag_height, tag_height / 2);
    set_colour(cr, tag.fill);
    cairo_fill(cr);
    draw_text_centred(cr, tag_font, tag.name, x + tag_width / 2, y + tag_height / 2, tag.text);
}

// Draws one block from `left`; returns its right edge. The tags stand in
// a column centred on the number's height.
double block(cairo_t *cr, double left, std::string_view number, std::span<const ColourTag> tags) {
    genuine_tag(cr, left);
    const TextBox box = measure_text(cr, number_font, number);
    draw_text(cr, number_font, number, left, number_top, number_grey);
    const double tags_left = left + box.width + tag_margin;
    const double column = double(tags.size()) * tag_height + double(tags.size() - 1) * tag_gap;
    double y = number_top + box.height / 2 - column / 2;
    for (const ColourTag &tag : tags) {
        colour_tag(cr, tag, tags_left, y);
        y += tag_height + tag_gap;
    }
    return tags_left + tag_width;
}

} // namespace

double draw_product_blocks(cairo_t *cr) {
    const double first_right = block(cr, first_block_left, set_number, colour_tags);
    const double rule_x = std::round(first_right + rule_margin);
    cairo_rectangle(cr, rule_x, 18, 1, 88);
    set_colour(cr, rule_grey);
    cairo_fill(cr);
    return block(cr, rule_x + 1 + rule_margin, large_black_number, std::span(colour_tags).subspan(3, 1));
}

} // namespace art::banner
