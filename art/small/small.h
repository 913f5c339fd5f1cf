// The small pictures 920 to 928, 16 x 16 each, as drawings in true colour;
// small.cpp stores each at its depth with its colour count.
#pragma once

#include "primitives/image.h"

namespace art::small {

Image draw_920();
Image draw_921();
Image draw_922();
Image draw_923();
Image draw_924();
Image draw_925();
Image draw_926();
Image draw_927();
Image draw_928();

} // namespace art::small
