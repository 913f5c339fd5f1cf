// The small pictures drawn pixel by pixel: at 16 x 16 in the standard 16
// colours (and 923's six), every pixel is a decision, not a rendering.
#include "small/small.h"

#include <map>
#include <string>
#include <vector>

#include "core/pixmap.h"

namespace art::small {

namespace {

const Rgb light_grey{192, 192, 192}, dark_grey{128, 128, 128}, cyan{0, 255, 255},
    dark_cyan{0, 128, 128}, blue{0, 0, 255}, yellow{255, 255, 0};

// One letter for each colour, the same in every picture; '.' is the light
// grey ground.
const std::map<char, Rgb> letters = {
    {'.', light_grey}, {'K', black}, {'W', white},  {'G', dark_grey}, {'C', cyan},
    {'D', dark_cyan},  {'B', blue},  {'Y', yellow}, {'M', magenta},
};

Image pixel_art(const std::vector<std::string> &rows, const char *what) {
    return from_rows(rows, letters, what);
}

} // namespace

// A black-and-cyan rounded object; a cyan stroke leaves it toward the lower right.
Image draw_920() {
    return pixel_art({
                         "................",
                         ".....KKKKKK.....",
                         "...KKCCCCCCKK...",
                         "..KCWWCCCCCCDK..",
                         "..KCWCCCCCCCDK..",
                         ".KCCCCCCCCCDDDK.",
                         ".KCCCCCCCCDDDDK.",
                         ".KGGGGGGGGGGGGK.",
                         ".KKKKKKKKKKKKKK.",
                         ".KKKKKKKKKKKGGK.",
                         "..KKKKKKKKKGGK..",
                         "..KKKKKKKKKKKKC.",
                         "...KKKKKKKKKCCC.",
                         ".....KKKKKK.CCC.",
                         ".............CCB",
                         "..............B.",
                     },
                     "920");
}

// A white wedge rising to the right, a small black figure above its high end.
Image draw_921() {
    return pixel_art({
                         "................",
                         "...........KK...",
                         "...........KK...",
                         ".........KKKKKK.",
                         "...........KK...",
                         "...........KK...",
                         "..........K..K..",
                         ".........K....K.",
                         "..............WG",
                         "............WWWG",
                         "..........WWWWWG",
                         "........WWWWWWWG",
                         "......WWWWWWWWWG",
                         "....WWWWWWWWWWWG",
                         "..WWWWWWWWWWWWWG",
                         ".GGGGGGGGGGGGGG.",
                     },
                     "921");
}

// Two capital letters A with a small blue mark between them.
Image draw_922() {
    return pixel_art({
                         "................",
                         "................",
                         "...K........K...",
                         "..GKG......GKG..",
                         "..KGK......KGK..",
                         "..K.K......K.K..",
                         ".GK.KG....GK.KG.",
                         ".K...K....K...K.",
                         ".K...K.BB.K...K.",
                         ".KKKKK.BB.KKKKK.",
                         "GK...KG..GK...KG",
                         "K.....K..K.....K",
                         "K.....K..K.....K",
                         "................",
                         "................",
                         "................",
                     },
                     "922");
}

// An outlined rounded body, a white sheet standing in its top, yellow and
// blue details at its lower right.
Image draw_923() {
    return pixel_art({
                         "................",
                         ".....KKKKKK.....",
                         ".....KWWWWK.....",
                         ".....KWWWWK.....",
                         "..KKKKWWWWKKKK..",
                         ".KGGGKKKKKKGGGK.",
                         ".KGGGGGGGGGGGGK.",
                         ".KGGGGGGGGGGGGK.",
                         ".KGGGGGGGGGGGGK.",
                         ".KGGGGGGGGYYBGK.",
                         ".KGGGGGGGGYYBGK.",
                         ".KGGGGGGGGGGGGK.",
                         "..KKKKKKKKKKKK..",
                         "................",
                         "................",
                         "................",
                     },
                     "923");
}

// A black-framed box filling the cell, three ink bars inside; the magenta
// bar is ink, not the key colour.
Image draw_924() {
    return pixel_art({
                         "WKKKKKKKKKKKKKKW",
                         "K..............K",
                         "K..CC..MM..YY..K",
                         "K..CC..MM..YY..K",
                         "K..CC..MM..YY..K",
                         "K..CC..MM..YY..K",
                         "K..CC..MM..YY..K",
                         "K..CC..MM..YY..K",
                         "K..CC..MM..YY..K",
                         "K..CC..MM..YY..K",
                         "K..CC..MM..YY..K",
                         "K..CC..MM..YY..K",
                         "K..CC..MM..YY..K",
                         "K..CC..MM..YY..K",
                         "K..............K",
                         "KKKKKKKKKKKKKKKK",
                     },
                     "924");
}

} // namespace art::small
