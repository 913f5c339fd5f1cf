/*
 * Descends the resource tree of a mapped PE image over its raw bytes, gathering the resources it
 * stores and the problems found in it. The run method finds the tree through the PE headers and
 * has its whole range checked once; later reads are offsets held to that range. From there
 * directory calls itself from types to names to languages, filling key_ on the way down and
 * storing it on reaching a data entry. Damage reported through fatal ends the walk and bars
 * enumeration, while a disagreement passed to note lets it go on. Duplicates are sought last,
 * among the gathered keys.
 */
#include "worker/resource_walk.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <iterator>

#include "common/text.h"

namespace qxdump {

using protocol::ResourceKey;

namespace {

// More entries than this in all (a directory shared by many parents is
// walked once per parent) is a finding, and the walk stops.
constexpr uint32_t mostEntries = 1u << 20;
// Applied twice, separately: to the problems that go through note, and to the duplicates
// listed_twice reports.
constexpr uint32_t mostNoted = 16;

// Good for one run: the counters, flags and result start at their defaults here and are not reset
// by run.
class Walker {
public:
    Walker(const uint8_t *base, bool (*readable)(const void *, size_t))
        : base_(base), readable_(readable) {}

    // The headers are followed unchecked, so base_ must be an image the loader has already
    // accepted.
    ResourceWalk run() {
        const auto *dos = reinterpret_cast<const IMAGE_DOS_HEADER *>(base_);
        const auto *nt = reinterpret_cast<const IMAGE_NT_HEADERS32 *>(base_ + dos->e_lfanew);
        const IMAGE_DATA_DIRECTORY &d =
            nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_RESOURCE];
        // The resource slot has index 2, so the header must count at least 3 slots before d is
        // read. An image without resources gives an empty result that is still enumerable.
        if (nt->OptionalHeader.NumberOfRvaAndSizes <= IMAGE_DIRECTORY_ENTRY_RESOURCE ||
            d.VirtualAddress == 0)
            return walk_;
        imageSize_ = nt->OptionalHeader.SizeOfImage;
        rva_ = d.VirtualAddress;
        size_ = d.Size;
        // Subtracting after the first test keeps the sum from wrapping: in an image of 0x5000
        // bytes, RVA 0x4000 with size 0x1000 passes and 0x1001 does not. The reads in at and
        // name_of rely on this check.
        if (rva_ >= imageSize_ || size_ > imageSize_ - rva_ || !readable_(base_ + rva_, size_)) {
            fatal("the resource directory (RVA " + hex(rva_, 8) + ", " + decimal(size_) +
                  " bytes) lies outside the image's readable memory");
            return walk_;
        }
        directory(0, 0, "the root directory");
        // Also runs when the walk stopped at mostEntries, since that leaves enumerable true; the
        // keys are then only a part of what is stored.
        if (walk_.enumerable)
            listed_twice();
        // noted_ counts the suppressed ones too: 20 calls of note give 16 problems and a line
        // saying 4 more.
        if (noted_ > mostNoted)
            problem("the resource directory: " + decimal(noted_ - mostNoted) +
                    " more such problems");
        if (unlisted_)
            problem("the resource directory: loops start at " + decimal(protocol::mostLoops) +
                    " type or name entries and " + decimal(unlisted_) +
                    " more, not listed: a resource there that FindResourceExW does not find "
                    "is not said to lie on a loop");
        return walk_;
    }

private:
    // Offsets are relative to the start of the resource directory. The arguments are 64 bits wide
    // and the size is compared with what remains, so neither a large count nor a large offset can
    // wrap past the test.
    bool inside(uint64_t offset, uint64_t size) const {
        return offset <= size_ && size <= size_ - offset;
    }
    // The caller must have checked the offset with inside. Copying also allows for offsets that
    // are not aligned for T.
    template <typename T> T at(uint32_t offset) const {
        T value;
        std::memcpy(&value, base_ + rva_ + offset, sizeof value);
        return value;
    }
    // Every problem quotes at most 40 characters of a name, far below the
    // bound; the cut (at a character's start) is what keeps it one.
    void problem(std::string text) {
        if (text.size() > protocol::longestProblem) {
            // Leaves 3 bytes for the dots. UTF-8 continuation bytes have the top bits 10, so
            // stepping back over them keeps a character from being split.
            size_t end = protocol::longestProblem - 3;
            while (end && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
                --end;
            text = text.substr(0, end) + "...";
        }
        walk_.problems.push_back(std::move(text));
    }
    // Clearing enumerable also ends the loops of the directories further up, which test it before
    // each entry.
    void fatal(const std::string &text) {
        problem(text + ": it is not enumerated");
        walk_.enumerable = false;
    }
    // A directory of many entries that all disagree is told in a few lines.
    void note(const std::string &text) {
        if (noted_++ < mostNoted)
            problem(text);
    }

    // The entry's name or number; false when a name runs past the directory.
    // A name is kept as its first longestName characters, `cut` its length
    // when it is longer.
    bool name_of(uint32_t field, uint32_t &id, std::wstring &text, uint32_t &cut,
                 const std::string &where) {
        // With the high bit clear the field is a number in its low 16 bits; with it set, the other
        // 31 bits are the offset of a string. The caller passes id, text and cut zeroed or empty,
        // as only those that apply are set.
        if (!(field & 0x80000000u)) {
            id = field & 0xFFFF;
            return true;
        }
        const uint32_t offset = field & 0x7FFFFFFFu;
        if (!inside(offset, 2)) {
            fatal("the resource directory: " + where + " has its name at offset " + hex(offset, 8) +
                  ", past the directory's " + decimal(size_) + " bytes");
            return false;
        }
        // The string is a 16-bit character count followed by that many UTF-16 units, with no
        // terminator to rely on. The full length is checked even when only the start is kept.
        const uint16_t length = at<uint16_t>(offset);
        if (!inside(offset + 2ull, 2ull * length)) {
            fatal("the resource directory: " + where + " has a name of " + decimal(length) +
                  " characters at offset " + hex(offset, 8) + ", running past the directory's " +
                  decimal(size_) + " bytes");
            return false;
        }
        const uint32_t kept = std::min<uint32_t>(length, protocol::longestName);
        text.resize(kept);
        std::memcpy(text.data(), base_ + rva_ + offset + 2, 2ull * kept);
        cut = length > kept ? length : 0;
        return true;
    }

    // The type entry (depth 0) or name entry a loop starts from, as listed.
    ResourceKey loop_at(int depth) const {
        ResourceKey k = key_;
        if (depth == 0)
            k.nameId = 0, k.name.clear(), k.nameCut = 0;
        // key_ may still hold the language of an earlier resource; zero makes all loops under one
        // name compare equal.
        k.language = 0;
        return k;
    }

    // An empty text means the entry is numbered. A name of 40 characters is quoted whole; one of
    // 100 shows its first 40, the dots and its full length, which comes from cut when the kept
    // text is shorter.
    static std::string shown(uint32_t id, const std::wstring &text, uint32_t cut) {
        if (text.empty())
            return decimal(id);
        const size_t length = cut ? cut : text.size();
        return "\"" + shown_text(std::wstring_view(text).substr(0, 40)) +
               (length > 40 ? "...\" (" + decimal(length) + " characters)" : "\"");
    }

    static std::string type_shown(const ResourceKey &k) {
        static const char *const names[] = {nullptr,     "RT_CURSOR",       "RT_BITMAP",
                                            "RT_ICON",   "RT_MENU",         "RT_DIALOG",
                                            "RT_STRING", "RT_FONTDIR",      "RT_FONT",
                                            "RT_ACCELERATOR", "RT_RCDATA",  "RT_MESSAGETABLE",
                                            "RT_GROUP_CURSOR", nullptr,     "RT_GROUP_ICON",
                                            nullptr,     "RT_VERSION"};
        // Qualified because the variable being declared already hides the function of the same
        // name.
        const std::string shown = Walker::shown(k.typeId, k.typeName, k.typeNameCut);
        // Type 16 gives "type 16 (RT_VERSION)"; 13, a hole in the table, and 24, past its end,
        // give the number alone.
        if (!k.typeName.empty() || k.typeId >= std::size(names) || !names[k.typeId])
            return "type " + shown;
        return "type " + shown + " (" + names[k.typeId] + ")";
    }

    // A resource stored twice under one type, name and language: the API
    // finds one of them by its binary search, so a host never sees the
    // other's bytes, and a module rebuilt from what it sees lacks one entry.
    // A name kept cut is no key to compare by (two may differ past the
    // cut): such a resource is not read, and not said to be listed twice.
    void listed_twice() {
        std::vector<ResourceKey> sorted;
        for (const auto &k : walk_.keys)
            if (!k.cut())
                sorted.push_back(k);
        // Sorting puts equal keys side by side, so each run from i up to j is one resource and j -
        // i is how often it is listed.
        std::sort(sorted.begin(), sorted.end());
        uint32_t told = 0, untold = 0;
        for (size_t i = 0; i < sorted.size();) {
            size_t j = i + 1;
            while (j < sorted.size() && sorted[j] == sorted[i])
                ++j;
            // told advances only for runs longer than one, because the length is tested first; a
            // resource listed three times counts once.
            if (j - i > 1 && told++ < mostNoted) {
                const ResourceKey &k = sorted[i];
                problem("the resource directory lists a resource " +
                        std::string(keysCut_ || stopped_ ? "at least " : "") +
                        decimal(static_cast<int64_t>(j - i)) + " times: " + type_shown(k) +
                        ", name " + shown(k.nameId, k.name, k.nameCut) + ", language " +
                        decimal(k.language) + "; a host finds only one of them");
            } else if (j - i > 1) {
                ++untold;
            }
            i = j;
        }
        if (untold)
            problem("the resource directory: " + decimal(untold) +
                    " more resources listed more than once");
    }

    // depth 0: types, 1: names, 2: languages.
    void directory(uint32_t offset, int depth, const std::string &where) {
        // A parent may have been stopped by an earlier child, so the state is checked before
        // anything is read.
        if (!walk_.enumerable || stopped_)
            return;
        if (!inside(offset, sizeof(IMAGE_RESOURCE_DIRECTORY))) {
            fatal("the resource directory: " + where + " lies at offset " + hex(offset, 8) +
                  ", past the directory's " + decimal(size_) + " bytes");
            return;
        }
        const auto dir = at<IMAGE_RESOURCE_DIRECTORY>(offset);
        const uint32_t named = dir.NumberOfNamedEntries;
        const uint32_t count = named + dir.NumberOfIdEntries;
        const uint64_t first = offset + sizeof(IMAGE_RESOURCE_DIRECTORY);
        // Each entry takes 8 bytes. This one check covers the reads of all entries in the loop
        // below.
        if (!inside(first, 8ull * count)) {
            fatal("the resource directory: " + where + " (at offset " + hex(offset, 8) + ") lists " +
                  decimal(count) + " entries, running past the directory's " +
                  decimal(size_) + " bytes");
            return;
        }
        // Pushed only after the last early return; from here on every way out of the loop reaches
        // the pop at the end, so path_ holds just this directory and its ancestors.
        path_.push_back(offset);
        static const char *const levels[] = {"type", "name", "language"};
        for (uint32_t i = 0; i < count && walk_.enumerable && !stopped_; ++i) {
            if (++entries_ > mostEntries) {
                problem("the resource directory holds more than " + decimal(mostEntries) +
                        " entries in all; the rest are not walked");
                stopped_ = true;
                break;
            }
            const auto entry =
                at<IMAGE_RESOURCE_DIRECTORY_ENTRY>(static_cast<uint32_t>(first + 8ull * i));
            // Names the entry by its index, since its own name has not been read yet and may be
            // what is wrong.
            const std::string which = std::string(levels[depth]) + " entry " + decimal(i) +
                                      (depth ? " of " + where : "");
            uint32_t id = 0, cut = 0;
            std::wstring text;
            if (!name_of(entry.Name, id, text, cut, which))
                break;
            const bool isNamed = (entry.Name & 0x80000000u) != 0;
            // Named entries must come first: with 2 named and 3 numbered, entries 0 and 1 must be
            // named and 2 to 4 numbered. A misplaced entry is still walked, so its resources reach
            // keys.
            if (isNamed != (i < named))
                note("the resource directory's counts disagree with its entries: " + where +
                     " counts " + decimal(named) + " named and " +
                     decimal(dir.NumberOfIdEntries) + " numbered entries, but its entry " +
                     decimal(i) + " (" + shown(id, text, cut) + ") is " +
                     (isNamed ? "named" : "numbered") + "; a host does not find it");
            // Each level overwrites its own part of key_ for every entry, so a name or number left
            // by a sibling does not leak into the next key.
            if (depth == 0) {
                key_ = ResourceKey{};
                key_.typeId = id;
                key_.typeName = text;
                key_.typeNameCut = cut;
            } else if (depth == 1) {
                key_.nameId = id;
                key_.name = text;
                key_.nameCut = cut;
            }
            const std::string here = depth == 0   ? "type " + shown(id, text, cut)
                                     : depth == 1 ? where + ", name " + shown(id, text, cut)
                                                  : where + ", language " + shown(id, text, cut);
            // The high bit marks a subdirectory and the rest is its offset: 0x80000018 is the
            // directory at offset 0x18.
            const bool sub = (entry.OffsetToData & 0x80000000u) != 0;
            const uint32_t target = entry.OffsetToData & 0x7FFFFFFFu;
            if (sub) {
                // Only a directory on the current path makes a loop. One shared by two siblings is
                // not on it and is walked again under the second.
                const bool loop = std::find(path_.begin(), path_.end(), target) != path_.end();
                if (loop || depth == 2) {
                    note(loop ? "the resource directory loops: " + here +
                                    " leads back to the directory at offset " + hex(target, 8) +
                                    " that holds it"
                              : "the resource directory: " + here +
                                    " is a directory where a language's data entry belongs");
                    // A name's many looping languages are one loop to list.
                    const ResourceKey at = loop_at(depth);
                    if (!walk_.loops.empty() && walk_.loops.back() == at)
                        continue;
                    if (walk_.loops.size() < protocol::mostLoops)
                        walk_.loops.push_back(at);
                    else
                        ++unlisted_;
                } else {
                    // Reached only at depth 0 or 1, so the nesting never goes deeper than three
                    // directories and levels[depth] stays in range.
                    directory(target, depth + 1, here);
                }
            } else if (depth < 2) {
                // Noted and passed over: without a name or a language there is no complete key to
                // store.
                note("the resource directory: " + here + " is a data entry where a directory of " +
                     (depth == 0 ? "names" : "languages") + " belongs");
            } else if (!inside(target, sizeof(IMAGE_RESOURCE_DATA_ENTRY))) {
                // Only the place of the data entry is checked; the entry and the bytes it points
                // to are not read in this walk.
                fatal("the resource directory: the data entry of " + here + " lies at offset " +
                      hex(target, 8) + ", past the directory's " + decimal(size_) + " bytes");
            } else if (walk_.keys.size() <= protocol::mostResources) {
                // The test admits one key beyond mostResources, so that the worker, which lists at
                // most that many, can see that something was left over.
                key_.language = id;
                walk_.keys.push_back(key_);
            } else {
                keysCut_ = true;
            }
        }
        path_.pop_back();
    }

    const uint8_t *base_;
    bool (*readable_)(const void *, size_t);
    uint32_t imageSize_ = 0, rva_ = 0, size_ = 0;
    std::vector<uint32_t> path_; // offsets of the directories that hold this one
    ResourceKey key_;
    uint32_t entries_ = 0, noted_ = 0, unlisted_ = 0;
    // Set when mostEntries is passed. Unlike a fatal problem it leaves the directory enumerable,
    // and what was gathered stands.
    bool stopped_ = false;
    bool keysCut_ = false; // resources past those kept in keys
    ResourceWalk walk_;
};

} // namespace

// readable is called at most once, for the whole directory, and not again for single entries.
ResourceWalk walk_resources(const uint8_t *base, bool (*readable)(const void *, size_t)) {
    return Walker(base, readable).run();
}

} // namespace qxdump
