// The small pictures drawn pixel by pixel: at 16 x 16 in the standard 16
// colours (and 923's six), every pixel is a decision, not a rendering.
#include "small/small.h"

#include "core/pixmap.h"

namespace art::small {

namespace {

const Rgb light_grey{192, 192, 192}, dark_grey{128, 128, 128}, cyan{0, 255, 255},
    dark_cyan{0, 128, 128}, blue{0, 0, 255}, yellow{255, 255, 0};

} // namespace

// A black-and-cyan rounded object; a cyan stroke leaves it toward the lower right.
Image draw_920() {
    return from_rows({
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
                     {{'.', light_grey}, {'K', black}, {'C', cyan}, {'D', dark_cyan},
                      {'W', white}, {'G', dark_grey}, {'B', blue}},
                     "920");
}

// A white wedge rising to the right, a small black figure above its high end.
Image draw_921() {
    return from_rows({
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
                     {{'.', light_grey}, {'K', black}, {'W', white}, {'G', dark_grey}},
                     "921");
}

// Two capital letters A with a small blue mark between them.
Image draw_922() {
    return from_rows({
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
                     {{'.', light_grey}, {'K', black}, {'G', dark_grey}, {'B', blue}},
                     "922");
}

// An outlined rounded body, a white sheet standing in its top, yellow and
// blue details at its lower right.
Image draw_923() {
    return from_rows({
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
                     {{'.', light_grey}, {'K', black}, {'G', dark_grey}, {'W', white},
                      {'Y', yellow}, {'B', blue}},
                     "923");
}

// A black-framed box filling the cell, three ink bars inside; the magenta
// bar is ink, not the key colour.
Image draw_924() {
    return from_rows({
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
                     {{'.', light_grey}, {'K', black}, {'W', white}, {'C', cyan},
                      {'M', magenta}, {'Y', yellow}},
                     "924");
}

} // namespace art::small
