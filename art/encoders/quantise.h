// Reduces a true-colour drawing to an indexed picture that uses exactly the
// number of colours its format states, keeping named colours exact.
//
// A small, deterministic median cut (integer arithmetic, no threads) with a
// few refinement rounds, then a repair pass: unused and duplicate entries
// are dropped and the worst-served colour is split off until exactly
// `colours` entries are used. A final check stops the run if any figure
// does not hold, naming the picture.
#pragma once

#include <string>

#include "encoders/palette.h"
#include "primitives/image.h"

namespace art {

struct QuantiseRequest {
    // Distinct colours the pixels end up using, exactly (1 to 256).
    int colours = 0;
    // Entries stored in the colour table (>= the entries it needs); the
    // entries no pixel uses are `filler`.
    int table_size = 256;
    // Entries kept exactly, at the start of the table in this order
    // (backgrounds, the magenta key, named colours). A fixed entry takes the
    // pixels of exactly its colour and no others, so an anti-aliased edge
    // never turns into key colour. A fixed colour that no pixel uses is
    // still stored and does not count towards `colours`.
    Palette fixed = {};
    Rgb filler = black;
};

struct Quantised {
    IndexedImage image;
    Palette table; // exactly request.table_size entries

    // The picture as it will be stored (every pixel its table colour).
    Image picture() const;
};

// `drawing`'s alpha is ignored: draw onto an opaque background. The drawing
// must hold at least `colours` distinct colours (a quantiser cannot invent
// any); `what` names the picture in messages, e.g. "510".
Quantised quantise(const Image &drawing, const QuantiseRequest &request, const std::string &what);

// Fails the run unless `q` stores `table_size` entries, its pixels use
// exactly `colours` distinct colours and every fixed entry is where `request`
// puts it. quantise() calls it; drawings that build their tables by hand
// may call it too.
void check_quantised(const Quantised &q, const QuantiseRequest &request, const std::string &what);

} // namespace art
