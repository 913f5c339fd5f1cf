/*
 * Counts the drawing's distinct colours, sets the fixed ones aside and reduces the rest to k table
 * entries. median_cut() gives a first guess, refine() moves it towards the cluster means, and
 * repair() restores the exact count, which the first two can miss. These steps pass indices into
 * one unchanging list of bins, so their work grows with distinct colours, not pixels. Pixels are
 * mapped only at the end, through a per-colour lookup, and check_quantised() tests the result
 * before it is returned.
 */
#include "encoders/quantise.h"

#include "program/fail.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>

namespace art {

namespace {

// One distinct colour of the drawing and how many pixels have it.
struct Bin {
    Rgb colour;
    int64_t count;
};

int64_t distance2(Rgb a, Rgb b) {
    // 64 bits because callers multiply the result by a pixel count: the largest value, 195075,
    // leaves the signed 32-bit range at 11009 pixels.
    const int64_t dr = int(a.r) - b.r, dg = int(a.g) - b.g, db = int(a.b) - b.b;
    return dr * dr + dg * dg + db * db;
}

uint8_t channel(Rgb c, int k) { return k == 0 ? c.r : k == 1 ? c.g : c.b; }

// Pixel-weighted mean; `members` must not be empty, or the total it divides by is zero.
Rgb mean_of(const std::vector<Bin> &bins, const std::vector<int> &members) {
    int64_t sum[3] = {0, 0, 0}, total = 0;
    for (int i : members) {
        for (int k = 0; k < 3; ++k)
            sum[k] += channel(bins[i].colour, k) * bins[i].count;
        total += bins[i].count;
    }
    // Adding half the total rounds to nearest: one pixel each of 3 and 4 gives (7 + 1) / 2 = 4.
    auto avg = [total](int64_t s) { return static_cast<uint8_t>((s + total / 2) / total); };
    return {avg(sum[0]), avg(sum[1]), avg(sum[2])};
}

int64_t error_of(const std::vector<Bin> &bins, const std::vector<int> &members, Rgb centre) {
    int64_t e = 0;
    for (int i : members)
        e += distance2(bins[i].colour, centre) * bins[i].count;
    return e;
}

// Median cut: split the box of largest error along its widest channel at
// the pixel-weighted median until there are `k` boxes (or nothing to split).
std::vector<Rgb> median_cut(const std::vector<Bin> &bins, int k) {
    std::vector<std::vector<int>> boxes(1);
    for (int i = 0; i < int(bins.size()); ++i)
        boxes[0].push_back(i);
    while (int(boxes.size()) < k) {
        int worst = -1;
        int64_t worst_error = -1;
        for (int b = 0; b < int(boxes.size()); ++b) {
            // A single colour cannot be split; once each box is down to one, `worst` stays -1 and
            // the loop ends with fewer than `k` boxes.
            if (boxes[b].size() < 2)
                continue;
            const int64_t e = error_of(bins, boxes[b], mean_of(bins, boxes[b]));
            if (e > worst_error)
                worst = b, worst_error = e;
        }
        if (worst < 0)
            break;
        auto &box = boxes[worst];
        int axis = 0, widest = -1;
        for (int a = 0; a < 3; ++a) {
            int lo = 255, hi = 0;
            for (int i : box)
                lo = std::min<int>(lo, channel(bins[i].colour, a)), hi = std::max<int>(hi, channel(bins[i].colour, a));
            if (hi - lo > widest)
                axis = a, widest = hi - lo;
        }
        // Stable, so colours equal on this channel keep their order and the cut does not depend on
        // the standard library.
        std::stable_sort(box.begin(), box.end(), [&](int x, int y) {
            return channel(bins[x].colour, axis) < channel(bins[y].colour, axis);
        });
        int64_t total = 0, run = 0;
        for (int i : box)
            total += bins[i].count;
        // Both halves keep at least one colour. Counts 5, 1, 1, 1 cut after the first, as 2 * 5 >=
        // 8; counts 1, 1, 6 do not reach half in time and cut before the last.
        size_t cut = 1;
        for (; cut < box.size() - 1; ++cut) {
            run += bins[box[cut - 1]].count;
            if (2 * run >= total)
                break;
        }
        // Copied out before the box shrinks; push_back comes last because it may move the boxes
        // and leave `box` dangling.
        std::vector<int> upper(box.begin() + cut, box.end());
        box.resize(cut);
        boxes.push_back(std::move(upper));
    }
    std::vector<Rgb> entries;
    for (const auto &box : boxes)
        entries.push_back(mean_of(bins, box));
    return entries;
}

// Index of the nearest entry; ties go to the lower index.
int nearest(const std::vector<Rgb> &entries, Rgb c) {
    int best = 0;
    int64_t best_d = INT64_MAX;
    for (int e = 0; e < int(entries.size()); ++e) {
        const int64_t d = distance2(entries[e], c);
        if (d < best_d)
            best = e, best_d = d;
    }
    return best;
}

std::vector<std::vector<int>> clusters(const std::vector<Bin> &bins, const std::vector<Rgb> &entries) {
    std::vector<std::vector<int>> members(entries.size());
    for (int i = 0; i < int(bins.size()); ++i)
        members[nearest(entries, bins[i].colour)].push_back(i);
    return members;
}

// Lloyd rounds: every entry moves to the mean of the colours it serves.
void refine(const std::vector<Bin> &bins, std::vector<Rgb> &entries, int rounds) {
    for (int r = 0; r < rounds; ++r) {
        const auto members = clusters(bins, entries);
        bool moved = false;
        for (size_t e = 0; e < entries.size(); ++e) {
            // mean_of() would divide by zero here; the entry stays put for repair() to drop.
            if (members[e].empty())
                continue;
            const Rgb m = mean_of(bins, members[e]);
            moved |= !(m == entries[e]);
            entries[e] = m;
        }
        if (!moved)
            break;
    }
}

// Darkest first, so tables read in a stable, sensible order.
bool by_lightness(Rgb a, Rgb b) {
    // Integer luma weights adding up to 1000: pure blue scores 29070 and sorts before pure red at
    // 76245. Equal scores fall back to colour order, so the unstable std::sort still has one
    // possible result.
    const int la = 299 * a.r + 587 * a.g + 114 * a.b, lb = 299 * b.r + 587 * b.g + 114 * b.b;
    return la != lb ? la < lb : a < b;
}

// Drops entries that serve nobody or repeat an earlier entry or a fixed
// colour, then splits the worst-served cluster (its colour that costs the
// most becomes an entry of its own) until exactly `k` entries serve pixels.
// Split-off entries are colours of the drawing, so they never empty again.
void repair(const std::vector<Bin> &bins, std::vector<Rgb> &entries, int k, const Palette &fixed,
            const std::string &what) {
    // A pass returns, drops entries or adds one split; the bound stops the run if drops and splits
    // keep alternating.
    for (int guard = 0; guard <= int(bins.size()) + k; ++guard) {
        // Cluster in the table's final order, so ties settle as they will
        // when the pixels are mapped.
        std::sort(entries.begin(), entries.end(), by_lightness);
        const auto members = clusters(bins, entries);
        std::vector<Rgb> kept;
        std::vector<std::vector<int>> kept_members;
        // Starting from the fixed colours drops an entry equal to one of them, since the two would
        // count as a single used colour.
        std::set<Rgb> seen(fixed.begin(), fixed.end());
        for (size_t e = 0; e < entries.size(); ++e)
            if (!members[e].empty() && seen.insert(entries[e]).second)
                kept.push_back(entries[e]), kept_members.push_back(members[e]);
        if (kept.size() != entries.size()) {
            entries = kept; // re-cluster without the dropped entries
            continue;
        }
        if (int(entries.size()) == k)
            return;
        // Nothing was dropped, so kept_members lines up with `entries` from here on.
        int worst = -1, worst_bin = -1;
        int64_t worst_error = 0;
        for (size_t e = 0; e < entries.size(); ++e)
            for (int i : kept_members[e]) {
                // Distance and frequency both count: 5 pixels at squared distance 100 cost 500 and
                // win over 50 pixels at 9, which cost 450.
                const int64_t cost = distance2(bins[i].colour, entries[e]) * bins[i].count;
                if (cost > worst_error)
                    worst = int(e), worst_bin = i, worst_error = cost;
            }
        // Only a cost above 0 is taken, so here every colour already has an exact entry.
        if (worst < 0)
            fail("%s: cannot split any colour further", what.c_str());
        // This colour is not yet an entry, as its cost is above 0, nor a fixed one, as the free
        // bins leave those out.
        entries.push_back(bins[worst_bin].colour);
    }
    fail("%s: colour repair did not settle", what.c_str());
}

} // namespace

Image Quantised::picture() const {
    Image out(image.width, image.height);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            out.at(x, y) = opaque(table[image.at(x, y)]);
        }
    return out;
}

