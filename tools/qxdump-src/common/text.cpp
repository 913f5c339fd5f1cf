/*
 * Converts between UTF-16 and UTF-8, escapes text for display and formats numbers. shown_path and
 * shown_text share escaped(), which joins surrogate pairs and offers each code point to
 * append_control, then to append_utf8 if that declined. shown_ansi works byte by byte and decodes
 * nothing.
 */
#include "common/text.h"

#include <windows.h>

#include <cinttypes>
#include <cstdio>
#include <cwchar>

namespace qxdump {

std::string utf8(const std::wstring &text) {
    // A length of 0 is an error to WideCharToMultiByte, so empty text returns early. The first
    // call below measures, the second fills.
    if (text.empty())
        return {};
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

namespace {

// U+20AC takes the three-byte branch and becomes E2 82 AC. Surrogates are not checked for here;
// escaped() handles them before calling.
void append_utf8(std::string &out, uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// A character below 0x100 that is no printable one, as \n, \t, \r or \xHH.
bool append_control(std::string &out, uint32_t c) {
    // False means nothing was appended and the caller must write the character itself. 0x80 to
    // 0x9F are control characters too.
    if (c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0))
        return false;
    if (c == '\n' || c == '\t' || c == '\r') {
        out += c == '\n' ? "\\n" : c == '\t' ? "\\t" : "\\r";
    } else {
        char code[8];
        std::snprintf(code, sizeof code, "\\x%02X", static_cast<unsigned>(c));
        out += code;
    }
    return true;
}

std::string escaped(std::wstring_view text, bool backslash) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t c = static_cast<uint16_t>(text[i]);
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() &&
            static_cast<uint16_t>(text[i + 1]) >= 0xDC00 &&
            static_cast<uint16_t>(text[i + 1]) < 0xE000) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The ++i skips the low
            // half, which would otherwise be seen again as a lone surrogate.
            c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<uint16_t>(text[++i]) - 0xDC00);
        } else if ((c >= 0xD800 && c < 0xE000) || c == 0x2028 || c == 0x2029) {
            // No character, or one that readers take for the end of a line.
            char code[8];
            std::snprintf(code, sizeof code, "\\u%04X", static_cast<unsigned>(c));
            out += code;
            continue;
        }
        // Doubling the backslash keeps a stored backslash followed by n apart from an escaped
        // newline; paths keep theirs single.
        if (backslash && c == '\\')
            out += "\\\\";
        else if (!append_control(out, c))
            append_utf8(out, c);
    }
    return out;
}

} // namespace

std::string shown_path(const std::wstring &path) { return escaped(path, false); }

std::string shown_text(std::wstring_view text) { return escaped(text, true); }

std::string shown_ansi(std::string_view bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        // Byte 0xE9 becomes \xE9: hex() gives "0xE9" and substr(2) drops the "0x". Bytes from 0x80
        // up are caught before append_control, which would let 0xA0 and above through.
        if (c == '\\')
            out += "\\\\";
        else if (c >= 0x80)
            out += "\\x" + hex(c, 2).substr(2);
        else if (!append_control(out, c))
            out += static_cast<char>(c);
    }
    return out;
}

std::string decimal(int64_t value) {
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%" PRId64, value);
    return buffer;
}

// `digits` is a minimum, padded with zeros: hex(10, 4) is "0x000A". The buffer holds "0x", up to
// 21 digits and the NUL; 64 bits need 16 digits at most.
std::string hex(uint64_t value, int digits) {
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "0x%0*" PRIX64, digits, value);
    return buffer;
}

} // namespace qxdump
