// The module's icon groups as raw resources: every image and every group
// directory is written by this program under its own resource number, so
// no image number depends on the order of statements in a resource script.
#pragma once

#include <vector>

#include "encoders/icon_image.h"
#include "program/output.h"

namespace art {

struct IconMember {
    int number; // the image's RT_ICON resource number
    IconImage image;
};

struct IconGroup {
    int number; // the RT_GROUP_ICON resource number
    std::vector<IconMember> members; // in directory order
};

// The 6-byte header and one 14-byte entry per member.
Bytes group_directory(const IconGroup &group);

// Checks the numbering (images 1 to `image_count`, each in exactly one
// group), then writes icons/images/N.bin, icons/groups/N.bin and
// icons/all.rc, the script fragment naming them.
void write_icon_set(const Output &output, const std::vector<IconGroup> &groups, int image_count);

} // namespace art
