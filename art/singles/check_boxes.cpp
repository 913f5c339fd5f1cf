// 400: a strip of two 16 x 16 cells on white, an empty check box and a
// ticked one, each a 10 x 10 black square outline.
#include "singles/singles.h"

#include "core/pixmap.h"

namespace art::singles {

Image draw_check_boxes() {
    return from_rows({
                         "................................",
                         "................................",
                         "................................",
                         "...KKKKKKKKKK......KKKKKKKKKK...",
                         "...K........K......K........K...",
                         "...K........K......K......K.K...",
                         "...K........K......K.....KK.K...",
                         "...K........K......K.K..KK..K...",
                         "...K........K......K.KKKK...K...",
                         "...K........K......K..KK....K...",
                         "...K........K......K..K.....K...",
                         "...K........K......K........K...",
                         "...KKKKKKKKKK......KKKKKKKKKK...",
                         "................................",
                         "................................",
                         "................................",
                     },
                     {{'.', white}, {'K', black}}, "400");
}

} // namespace art::singles
