/*
 * Writes icon groups to disk as raw resource files, with a resource script that gives each file
 * its number. The numbering is checked first, so a bad set ends the run before anything is
 * written. Images and groups are then sorted by number, each is written while its script line is
 * added, and the script goes out last. Directories name images only by number, so directory, file
 * name and script must agree.
 */
#include "icons/icon_set.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

namespace art::icons {

namespace {

[[noreturn]] void fail(const std::string &message) {
    std::fprintf(stderr, "qxart: icons: %s\n", message.c_str());
    std::exit(4);
}

// Numbers in range and used once, with as many of them as image_count, must run from 1 to
// image_count without a gap: of 125 images, leaving out 60 gives 124 and fails.
void check_numbering(const std::vector<Group> &groups, int image_count) {
    std::set<int> group_numbers;
    std::map<int, int> owner; // image number -> group
    for (const Group &group : groups) {
        if (!group_numbers.insert(group.number).second)
            fail("group " + std::to_string(group.number) + " listed twice");
        if (group.members.empty())
            fail("group " + std::to_string(group.number) + " has no image");
        for (const Member &m : group.members) {
            if (m.number < 1 || m.number > image_count)
                fail("image number " + std::to_string(m.number) + " out of range");
            // On a duplicate, emplace keeps the first owner, so the message can name both groups.
            if (!owner.emplace(m.number, group.number).second)
                fail("image " + std::to_string(m.number) + " is in groups " +
                     std::to_string(owner[m.number]) + " and " + std::to_string(group.number));
            // The directory holds each dimension in one byte, where 256 would wrap to 0.
            if (m.image.width < 1 || m.image.width > 255 || m.image.height < 1 ||
                m.image.height > 255)
                fail("image " + std::to_string(m.number) + " does not fit a directory entry");
        }
    }
    if (static_cast<int>(owner.size()) != image_count)
        fail(std::to_string(owner.size()) + " images numbered, expected " +
             std::to_string(image_count));
}

} // namespace

// A 6-byte header, then 14 bytes for each member: three images give 48 bytes. An entry ends in the
// image's number, where an .ico file would have an offset.
Bytes group_directory(const Group &group) {
    Bytes out;
    put16(out, 0);
    put16(out, 1); // icons, not cursors
    put16(out, static_cast<uint32_t>(group.members.size()));
    for (const Member &m : group.members) {
        const IconImage &image = m.image;
        out.push_back(static_cast<uint8_t>(image.width));
        out.push_back(static_cast<uint8_t>(image.height));
        out.push_back(image.bits == 4 ? 16 : 0); // colour count, 0 for 256 and more
        out.push_back(0);
        put16(out, 1);
        put16(out, static_cast<uint32_t>(image.bits));
        put32(out, static_cast<uint32_t>(image.data.size()));
        put16(out, static_cast<uint32_t>(m.number));
    }
    return out;
}

void write_icon_set(const std::filesystem::path &root, const std::vector<Group> &groups,
                    int image_count) {
    check_numbering(groups, image_count);
    const auto folder = root / "icons";
    // Both maps point into `groups`, which must stay unchanged until the files are written. Their
    // order makes the script ascend by number, however the groups were listed.
    std::map<int, const IconImage *> images;
    for (const Group &group : groups)
        for (const Member &m : group.members)
            images[m.number] = &m.image;
    std::map<int, const Group *> by_number;
    for (const Group &group : groups)
        by_number[group.number] = &group;

    std::string script =
        "// Written by the drawing program (art/icons): every icon image and group\n"
        "// directory is a raw resource under a fixed number. images/N.bin holds an\n"
        "// icon image (header, colour table, pixels, mask); groups/N.bin the\n"
        "// group's directory, which names its images by these numbers.\n"
        "// Type 3 is RT_ICON, type 14 RT_GROUP_ICON.\n";
    for (const auto &[number, image] : images) {
        const std::string name = "images/" + std::to_string(number) + ".bin";
        write_file(folder / name, image->data);
        // Script paths start from `root`, not `folder`: image 7 gives 7 3 "icons/images/7.bin".
        script += std::to_string(number) + " 3 \"icons/" + name + "\"\n";
    }
    for (const auto &[number, group] : by_number) {
        const std::string name = "groups/" + std::to_string(number) + ".bin";
        write_file(folder / name, group_directory(*group));
        script += std::to_string(number) + " 14 \"icons/" + name + "\"\n";
    }
    write_file(folder / "all.rc", Bytes(script.begin(), script.end()));
}

} // namespace art::icons
