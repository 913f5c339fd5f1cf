// Pixel art written as rows of letters, one letter a pixel. One legend
// serves every drawing: '.' is transparent, and these letters name the
// standard colours, the same in every drawing:
//
//   k  black        W  white
//   d  dark grey    l  light grey
//   r  red          R  dark red
//   g  green        G  dark green
//   y  yellow       Y  dark yellow
//   b  blue         B  dark blue
//   m  magenta      M  dark magenta
//   c  cyan         C  dark cyan
//
// A drawing with colours of its own names them beside it, with other
// characters; such a character, too, means one colour in every drawing
// (the run stops if two drawings give it two colours).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "primitives/image.h"

namespace art {

using OwnColours = std::map<char, Rgb>;

// `what` names the drawing in messages.
Image from_letters(const std::vector<std::string> &rows, const char *what, const OwnColours &own = {});

// `picture` with its transparent pixels in `ground`, all opaque.
Image on_ground(Image picture, Rgb ground);

// Lays `top` onto `base` at (x, y): opaque pixels replace, transparent ones
// leave `base` as it is.
void paste(Image &base, const Image &top, int x, int y);

} // namespace art
