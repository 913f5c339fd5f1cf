// Table images as bytes: a tiny little-endian writer for expected images,
// a hex reader for literal rows, field readers for copied images, and a
// copy through the export the way a host makes it.
#pragma once

#include "qxtest.h"
#include "qx_tbl07.h" // for the getter typedefs only

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace tables {

using Bytes = std::vector<uint8_t>;

// Appends the low `width` bytes of value, least significant first; -1 thus
// becomes every bit of its field set.
inline void put_le(Bytes &out, int width, int64_t value) {
    for (int i = 0; i < width; ++i)
        out.push_back(static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i)));
}

// Rows written in a record's field order, one value per field, each at the
// width given for its field. A value that does not fit its field, or a row
// with the wrong number of values, is a mistake in the expectation itself.
inline Bytes records(const char *table, std::initializer_list<int> widths,
                     std::initializer_list<std::initializer_list<int64_t>> rows) {
    Bytes out;
    int row = 0;
    for (const auto &values : rows) {
        ok(values.size() == widths.size(), "%s row %d: %u values for %u fields", table, row,
           static_cast<unsigned>(values.size()), static_cast<unsigned>(widths.size()));
        auto width = widths.begin();
        for (int64_t value : values) {
            if (width == widths.end())
                break;
            const int bits = 8 * *width;
            const bool fits = bits >= 64 || (value >= -(int64_t{1} << (bits - 1)) &&
                                             value < (int64_t{1} << bits));
            if (!fits)
                ok(false, "%s row %d: %lld does not fit %d bytes", table, row,
                   static_cast<long long>(value), *width);
            put_le(out, *width, value);
            ++width;
        }
        ++row;
    }
    return out;
}

// "01 00 FF" -> {0x01, 0x00, 0xFF}; anything but hex digits separates.
inline Bytes hex(std::string_view text) {
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return -1;
    };
    Bytes out;
    int high = -1;
    for (char c : text) {
        const int d = digit(c);
        if (d < 0)
            continue;
        if (high < 0) {
            high = d;
        } else {
            out.push_back(static_cast<uint8_t>(high * 16 + d));
            high = -1;
        }
    }
    return out;
}

inline std::string to_hex(const uint8_t *bytes, size_t size) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < size; ++i) {
        if (i)
            out += ' ';
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

// Little-endian field readers over a copied image; out of range reads 0
// (the size checks of the caller report that case).
inline uint64_t read_le(const Bytes &image, size_t offset, int width) {
    uint64_t value = 0;
    if (offset + width > image.size())
        return 0;
    for (int i = width - 1; i >= 0; --i)
        value = value << 8 | image[offset + i];
    return value;
}
inline uint8_t u8(const Bytes &image, size_t offset) {
    return static_cast<uint8_t>(read_le(image, offset, 1));
}
inline int16_t i16(const Bytes &image, size_t offset) {
    return static_cast<int16_t>(read_le(image, offset, 2));
}
inline int32_t i32(const Bytes &image, size_t offset) {
    return static_cast<int32_t>(read_le(image, offset, 4));
}
inline uint64_t u64(const Bytes &image, size_t offset) { return read_le(image, offset, 8); }

// A table as a host gets it: a size query, then a copy call declaring the
// size that the query gave. Empty if either call fails.
struct Copied {
    Bytes image;
    int32_t rows = -1;
};

inline Copied copy_table(const qxtest::Module &module, const char *name) {
    Copied copied;
    auto getter = module.get<QxSizedTableGetter>(name);
    if (!ok(getter != nullptr, "%s does not resolve", name))
        return copied;
    uint32_t size = 0x55555555;
    int32_t rows = 0x55555555;
    if (!ok(getter(nullptr, &size, &rows) == 1, "%s: size query failed", name))
        return copied;
    if (!ok(size <= 0x10000, "%s: size query gave %u bytes", name, size))
        return copied;
    Bytes buffer(size, 0xCD);
    int32_t copiedRows = 0x55555555;
    if (!ok(getter(buffer.data(), &size, &copiedRows) == 1, "%s: copy call of %u bytes failed",
            name, size))
        return copied;
    copied.image = std::move(buffer);
    copied.rows = copiedRows;
    return copied;
}

} // namespace tables
