// The small pictures drawn pixel by pixel: at 16 x 16 in the standard 16
// colours (and 923's six), every pixel is a decision, not a rendering.
#include "small/small.h"

#include <string>
#include <vector>

#include "primitives/letters.h"
#include "primitives/whole_pixels.h"

namespace art::small {

namespace {

// 920 to 923 stand on light grey.
Image on_light_grey(const std::vector<std::string> &rows, const char *what) {
    return on_ground(from_letters(rows, what), light_grey);
}

} // namespace

// A black-and-cyan rounded object; a cyan stroke leaves it toward the lower right.
Image draw_920() {
    return on_light_grey(
        {
            "................",
            ".....kkkkkk.....",
            "...kkcccccckk...",
            "..kcWWccccccCk..",
            "..kcWcccccccCk..",
            ".kcccccccccCCCk.",
            ".kccccccccCCCCk.",
            ".kddddddddddddk.",
            ".kkkkkkkkkkkkkk.",
            ".kkkkkkkkkkkddk.",
            "..kkkkkkkkkddk..",
            "..kkkkkkkkkkkkc.",
            "...kkkkkkkkkccc.",
            ".....kkkkkk.ccc.",
            ".............ccb",
            "..............b.",
        },
        "920");
}

// A white wedge rising to the right, a small black figure above its high end.
Image draw_921() {
    return on_light_grey(
        {
            "................",
            "...........kk...",
            "...........kk...",
            ".........kkkkkk.",
            "...........kk...",
            "...........kk...",
            "..........k..k..",
            ".........k....k.",
            "..............Wd",
            "............WWWd",
            "..........WWWWWd",
            "........WWWWWWWd",
            "......WWWWWWWWWd",
            "....WWWWWWWWWWWd",
            "..WWWWWWWWWWWWWd",
            ".dddddddddddddd.",
        },
        "921");
}

// Two capital letters A with a small blue mark between them.
Image draw_922() {
    return on_light_grey(
        {
            "................",
            "................",
            "...k........k...",
            "..dkd......dkd..",
            "..kdk......kdk..",
            "..k.k......k.k..",
            ".dk.kd....dk.kd.",
            ".k...k....k...k.",
            ".k...k.bb.k...k.",
            ".kkkkk.bb.kkkkk.",
            "dk...kd..dk...kd",
            "k.....k..k.....k",
            "k.....k..k.....k",
            "................",
            "................",
            "................",
        },
        "922");
}

// An outlined rounded body, a white sheet standing in its top, yellow and
// blue details at its lower right.
Image draw_923() {
    return on_light_grey(
        {
            "................",
            ".....kkkkkk.....",
            ".....kWWWWk.....",
            ".....kWWWWk.....",
            "..kkkkWWWWkkkk..",
            ".kdddkkkkkkdddk.",
            ".kddddddddddddk.",
            ".kddddddddddddk.",
            ".kddddddddddddk.",
            ".kddddddddyybdk.",
            ".kddddddddyybdk.",
            ".kddddddddddddk.",
            "..kkkkkkkkkkkk..",
            "................",
            "................",
            "................",
        },
        "923");
}

// A black-framed box filling the cell, white at its two top corners, three
// ink bars inside on light grey; the magenta bar is ink, not the key colour.
Image draw_924() {
    Image p(16, 16, opaque(light_grey));
    outline(p, 0, 0, 15, 15, black);
    set_pixel(p, 0, 0, white);
    set_pixel(p, 15, 0, white);
    int x = 3;
    for (const Rgb ink : {cyan, magenta, yellow}) {
        fill(p, x, 2, x + 1, 13, ink);
        x += 4;
    }
    return p;
}

} // namespace art::small