Quantised quantise(const Image &drawing, const QuantiseRequest &request, const std::string &what) {
    if (request.colours < 1 || request.colours > 256 || request.table_size < request.colours || request.table_size > 256)
        fail("%s: asked for %d colours in a table of %d", what.c_str(), request.colours, request.table_size);
    // The set merges repeats, so a smaller size means a colour was listed twice and would claim
    // two indices.
    const std::set<Rgb> fixed_set(request.fixed.begin(), request.fixed.end());
    if (fixed_set.size() != request.fixed.size())
        fail("%s: fixed colours repeat", what.c_str());

    // An ordered map, so the bins come out in colour order wherever the pixels lie.
    std::map<Rgb, int64_t> histogram;
    for (const auto &p : drawing.pixels)
        ++histogram[p.rgb()];
    std::vector<Bin> free_bins;
    int fixed_used = 0;
    for (const auto &[colour, count] : histogram) {
        if (fixed_set.count(colour))
            ++fixed_used;
        else
            free_bins.push_back({colour, count});
    }
    // With 16 colours asked for and 3 of 4 fixed ones present, k is 13, yet the table needs 4 + 13
    // = 17 entries, as an unused fixed colour still takes a slot.
    const int k = request.colours - fixed_used;
    if (k < 0 || int(free_bins.size()) < k)
        fail("%s: the drawing has %d fixed and %zu other colours; %d are needed", what.c_str(), fixed_used,
             free_bins.size(), request.colours);
    if (int(request.fixed.size()) + k > request.table_size)
        fail("%s: fixed and quantised entries do not fit the table", what.c_str());

    std::vector<Rgb> entries;
    if (int(free_bins.size()) == k) {
        for (const auto &b : free_bins)
            entries.push_back(b.colour);
    } else if (k > 0) {
        entries = median_cut(free_bins, k);
        refine(free_bins, entries, 16);
        repair(free_bins, entries, k, request.fixed, what);
    }
    // repair() clustered in this same order, so ties resolve alike in the lookup below.
    std::sort(entries.begin(), entries.end(), by_lightness);

    Quantised q;
    q.table = request.fixed;
    q.table.insert(q.table.end(), entries.begin(), entries.end());
    q.table.resize(request.table_size, request.filler);

    std::map<Rgb, uint8_t> lookup;
    for (size_t i = 0; i < request.fixed.size(); ++i)
        lookup[request.fixed[i]] = static_cast<uint8_t>(i);
    // Free colours search only the quantised entries, never the fixed ones; with 4 fixed colours,
    // quantised entry 2 becomes index 6.
    for (const auto &[colour, count] : histogram)
        if (!lookup.count(colour))
            lookup[colour] = static_cast<uint8_t>(request.fixed.size() + nearest(entries, colour));
    q.image = IndexedImage(drawing.width, drawing.height);
    for (int y = 0; y < drawing.height; ++y)
        for (int x = 0; x < drawing.width; ++x)
            q.image.at(x, y) = lookup[drawing.at(x, y).rgb()];
    check_quantised(q, request, what);
    return q;
}

void check_quantised(const Quantised &q, const QuantiseRequest &request, const std::string &what) {
    if (int(q.table.size()) != request.table_size)
        fail("%s: table holds %zu entries, expected %d", what.c_str(), q.table.size(), request.table_size);
    for (size_t i = 0; i < request.fixed.size(); ++i)
        if (!(q.table[i] == request.fixed[i]))
            fail("%s: fixed entry %zu moved", what.c_str(), i);
    std::set<Rgb> used;
    for (uint8_t index : q.image.indices) {
        if (index >= q.table.size())
            fail("%s: pixel index outside the table", what.c_str());
        used.insert(q.table[index]);
    }
    // Compares colours, not indices: two entries of the same colour count once.
    if (int(used.size()) != request.colours)
        fail("%s: pixels use %zu colours, expected %d", what.c_str(), used.size(), request.colours);
}

} // namespace art
