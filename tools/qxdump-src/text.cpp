#include "text.h"

#include <windows.h>

#include <cinttypes>
#include <cstdio>
#include <cwchar>

namespace qxdump {

std::string utf8(const std::wstring &text) {
    // The API fails on a length of 0, so empty text is answered here.
    if (text.empty())
        return {};
    // The first call only measures. With an explicit length no terminator is counted or written,
    // and a NUL inside the text is kept.
    int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                   nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(),
                        size, nullptr, nullptr);
    return result;
}

std::wstring widen(const std::string &text) {
    if (text.empty())
        return {};
    int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                   nullptr, 0);
    std::wstring result(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(),
                        size);
    return result;
}

std::string shown_path(const std::wstring &path) {
    std::wstring escaped;
    for (wchar_t c : path) {
        if (c >= 0x20 && c != 0x7F) {
            escaped += c;
        } else if (c == L'\n' || c == L'\t' || c == L'\r') {
            escaped += c == L'\n' ? L"\\n" : c == L'\t' ? L"\\t" : L"\\r";
        } else {
            wchar_t code[8];
            swprintf(code, 8, L"\\x%02X", static_cast<unsigned>(c));
            escaped += code;
        }
    }
    return utf8(escaped);
}

std::string decimal(int64_t value) {
    // The longest value, -9223372036854775808, takes 20 characters and the NUL.
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%" PRId64, value);
    return buffer;
}

// `digits` pads but never cuts: 0x1F0 with 8 gives 0x000001F0, and a longer value keeps all its
// digits. The buffer has room for up to 21 digits.
std::string hex(uint64_t value, int digits) {
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "0x%0*" PRIX64, digits, value);
    return buffer;
}

void out(const std::string &text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
}

void err(const std::string &text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

void progress(const std::string &text) {
    // Opened at the first call and left open until the process ends.
    static HANDLE file = [] {
        wchar_t path[4096];
        DWORD length = GetEnvironmentVariableW(L"QXDUMP_PROGRESS", path, 4096);
        // 0 means unset or empty. A value that does not fit returns the size it needs, which is at
        // least 4096, and leaves no usable path.
        if (length == 0 || length >= 4096)
            return INVALID_HANDLE_VALUE;
        std::wstring windows(path, length);
        for (auto &c : windows)
            if (c == L'/')
                c = L'\\';
        // A Unix path is reached through Wine's Z: drive, which stands for the root: /tmp/p
        // becomes Z:\tmp\p.
        if (path[0] == L'/')
            windows = L"Z:" + windows;
        // With append access alone, each write lands at the end of the file, and sharing lets
        // others read or write it meanwhile.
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
    // The headers decide how many columns there are: missing cells print as blanks and surplus
    // ones are ignored.
    std::vector<size_t> widths(headers_.size());
    for (size_t c = 0; c < headers_.size(); ++c) {
        widths[c] = headers_[c].size();
        for (const auto &row : rows_)
            if (c < row.size() && row[c].size() > widths[c])
                widths[c] = row[c].size();
    }
    auto line = [&](const std::vector<std::string> &cells) {
        std::string text = indent_;
        for (size_t c = 0; c < headers_.size(); ++c) {
            const std::string cell = c < cells.size() ? cells[c] : std::string();
            // Cannot go below zero, as the width is the largest size found in this column.
            std::string pad(widths[c] - cell.size(), ' ');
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
