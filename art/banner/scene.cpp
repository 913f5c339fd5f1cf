/*
 * Paints the banner back to front on one canvas, then checks the edges returned by the last two
 * layers before handing out the picture.
 */
#include "banner/scene.h"

#include "primitives/canvas.h"
#include "program/fail.h"

namespace art::banner {

Image draw_scene() {
    Canvas canvas(banner_width, banner_height);
    cairo_t *cr = canvas.cr();
    draw_ground_and_curl(cr);
    draw_hourglass(cr);
    const double blocks_right = draw_product_blocks(cr);
    const double brand_left = draw_brand(cr);
    // Blocks ending at 440 pass with the brand at 448 and fail with it at 447.
    if (blocks_right + 8 > brand_left)
        fail("banner: the product blocks end at x %.1f, into the brand at %.1f", blocks_right, brand_left);
    return canvas.image();
}

} // namespace art::banner
