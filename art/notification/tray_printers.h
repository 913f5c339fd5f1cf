// The three 16 x 16 printer images of the notification area. They are the
// 16 x 16 8-bit images of icon groups 700, 701 and 702, and stand pixel for
// pixel in notification-area pictures 501, 502 and 503: drawn once, here.
#pragma once

#include "core/image.h"

namespace art {

// Alpha is 255 (opaque) or 0 (transparent, colour black).
Image tray_printer_700(); // a printer with a rainbow-striped sheet coming out
Image tray_printer_701(); // a printer with a blue-framed window in front of it
Image tray_printer_702(); // a printer inside a framed cyan square; all opaque

// The loudspeaker every notification-area picture shows, 16 x 16.
Image tray_loudspeaker();

} // namespace art
