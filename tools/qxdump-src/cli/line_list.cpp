/*
 * Builds the line's modules, either straight from the command line's arguments or from a list
 * file. For a list, read_list takes in the whole file, and line_modules cuts it into NUL-ended
 * fields and then turns each group of three into a LineModule. A list that breaks the form at any
 * point throws Fatal, so no partial line is returned.
 */
#include "cli/line_list.h"

#include <windows.h>

#include "common/failure.h"
#include "common/paths.h"
#include "common/text.h"

namespace qxdump {

namespace {

// A list of a few thousand paths is well under this.
constexpr DWORD largestList = 64u << 20;

std::string read_list(const std::wstring &argument) {
    const UserPath path = user_path(argument);
    auto refuse = [&](const std::string &why) {
        return Fatal("the list of the line's modules, " + path.shown + ": " + why, exitUnusable);
    };
    HANDLE file = CreateFileW(path.windows.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw refuse(last_error_text(GetLastError()));
    LARGE_INTEGER size{};
    std::string text;
    // The size is checked before it is narrowed: at most 64 MiB fits both the DWORD that ReadFile
    // takes and a 32-bit size_t.
    bool read = GetFileSizeEx(file, &size) && size.QuadPart <= largestList;
    if (read) {
        text.resize(static_cast<size_t>(size.QuadPart));
        DWORD got = 0;
        // An empty file counts as read; line_modules then refuses it for holding no fields.
        read = text.empty() ||
               (ReadFile(file, text.data(), static_cast<DWORD>(text.size()), &got, nullptr) &&
                got == text.size());
    }
    // Closed before the throw below, so a refusal leaves no handle open.
    CloseHandle(file);
    if (!read)
        throw refuse("cannot be read whole");
    return text;
}

} // namespace

std::string shown(const LineModule &module) {
    // An empty shownAs means that `argument` already is the path as given.
    return shown_path(module.shownAs.empty() ? module.argument : module.shownAs);
}

std::vector<LineModule> line_modules(const Options &options) {
    std::vector<LineModule> modules;
    if (!options.lineList) {
        for (const auto &argument : options.modules)
            modules.push_back({argument, L"", false});
        return modules;
    }
    const std::string text = read_list(*options.lineList);
    std::vector<std::string> fields;
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find('\0', at);
        // The last field needs its NUL too, so a list cut short is noticed here; two NULs in a row
        // give an empty field, which is kept.
        if (end == std::string::npos)
            throw Fatal("the list of the line's modules ends inside a field", exitUnusable);
        fields.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    if (fields.empty() || fields.size() % 3)
        throw Fatal("the list of the line's modules holds " + decimal(static_cast<int64_t>(fields.size())) +
                        " fields, not three for each module",
                    exitUnusable);
    for (size_t i = 0; i < fields.size(); i += 3) {
        const std::string &kind = fields[i];
        const std::wstring shown = widen(fields[i + 1]), open = widen(fields[i + 2]);
        if (shown.empty())
            throw Fatal("an empty module path", exitUnusable);
        // A "file" without a path to open falls through to the refusal at the end. The other two
        // kinds ignore their third field and open the path as given.
        if (kind == "file" && !open.empty())
            modules.push_back({open, shown, false});
        else if (kind == "other")
            modules.push_back({shown, L"", true});
        else if (kind == "given")
            modules.push_back({shown, L"", false});
        else
            throw Fatal("the list of the line's modules names a module of the kind \"" +
                            shown_path(widen(kind)) + "\"",
                        exitUnusable);
    }
    return modules;
}

} // namespace qxdump
