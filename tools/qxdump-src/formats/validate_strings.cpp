/*
 * Splits a string table block into its 16 length-prefixed UTF-16 strings and reports the first one
 * that does not fit, or stray bytes after the last.
 */
#include "formats/validate.h"

#include <cstring>

#include "common/text.h"

namespace qxdump {

// Block number n holds the IDs from (n - 1) * 16 on, so slot 3 of block 7 is string 99. Empty
// slots are only counted. Strings read before a fault stay in block.
std::string validate_string_block(const Bytes &b, int number, StringBlock &block) {
    size_t at = 0;
    for (int i = 0; i < 16; ++i) {
        if (at + 2 > b.size)
            return "string " + decimal((number - 1) * 16 + i) + "'s length is missing (block of " +
                   decimal(b.size) + " bytes)";
        uint16_t length;
        std::memcpy(&length, b.data + at, 2);
        at += 2;
        // at is no greater than b.size here, so the subtraction cannot wrap.
        if (2u * length > b.size - at)
            return "string " + decimal((number - 1) * 16 + i) + " claims " + decimal(length) +
                   " characters, " + decimal(static_cast<int64_t>((b.size - at) / 2)) + " remain";
        std::wstring text(length, L'\0');
        for (size_t k = 0; k < length; ++k) {
            uint16_t c;
            std::memcpy(&c, b.data + at + 2 * k, 2);
            text[k] = static_cast<wchar_t>(c);
        }
        at += 2u * length;
        if (length == 0)
            ++block.empty;
        else
            block.strings.emplace_back((number - 1) * 16 + i, text);
    }
    // Compilers may pad a block to 4 bytes with zeros; anything else is not a string.
    for (size_t i = at; i < b.size; ++i)
        if (b.data[i] != 0 || b.size - at > 3)
            return decimal(static_cast<int64_t>(b.size - at)) + " bytes after the 16 strings";
    return "";
}

} // namespace qxdump
