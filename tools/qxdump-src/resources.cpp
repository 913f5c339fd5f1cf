#include "resources.h"

#include <algorithm>
#include <cstring>
#include <tuple>

#include "text.h"

namespace qxdump {

std::string ResourceName::shown() const {
    return named() ? "\"" + utf8(text) + "\"" : decimal(id);
}

// Chooses the language a lookup uses when the caller names none: english if the entry has it,
// otherwise the first one stored. An entry without languages also gives english.
WORD ResourceEntry::language() const {
    for (WORD language : languages)
        if (language == english)
            return language;
    return languages.empty() ? english : languages.front();
}

// Gives nullptr for a number not listed here, so callers must test the result before making a
// string of it.
const char *type_name(WORD type) {
    switch (type) {
    case 1: return "RT_CURSOR";
    case 2: return "RT_BITMAP";
    case 3: return "RT_ICON";
    case 4: return "RT_MENU";
    case 5: return "RT_DIALOG";
    case 6: return "RT_STRING";
    case 9: return "RT_ACCELERATOR";
    case 10: return "RT_RCDATA";
    case 11: return "RT_MESSAGETABLE";
    case 12: return "RT_GROUP_CURSOR";
    case 14: return "RT_GROUP_ICON";
    case 16: return "RT_VERSION";
    case 24: return "RT_MANIFEST";
    }
    return nullptr;
}

namespace {

ResourceName name_of(LPCWSTR name) {
    ResourceName result;
    if (IS_INTRESOURCE(name))
        result.id = static_cast<WORD>(reinterpret_cast<uintptr_t>(name));
    else
        result.text = name;
    return result;
}

struct Walk {
    HMODULE module;
    std::vector<ResourceEntry> *entries;
    ResourceName type;
};

BOOL CALLBACK on_language(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR param) {
    reinterpret_cast<ResourceEntry *>(param)->languages.push_back(language);
    return TRUE;
}

BOOL CALLBACK on_name(HMODULE module, LPCWSTR type, LPWSTR name, LONG_PTR param) {
    auto *walk = reinterpret_cast<Walk *>(param);
    ResourceEntry entry{walk->type, name_of(name), {}};
    EnumResourceLanguagesW(module, type, name, on_language, reinterpret_cast<LONG_PTR>(&entry));
    walk->entries->push_back(std::move(entry));
    return TRUE;
}

BOOL CALLBACK on_type(HMODULE module, LPWSTR type, LONG_PTR param) {
    auto *entries = reinterpret_cast<std::vector<ResourceEntry> *>(param);
    Walk walk{module, entries, name_of(type)};
    EnumResourceNamesW(module, type, on_name, reinterpret_cast<LONG_PTR>(&walk));
    return TRUE;
}

// Returns false and leaves value alone when it would not fit in the remaining bytes. The copy
// allows offsets that are not aligned for T.
template <typename T> bool read(const Bytes &bytes, size_t offset, T &value) {
    if (offset + sizeof(T) > bytes.size)
        return false;
    std::memcpy(&value, bytes.data + offset, sizeof(T));
    return true;
}

uint32_t big_endian(const uint8_t *p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

} // namespace

Resources::Resources(HMODULE module) : module_(module) {
    EnumResourceTypesW(module, on_type, reinterpret_cast<LONG_PTR>(&entries_));
    auto key = [](const ResourceEntry &e) {
        return std::make_tuple(e.type.named(), e.type.id, e.type.text, e.name.named(), e.name.id,
                               e.name.text);
    };
    std::sort(entries_.begin(), entries_.end(),
              [&](const ResourceEntry &a, const ResourceEntry &b) { return key(a) < key(b); });
}

// Skips resources that have a name instead of a number. The pointers lead into entries_ and are
// valid only as long as this object and that vector stay as they are.
std::vector<const ResourceEntry *> Resources::of_type(WORD type) const {
    std::vector<const ResourceEntry *> result;
    for (const auto &e : entries_)
        if (!e.type.named() && e.type.id == type && !e.name.named())
            result.push_back(&e);
    return result;
}

std::optional<Bytes> Resources::find(const ResourceName &type, const ResourceName &name,
                                     WORD language) const {
    HRSRC found = FindResourceExW(module_, type.win32(), name.win32(), language);
    if (found == nullptr)
        return std::nullopt;
    HGLOBAL loaded = LoadResource(module_, found);
    if (loaded == nullptr)
        return std::nullopt;
    Bytes bytes{static_cast<const uint8_t *>(LockResource(loaded)), SizeofResource(module_, found)};
    if (bytes.data == nullptr)
        return std::nullopt;
    return bytes;
}

std::optional<Bytes> Resources::find(WORD type, WORD id, WORD language) const {
    ResourceName t, n;
    t.id = type;
    n.id = id;
    return find(t, n, language);
}

DibHeader read_dib_header(const Bytes &bytes) {
    DibHeader h;
    BITMAPINFOHEADER info;
    // The older 12-byte core header is refused because its biSize is too small; longer headers
    // pass, as they begin with the same fields. On refusal, valid is not set.
    if (!read(bytes, 0, info) || info.biSize < sizeof info)
        return h;
    h.valid = true;
    h.width = info.biWidth;
    h.height = info.biHeight;
    h.planes = info.biPlanes;
    h.bitCount = info.biBitCount;
    h.compression = info.biCompression;
    h.imageSize = info.biSizeImage;
    h.colorsUsed = info.biClrUsed;
    // A count of 0 means the full table for the bit depth: 4 bits give 1 << 4 = 16 colours, while
    // 8 bits with 20 colours used give 20.
    if (info.biBitCount <= 8)
        h.colorTable = info.biClrUsed ? info.biClrUsed : 1u << info.biBitCount;
    return h;
}

// The data is a 6-byte header and then entries of 14 bytes, so entry 2 starts at 6 + 28 = 34. The
// fields are read one by one, so the layout of GroupEntry in memory does not matter. If 3 entries
// are counted but only 40 bytes are present, the first two are returned and valid is not set.
IconGroup read_icon_group(const Bytes &bytes) {
    IconGroup group;
    uint16_t count = 0;
    if (!read(bytes, 0, group.reserved) || !read(bytes, 2, group.type) || !read(bytes, 4, count))
        return group;
    for (size_t i = 0; i < count; ++i) {
        size_t at = 6 + 14 * i;
        GroupEntry e{};
        if (!read(bytes, at, e.width) || !read(bytes, at + 1, e.height) ||
            !read(bytes, at + 2, e.colorCount) || !read(bytes, at + 3, e.reserved) ||
            !read(bytes, at + 4, e.planes) || !read(bytes, at + 6, e.bitCount) ||
            !read(bytes, at + 8, e.bytesInRes) || !read(bytes, at + 12, e.id))
            return group;
        group.entries.push_back(e);
    }
    group.valid = true;
    return group;
}

PngHeader read_png_header(const Bytes &bytes) {
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    PngHeader h;
    if (bytes.size < 33 || std::memcmp(bytes.data, signature, 8) != 0 ||
        std::memcmp(bytes.data + 12, "IHDR", 4) != 0)
        return h;
    h.valid = true;
    h.width = big_endian(bytes.data + 16);
    h.height = big_endian(bytes.data + 20);
    h.bitDepth = bytes.data[24];
    h.colorType = bytes.data[25];
    return h;
}

} // namespace qxdump
