// The 34 pointer-arrow groups: a blank 32 x 32 image and a 111 x 88 image
// with one or two arrows aimed at parts of the printer picture.
#pragma once

#include <vector>

#include "primitives/image.h"

namespace art::icons {

struct ArrowGroupPicture {
    int group;
    Image frame; // 111 x 88
};

// In ascending group order.
std::vector<ArrowGroupPicture> draw_pointer_arrows();

} // namespace art::icons
