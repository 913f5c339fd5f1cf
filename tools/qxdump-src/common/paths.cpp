/*
 * Turns command-line paths into the form Windows opens, and keeps beside it the form for messages.
 */
#include "common/paths.h"

#include <windows.h>

#include "common/text.h"

namespace qxdump {

UserPath user_path(const std::wstring &argument, const std::wstring &shownAs) {
    UserPath path{shown_path(shownAs.empty() ? argument : shownAs), {}};
    std::wstring windows = argument;
    for (auto &c : windows)
        if (c == L'/')
            c = L'\\';
    if (!argument.empty() && argument[0] == L'/')
        windows = L"Z:" + windows;
    // The first call returns the length with its NUL, the second without, so the resize drops the
    // NUL.
    DWORD length = GetFullPathNameW(windows.c_str(), 0, nullptr, nullptr);
    std::wstring full(length, L'\0');
    length = length ? GetFullPathNameW(windows.c_str(), length, full.data(), nullptr) : 0;
    full.resize(length);
    // Windows does not normalize a path after \\?\, so slashes and relative parts must be resolved
    // before.
    path.windows = full.empty() ? windows : L"\\\\?\\" + full;
    return path;
}

std::wstring z_drive(const std::wstring &unixPath) {
    std::wstring path = L"Z:" + unixPath;
    for (auto &c : path)
        if (c == L'/')
            c = L'\\';
    return path;
}

} // namespace qxdump
