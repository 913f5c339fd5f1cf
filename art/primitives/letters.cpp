/*
 * Turns rows of characters into an image and combines such images. from_letters first passes the
 * drawing's own colours through check_own, which compares them with the standard legend and with a
 * table shared by all calls, and only then looks up each character. The images mark empty pixels
 * by alpha, which on_ground fills and paste skips.
 */
#include "primitives/letters.h"

#include "program/fail.h"

namespace art {

namespace {

const std::map<char, Rgb> &standard_letters() {
    // In the order of the legend in letters.h.
    static const std::map<char, Rgb> letters = {
        {'k', black},   {'W', white},        {'d', dark_grey}, {'l', light_grey},
        {'r', red},     {'R', dark_red},     {'g', green},     {'G', dark_green},
        {'y', yellow},  {'Y', dark_yellow},  {'b', blue},      {'B', dark_blue},
        {'m', magenta}, {'M', dark_magenta}, {'c', cyan},      {'C', dark_cyan},
    };
    return letters;
}

// Every own colour named so far, with the drawing that named it first.
std::map<char, std::pair<Rgb, std::string>> &own_letters() {
    // Lives as long as the program and is never cleared, so a conflict is found between any two
    // calls, whatever drawings they belong to.
    static std::map<char, std::pair<Rgb, std::string>> letters;
    return letters;
}

void check_own(const OwnColours &own, const char *what) {
    for (const auto &[letter, colour] : own) {
        if (letter == '.' || standard_letters().count(letter))
            fail("%s: '%c' is a letter of the standard legend, not one of its own", what, letter);
        // emplace keeps an existing entry, so the first drawing's name stays for the message.
        // Naming a character again with the same colour passes.
        const auto [named, first] = own_letters().emplace(letter, std::pair{colour, std::string(what)});
        if (!first && named->second.first != colour)
            fail("%s: '%c' names (%d, %d, %d), but %s has it name (%d, %d, %d)", what, letter, colour.r,
                 colour.g, colour.b, named->second.second.c_str(), named->second.first.r,
                 named->second.first.g, named->second.first.b);
    }
}

} // namespace


Image from_letters(const std::vector<std::string> &rows, const char *what, const OwnColours &own) {
    check_own(own, what);
    // The first row sets the width that the others must match; no rows give a 0 x 0 image.
    const int h = static_cast<int>(rows.size()), w = h ? static_cast<int>(rows[0].size()) : 0;
    Image image(w, h, transparent_pixel);
    for (int y = 0; y < h; ++y) {
        if (static_cast<int>(rows[y].size()) != w)
            fail("%s: row %d is %zu wide, expected %d", what, y, rows[y].size(), w);
        for (int x = 0; x < w; ++x) {
            const char c = rows[y][x];
            if (c == '.')
                continue;
            auto found = standard_letters().find(c);
            // The own legend is searched only after the standard one fails; check_own has ruled
            // out a character being in both.
            if (found == standard_letters().end() && (found = own.find(c)) == own.end())
                fail("%s: '%c' at (%d, %d) is in neither legend", what, c, x, y);
            image.at(x, y) = opaque(found->second);
        }
    }
    return image;
}

Image on_ground(Image picture, Rgb ground) {
    for (Rgba &p : picture.pixels)
        if (p.a == 0)
            p = opaque(ground);
    return picture;
}

void paste(Image &base, const Image &top, int x, int y) {
    // Pixels landing outside base are dropped: with x = -1, column 0 of top is skipped and column
    // 1 lands in column 0.
    for (int ty = 0; ty < top.height; ++ty)
        for (int tx = 0; tx < top.width; ++tx)
            if (top.at(tx, ty).a == 255 && base.contains(x + tx, y + ty))
                base.at(x + tx, y + ty) = top.at(tx, ty);
}

} // namespace art
