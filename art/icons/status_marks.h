// The status-mark groups 15110 to 15113 and 32124: bitmaps 15000 and 15001
// in the top left corner of a 32 x 32 icon, opaque exactly where their
// masks 15002 and 15003 are black.
#pragma once

#include "encoders/icon_image.h"

namespace art::icons {

struct MarkImages {
    IconImage warning4, warning24; // 15000 through 15002
    IconImage stop4, stop24;       // 15001 through 15003
};

MarkImages status_mark_images();

} // namespace art::icons
