#include "icons/status_marks.h"

#include "encoders/palette.h"
#include "marks/marks.h"

namespace art::icons {

namespace {

// The mark in the top left corner of a 32 x 32 icon, opaque exactly where
// its mask is black (index 0), transparent elsewhere.
Image icon_of(const IndexedImage &mark, const IndexedImage &mask) {
    Image picture = transparent(32, 32);
    for (int y = 0; y < mark.height; ++y)
        for (int x = 0; x < mark.width; ++x)
            if (mask.at(x, y) == 0) {
                picture.at(x, y) = opaque(standard16()[mark.at(x, y)]);
            }
    return picture;
}

} // namespace

MarkImages status_mark_images() {
    const Image warning_icon = icon_of(marks::warning_mark(), marks::warning_mask());
    const Image stop_icon = icon_of(marks::error_mark(), marks::error_mask());
    return {icon4(warning_icon), icon24(warning_icon), icon4(stop_icon), icon24(stop_icon)};
}

} // namespace art::icons
