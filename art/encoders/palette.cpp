/*
 * Holds the standard 16-colour table and converts between colours and palette indices. Colours are
 * matched exactly, never to the nearest entry, and alpha is ignored throughout.
 */
#include "encoders/palette.h"

#include "program/fail.h"

#include <map>
#include <set>

namespace art {

// An entry's position is the index stored in pixels, so reordering the table changes the encoded
// images.
const Palette &standard16() {
    static const Palette table = {
        black,     dark_red, dark_green, dark_yellow, dark_blue, dark_magenta, dark_cyan, light_grey,
        dark_grey, red,      green,      yellow,      blue,      magenta,      cyan,      white,
    };
    return table;
}

IndexedImage index_exact(const Image &image, const Palette &palette, const std::string &what) {
    std::map<Rgb, uint8_t> lookup;
    // Counting down lets a lower index overwrite a higher one. Indices are kept in a byte, so the
    // palette may have at most 256 entries.
    for (size_t i = palette.size(); i-- > 0;) // the first of duplicate entries wins
        lookup[palette[i]] = static_cast<uint8_t>(i);
    IndexedImage indexed(image.width, image.height);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const Rgb c = image.at(x, y).rgb();
            const auto found = lookup.find(c);
            if (found == lookup.end())
                fail("%s: pixel (%d, %d) has colour (%d, %d, %d), not in its palette", what.c_str(), x, y,
                     c.r, c.g, c.b);
            indexed.at(x, y) = found->second;
        }
    return indexed;
}

// Colours come out in order of first appearance, which makes the table repeatable for the same
// picture.
Palette colours_of(const Image &image) {
    Palette result;
    std::set<Rgb> seen;
    for (const auto &p : image.pixels)
        if (seen.insert(p.rgb()).second)
            result.push_back(p.rgb());
    return result;
}

int used_entries(const IndexedImage &image) {
    std::set<uint8_t> used(image.indices.begin(), image.indices.end());
    return static_cast<int>(used.size());
}

} // namespace art
