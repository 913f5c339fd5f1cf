// The 14 ink dots: 32 x 32 discs 27 pixels across with a white rim.
#pragma once

#include <vector>

#include "primitives/image.h"

namespace art::icons {

struct InkDotPicture {
    int group;
    Image picture;
};

// Groups 779 to 792, in order.
std::vector<InkDotPicture> draw_ink_dots();

} // namespace art::icons
