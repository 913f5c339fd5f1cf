/*
 * Reduces a picture to indexed colour in three steps: median_cut splits boxes of histogram colours
 * into a palette, map_nearest gives each pixel an index into it, and drop_unused compacts both
 * together. No state is kept between calls, so the caller must pass on the palette its indices
 * were made with. The refinement and the final mapping share nearest(), so both judge closeness
 * alike.
 */
#include "banner/median_cut.h"

#include <algorithm>
#include <array>
#include <map>

namespace art::banner {
namespace {

struct Weighted {
    Rgb colour;
    uint64_t count;
};

int channel(Rgb c, int axis) { return axis == 0 ? c.r : axis == 1 ? c.g : c.b; }

// The weight, axis and range describe the colours only after measure(), which must therefore run
// after each change to the list.
struct Box {
    std::vector<Weighted> colours;
    uint64_t weight = 0;
    int axis = 0, range = 0;

    void measure() {
        weight = 0;
        std::array<int, 3> lo{255, 255, 255}, hi{0, 0, 0};
        for (const auto &w : colours) {
            weight += w.count;
            for (int a = 0; a < 3; ++a) {
                lo[a] = std::min(lo[a], channel(w.colour, a));
                hi[a] = std::max(hi[a], channel(w.colour, a));
            }
        }
        axis = 0;
        for (int a = 1; a < 3; ++a)
            if (hi[a] - lo[a] > hi[axis] - lo[axis])
                axis = a;
        range = hi[axis] - lo[axis];
    }
    // Splitting pays most where many pixels sit far apart.
    uint64_t priority() const { return colours.size() < 2 ? 0 : weight * uint64_t(range) * uint64_t(range); }

    Rgb mean() const {
        uint64_t sum[3] = {};
        for (const auto &w : colours)
            for (int a = 0; a < 3; ++a)
                sum[a] += w.count * uint64_t(channel(w.colour, a));
        // Adding half the weight rounds to the nearest value: a sum of 7 over weight 2 gives 4.
        // The weight must not be zero.
        auto avg = [&](int a) { return uint8_t((sum[a] + weight / 2) / weight); };
        return {avg(0), avg(1), avg(2)};
    }
};

uint32_t distance(Rgb a, Rgb b) {
    const int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return uint32_t(dr * dr + dg * dg + db * db);
}

size_t nearest(Rgb c, const Palette &palette) {
    size_t best = 0;
    uint32_t best_distance = UINT32_MAX;
    for (size_t i = 0; i < palette.size(); ++i)
        if (const uint32_t d = distance(c, palette[i]); d < best_distance) {
            best = i;
            best_distance = d;
        }
    return best;
}

} // namespace

Palette median_cut(const Image &image, const Palette &fixed, size_t size) {
    std::map<Rgb, uint64_t> histogram;
    for (const auto &p : image.pixels)
        ++histogram[p.rgb()];
    // Colours the fixed entries give exactly need no box of their own.
    for (const Rgb &c : fixed)
        histogram.erase(c);

    std::vector<Box> boxes(1);
    for (const auto &[colour, count] : histogram)
        boxes[0].colours.push_back({colour, count});
    boxes[0].measure();
    while (fixed.size() + boxes.size() < size) {
        auto worst = std::max_element(boxes.begin(), boxes.end(),
                                      [](const Box &a, const Box &b) { return a.priority() < b.priority(); });
        // Zero means no box holds two different colours, so the palette may end up smaller than
        // asked.
        if (worst->priority() == 0)
            break;
        Box &box = *worst;
        const int axis = box.axis;
        std::stable_sort(box.colours.begin(), box.colours.end(), [axis](const Weighted &a, const Weighted &b) {
            return channel(a.colour, axis) < channel(b.colour, axis);
        });
        uint64_t seen = 0;
        size_t cut = 1;
        // Walks to the weighted median but stops at the last colour, so both halves keep at least
        // one. Counts 1, 1, 1, 5 cut at 3; counts 5, 1, 1, 1 cut at 1.
        for (; cut < box.colours.size() - 1; ++cut) {
            seen += box.colours[cut - 1].count;
            if (2 * seen >= box.weight)
                break;
        }
        Box upper;
        upper.colours.assign(box.colours.begin() + ptrdiff_t(cut), box.colours.end());
        box.colours.resize(cut);
        box.measure();
        upper.measure();
        // This may move the boxes in memory, so the reference `box` must not be used after it.
        boxes.push_back(std::move(upper));
    }

    Palette palette = fixed;
    // The first box stays empty when the fixed entries cover the whole picture; its mean() would
    // divide by zero.
    for (const Box &box : boxes)
        if (box.weight > 0)
            palette.push_back(box.mean());

    // Lloyd rounds: move each free entry to the mean of the colours it serves.
    for (int round = 0; round < 4; ++round) {
        // Fixed entries collect sums too, so the colours they serve do not pull on the free ones.
        std::vector<std::array<uint64_t, 4>> sums(palette.size(), {0, 0, 0, 0});
        for (const auto &[colour, count] : histogram) {
            auto &s = sums[nearest(colour, palette)];
            s[0] += count * colour.r;
            s[1] += count * colour.g;
            s[2] += count * colour.b;
            s[3] += count;
        }
        // Starting past the fixed entries keeps them exact, and a free entry that serves no colour
        // stays where it is.
        for (size_t i = fixed.size(); i < palette.size(); ++i)
            if (const uint64_t n = sums[i][3]; n > 0)
                palette[i] = {uint8_t((sums[i][0] + n / 2) / n), uint8_t((sums[i][1] + n / 2) / n),
                              uint8_t((sums[i][2] + n / 2) / n)};
    }
    return palette;
}

// Indices are bytes, so the palette may hold at most 256 entries. The memo limits the palette
// search to once per distinct colour.
IndexedImage map_nearest(const Image &image, const Palette &palette) {
    std::map<Rgb, uint8_t> memo;
    IndexedImage out(image.width, image.height);
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        const Rgb c = image.pixels[i].rgb();
        auto found = memo.find(c);
        if (found == memo.end())
            found = memo.emplace(c, uint8_t(nearest(c, palette))).first;
        out.indices[i] = found->second;
    }
    return out;
}

void drop_unused(IndexedImage &image, Palette &palette) {
    std::vector<bool> used(palette.size(), false);
    for (uint8_t i : image.indices)
        used[i] = true;
    // With entries 0 and 2 used out of three, renumber becomes 0, 0, 1; the middle value is never
    // read.
    std::vector<uint8_t> renumber(palette.size(), 0);
    Palette kept;
    for (size_t i = 0; i < palette.size(); ++i)
        if (used[i]) {
            renumber[i] = uint8_t(kept.size());
            kept.push_back(palette[i]);
        }
    for (uint8_t &i : image.indices)
        i = renumber[i];
    palette = std::move(kept);
}

} // namespace art::banner
