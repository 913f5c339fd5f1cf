// 400: a strip of two 16 x 16 cells on white, an empty check box and a
// ticked one, each a 10 x 10 black square outline.
#include "singles/singles.h"

#include "primitives/letters.h"

namespace art::singles {

Image draw_check_boxes() {
    const Image boxes = from_letters(
        {
            "................................",
            "................................",
            "................................",
            "...kkkkkkkkkk......kkkkkkkkkk...",
            "...k........k......k........k...",
            "...k........k......k......k.k...",
            "...k........k......k.....kk.k...",
            "...k........k......k.k..kk..k...",
            "...k........k......k.kkkk...k...",
            "...k........k......k..kk....k...",
            "...k........k......k..k.....k...",
            "...k........k......k........k...",
            "...kkkkkkkkkk......kkkkkkkkkk...",
            "................................",
            "................................",
            "................................",
        },
        "400");
    return on_ground(boxes, white);
}

} // namespace art::singles
