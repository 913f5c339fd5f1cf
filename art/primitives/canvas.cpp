/*
 * Wraps a cairo image surface and its drawing context, both owned for the canvas's lifetime, and
 * converts cairo's premultiplied pixels to straight colour and alpha on request.
 */
#include "primitives/canvas.h"

namespace art {

Canvas::Canvas(int width, int height, bool antialias)
    : width_(width), height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_)) {
    if (!antialias)
        cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
}

Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

Image Canvas::image() const {
    // Cairo requires a flush before the pixel memory is read directly, or pending drawing could be
    // missed.
    cairo_surface_flush(surface_);
    const unsigned char *data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    Image result(width_, height_);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            // Each pixel is a native-endian 32-bit word with alpha on top. Rows are stride bytes
            // apart, which may exceed 4 * width.
            const uint32_t p = *reinterpret_cast<const uint32_t *>(data + size_t(y) * stride + 4 * size_t(x));
            const uint8_t a = p >> 24;
            auto channel = [a](uint32_t v) -> uint8_t {
                // Divides alpha back out, rounding to nearest: 64 at alpha 128 gives (16320 + 64)
                // / 128 = 128. Alpha 0 yields black and avoids dividing by zero.
                return a == 0 ? 0 : static_cast<uint8_t>((v * 255 + a / 2) / a);
            };
            result.at(x, y) = {channel((p >> 16) & 0xFF), channel((p >> 8) & 0xFF), channel(p & 0xFF), a};
        }
    return result;
}

} // namespace art
