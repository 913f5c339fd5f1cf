// Pixel art written as rows of characters, one character a pixel, with a
// legend from character to colour: the way small icons are best drawn.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/fail.h"
#include "core/image.h"

namespace art {

// '.' is transparent (alpha 0, colour black) unless the legend names it.
inline Image from_rows(const std::vector<std::string> &rows, const std::map<char, Rgb> &legend,
                       const char *what) {
    const int h = static_cast<int>(rows.size()), w = h ? static_cast<int>(rows[0].size()) : 0;
    Image image(w, h, {0, 0, 0, 0});
    for (int y = 0; y < h; ++y) {
        if (static_cast<int>(rows[y].size()) != w)
            fail("%s: row %d is %zu wide, expected %d", what, y, rows[y].size(), w);
        for (int x = 0; x < w; ++x) {
            const char c = rows[y][x];
            const auto found = legend.find(c);
            if (found != legend.end())
                image.at(x, y) = {found->second.r, found->second.g, found->second.b, 255};
            else if (c != '.')
                fail("%s: '%c' at (%d, %d) is not in the legend", what, c, x, y);
        }
    }
    return image;
}

// Lays `top` onto `base` at (x, y): opaque pixels replace, transparent ones
// leave `base` as it is.
inline void paste(Image &base, const Image &top, int x, int y) {
    for (int ty = 0; ty < top.height; ++ty)
        for (int tx = 0; tx < top.width; ++tx)
            if (top.at(tx, ty).a == 255 && base.contains(x + tx, y + ty))
                base.at(x + tx, y + ty) = top.at(tx, ty);
}

} // namespace art
