/*
 * Sends report text to stdout and progress to stderr or a file, and lays out text tables. A
 * TextTable gathers headers and rows first and measures them in render, since no line can be
 * padded before the widest cell of its column is known.
 */
#include "reports/output.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>

#include "common/text.h"

namespace qxdump {

void out(const std::string &text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
}

void err(const std::string &text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

void progress(const std::string &text) {
    // Opened once, at the first call, and then kept; if that fails, later lines go to stderr too.
    static HANDLE file = [] {
        wchar_t path[4096];
        DWORD length = GetEnvironmentVariableW(L"QXDUMP_PROGRESS", path, 4096);
        // 0 means unset or empty; 4096 or more is the size needed, with the path not stored.
        if (length == 0 || length >= 4096)
            return INVALID_HANDLE_VALUE;
        std::wstring windows(path, length);
        for (auto &c : windows)
            if (c == L'/')
                c = L'\\';
        // Wine maps Z: to the Unix root by default: /tmp/p becomes Z:\tmp\p. The test reads path,
        // whose slashes are still unchanged.
        if (path[0] == L'/')
            windows = L"Z:" + windows;
        return CreateFileW(windows.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_ALWAYS, 0, nullptr);
    }();
    if (file == INVALID_HANDLE_VALUE) {
        err(text);
        return;
    }
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

std::string TextTable::render() const {
    // Columns line up on a terminal: a cell's width is its display width,
    // not its bytes (a name in UTF-8, a wide character).
    std::vector<size_t> widths(headers_.size());
    for (size_t c = 0; c < headers_.size(); ++c) {
        widths[c] = display_width(headers_[c]);
        for (const auto &row : rows_)
            if (c < row.size())
                widths[c] = std::max(widths[c], display_width(row[c]));
    }
    auto line = [&](const std::vector<std::string> &cells) {
        std::string text = indent_;
        for (size_t c = 0; c < headers_.size(); ++c) {
            const std::string cell = c < cells.size() ? cells[c] : std::string();
            // Cannot wrap below zero: widths[c] is the maximum over these same cells.
            std::string pad(widths[c] - display_width(cell), ' ');
            bool last = c + 1 == headers_.size();
            if (aligns_[c] == Align::Right)
                text += pad + cell;
            else
                text += last ? cell : cell + pad;
            if (!last)
                text += "  ";
        }
        return text + "\n";
    };
    std::string result = line(headers_);
    for (const auto &row : rows_)
        result += line(row);
    return result;
}

} // namespace qxdump
