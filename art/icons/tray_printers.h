// The 16 x 16 printers of icon groups 700, 701 and 702, each drawn once.
// The drawing is the 8-bit image, in shaded colours of its own, and the
// notification-area pictures 501 to 503 show it pixel for pixel; the 4-bit
// image is the same drawing with each colour taken to a standard one, and
// its status lights where that depth has them.
#pragma once

#include "primitives/image.h"

namespace art::icons {

enum class TrayPrinter {
    rainbow_sheet, // 700: a printer with a rainbow-striped sheet coming out
    window,        // 701: a printer with a blue-framed window in front of it
    square,        // 702: a printer inside a framed cyan square; all opaque
};

// `depth` 8 or 4. Alpha is 255 (opaque) or 0 (transparent, colour black).
Image tray_printer(TrayPrinter printer, int depth);

// The stripes of 700's sheet in the 8-bit images, top to bottom.
extern const Rgb shaded_rainbow[6];

} // namespace art::icons
