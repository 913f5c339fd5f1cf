// --export DIR: every bitmap, icon image and PNG banner as a PNG file,
// decoded by the platform from the checked resource bytes (GDI for bitmaps,
// RLE4 included; the icon API for icon images, their AND mask becoming
// alpha), plus index.json naming them. Broken resources are not exported.
// `shownAs`: the folder as the user gave it, when the wrapper handed over a
// link to it with a plain name. `readOnly`: the wrapper found the folder
// (or the parent it would be made in) on a read-only file system, which
// Wine reports as access denied.
#pragma once

#include <string>

#include "checks/inspection.h"

namespace qxdump {

int export_pictures(const Inspection &inspection, const Resources &resources,
                    const std::wstring &folder, const std::wstring &shownAs, bool readOnly);

} // namespace qxdump
