/*
 * Checks the font on each call before returning its description at the given size.
 */
#include "primitives/fonts.h"
#include "singles/singles.h"

namespace art::singles {

Font lettering(double pixels) {
    require_font("DejaVu Sans:bold", "DejaVuSans-Bold.ttf");
    return {.family = "DejaVu Sans", .bold = true, .pixels = pixels};
}

} // namespace art::singles
