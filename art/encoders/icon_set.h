// The module's icon groups as raw resources: every image and every group
// directory is a file of its own under its resource number, so no image
// number depends on the order of statements in a resource script. The
// files are bytes here; the program writes them.
#pragma once

#include <string>
#include <vector>

#include "encoders/bytes.h"
#include "encoders/icon_image.h"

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

// A file of the icon set: its path under the resources folder and its bytes.
struct IconSetFile {
    std::string path;
    Bytes bytes;
};

// Checks the numbering (images 1 to `image_count`, each in exactly one
// group), then gives icons/images/N.bin, icons/groups/N.bin and
// icons/all.rc, the script fragment naming them.
std::vector<IconSetFile> icon_set_files(const std::vector<IconGroup> &groups, int image_count);

} // namespace art
