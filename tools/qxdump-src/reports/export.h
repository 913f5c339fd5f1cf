// --export DIR: every bitmap, icon image and PNG banner as a PNG file,
// decoded by the platform from the checked resource bytes (GDI for bitmaps,
// RLE4 included; the icon API for icon images, their AND mask becoming
// alpha), plus index.json naming them. Broken resources are not exported.
// Only files it creates are written: a folder that holds anything of an
// output's name is refused before anything is written.
// `shownAs`: the folder as the user gave it, when the wrapper handed over a
// link to it with a plain name. `readOnly`: the wrapper found the folder
// (or the parent it would be made in) on a read-only file system, which
// Wine reports as access denied. `entries`: the wrapper's list of what
// the folder holds under the outputs' names, with each entry's Unix type.
#pragma once

#include <string>

#include "checks/inspection.h"

namespace qxdump {

int export_pictures(const Inspection &inspection, const Resources &resources,
                    const std::wstring &folder, const std::wstring &shownAs, bool readOnly,
                    const std::wstring &entries);

} // namespace qxdump
