/*
 * Turns icon groups into a list of files held in memory: one per image, one per group directory,
 * and a resource script that names them. The numbering is checked before anything is built, since
 * the directories refer to images by number alone. Maps keyed by number then set the order of the
 * output, so listing the groups differently changes neither the files nor the script.
 */
#include "encoders/icon_set.h"

#include "program/fail.h"

#include <map>
#include <set>
#include <string>

namespace art {

namespace {

// Proves that the images are numbered 1 to `image_count` without gaps: each number is in range,
// none occurs twice, and there are as many numbers as images. With a count of 3, numbers 1 and 3
// pass the first two tests and fail the last.
void check_numbering(const std::vector<IconGroup> &groups, int image_count) {
    std::set<int> group_numbers;
    std::map<int, int> owner; // image number -> group
    for (const IconGroup &group : groups) {
        if (!group_numbers.insert(group.number).second)
            fail("icons: group %d listed twice", group.number);
        if (group.members.empty())
            fail("icons: group %d has no image", group.number);
        for (const IconMember &m : group.members) {
            if (m.number < 1 || m.number > image_count)
                fail("icons: image number %d out of range", m.number);
            // emplace() keeps the earlier entry when the number is taken, so owner[] still names
            // the first group in the message. A number repeated within one group is caught here
            // too.
            if (!owner.emplace(m.number, group.number).second)
                fail("icons: image %d is in groups %d and %d", m.number, owner[m.number], group.number);
            // The directory stores width and height in one byte each.
            if (m.image.width < 1 || m.image.width > 255 || m.image.height < 1 ||
                m.image.height > 255)
                fail("icons: image %d does not fit a directory entry", m.number);
        }
    }
    if (static_cast<int>(owner.size()) != image_count)
        fail("icons: %zu images numbered, expected %d", owner.size(), image_count);
}

} // namespace

// Members keep their given order here. Three of them give 6 + 3 * 14 = 48 bytes. The sizes are
// narrowed without a test, so icon_set_files() runs check_numbering() first.
Bytes group_directory(const IconGroup &group) {
    Bytes out;
    put_le16(out, 0);
    put_le16(out, 1); // icons, not cursors
    put_le16(out, static_cast<uint32_t>(group.members.size()));
    for (const IconMember &m : group.members) {
        const IconImage &image = m.image;
        out.push_back(static_cast<uint8_t>(image.width));
        out.push_back(static_cast<uint8_t>(image.height));
        out.push_back(image.bits == 4 ? 16 : 0); // colour count, 0 for 256 and more
        out.push_back(0);
        put_le16(out, 1);
        put_le16(out, static_cast<uint32_t>(image.bits));
        put_le32(out, static_cast<uint32_t>(image.data.size()));
        put_le16(out, static_cast<uint32_t>(m.number));
    }
    return out;
}

std::vector<IconSetFile> icon_set_files(const std::vector<IconGroup> &groups, int image_count) {
    check_numbering(groups, image_count);
    // Both maps hold pointers into `groups`, which saves copying the image data and is valid
    // because they do not outlive this call.
    std::map<int, const IconImage *> images;
    for (const IconGroup &group : groups)
        for (const IconMember &m : group.members)
            images[m.number] = &m.image;
    std::map<int, const IconGroup *> by_number;
    for (const IconGroup &group : groups)
        by_number[group.number] = &group;

    std::vector<IconSetFile> files;
    std::string script =
        "// Written by the drawing program (art/icons): every icon image and group\n"
        "// directory is a raw resource under a fixed number. images/N.bin holds an\n"
        "// icon image (header, colour table, pixels, mask); groups/N.bin the\n"
        "// group's directory, which names its images by these numbers.\n"
        "// Type 3 is RT_ICON, type 14 RT_GROUP_ICON.\n";
    for (const auto &[number, image] : images) {
        const std::string name = "images/" + std::to_string(number) + ".bin";
        files.push_back({"icons/" + name, image->data});
        // Image 7 gives the line: 7 3 "icons/images/7.bin". The path must equal the one stored in
        // `files`.
        script += std::to_string(number) + " 3 \"icons/" + name + "\"\n";
    }
    for (const auto &[number, group] : by_number) {
        const std::string name = "groups/" + std::to_string(number) + ".bin";
        files.push_back({"icons/" + name, group_directory(*group)});
        script += std::to_string(number) + " 14 \"icons/" + name + "\"\n";
    }
    files.push_back({"icons/all.rc", Bytes(script.begin(), script.end())});
    return files;
}

} // namespace art
