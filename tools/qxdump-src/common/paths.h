// Paths given on the command line.
#pragma once

#include <string>

namespace qxdump {

// A path as the user wrote it, and as Windows opens it: an absolute Unix
// path /x/y is Z:\x\y, a relative one is relative to the working folder;
// the Windows form carries \\?\ so that no length limit applies. `shown`
// is the argument, or `shownAs` when the wrapper handed over another name.
struct UserPath {
    std::string shown;
    std::wstring windows;
};
UserPath user_path(const std::wstring &argument, const std::wstring &shownAs = {});
// An absolute Unix path as Wine's Z: drive names it (Z:\x\y for /x/y),
// without \\?\: for paths the program makes itself, of a bounded length.
std::wstring z_drive(const std::wstring &unixPath);

} // namespace qxdump
