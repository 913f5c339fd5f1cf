// Table images as bytes: a tiny little-endian writer for expected images,
// a hex reader for literal rows, field readers for copied images, and a
// copy through the export the way a host makes it.
#pragma once

#include "qxtest.h"
#include QX_MODEL_HEADER // for the getter typedefs only

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <source_location>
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

// A record's fields in order: name and width in bytes.
struct Field {
    const char *name;
    int width;
};
using Layout = std::vector<Field>;

// An expected image with the layout it was written in and the place it was
// written, so that a mismatch can name the field and point at the row.
struct Written {
    Bytes image;
    Layout fields;
    std::source_location where;
};

// Rows written in a record's field order, one value per field, each at the
// width given for its field. A value that does not fit its field, or a row
// with the wrong number of values, is a mistake in the expectation itself.
inline Written records(const char *table, const Layout &fields,
                       std::initializer_list<std::initializer_list<int64_t>> rows,
                       std::source_location where = std::source_location::current()) {
    Written out{{}, fields, where};
    int row = 0;
    for (const auto &values : rows) {
        ok(values.size() == fields.size(), "%s row %d: %u values for %u fields", table, row,
           static_cast<unsigned>(values.size()), static_cast<unsigned>(fields.size()));
        auto field = fields.begin();
        for (int64_t value : values) {
            if (field == fields.end())
                break;
            const int bits = 8 * field->width;
            const bool fits = bits >= 64 || (value >= -(int64_t{1} << (bits - 1)) &&
                                             value < (int64_t{1} << bits));
            if (!fits)
                ok(false, "%s row %d field %s: %lld does not fit %d bytes", table, row,
                   field->name, static_cast<long long>(value), field->width);
            put_le(out.image, field->width, value);
            ++field;
        }
        ++row;
    }
    return out;
}

// The field that holds byte `offset` of a record, with the offset it
// starts at; null past the last field.
inline const Field *field_at(const Layout &fields, size_t offset, size_t *start) {
    size_t at = 0;
    for (const Field &f : fields) {
        if (offset < at + f.width) {
            *start = at;
            return &f;
        }
        at += f.width;
    }
    return nullptr;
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

// A field's value as a message shows it: 1-byte and 8-byte fields
// unsigned (8-byte in hex), 2- and 4-byte fields signed.
inline std::string field_value(const Bytes &image, size_t offset, int width) {
    const uint64_t value = read_le(image, offset, width);
    char text[32];
    if (width == 8)
        std::snprintf(text, sizeof text, "0x%016llX", static_cast<unsigned long long>(value));
    else if (width == 1)
        std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(value));
    else if (width == 2)
        std::snprintf(text, sizeof text, "%d", static_cast<int16_t>(value));
    else
        std::snprintf(text, sizeof text, "%ld", static_cast<long>(static_cast<int32_t>(value)));
    return text;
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

inline Copied copy_table(QxSizedTableGetter getter, const char *name) {
    Copied copied;
    if (!ok(getter != nullptr, "%s does not resolve", name))
        return copied;
    uint32_t size = 0x55555555;
    int32_t rows = 0x55555555;
    if (!ok(getter(nullptr, &size, &rows) == 1, "%s: size query failed", name))
        return copied;
    if (!ok(size <= 0x10000, "%s: size query gave %u bytes", name, size))
        return copied;
    // Slack past N: a copy that overruns is test_protocol's to report, not
    // a heap to corrupt here.
    const uint32_t queried = size;
    Bytes buffer(queried + 64, 0xCD);
    int32_t copiedRows = 0x55555555;
    if (!ok(getter(buffer.data(), &size, &copiedRows) == 1, "%s: copy call of %u bytes failed",
            name, queried))
        return copied;
    buffer.resize(queried);
    copied.image = std::move(buffer);
    copied.rows = copiedRows;
    return copied;
}

inline Copied copy_table(const qxtest::Module &module, const char *name) {
    return copy_table(module.get<QxSizedTableGetter>(name), name);
}

} // namespace tables
