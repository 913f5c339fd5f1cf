// The module's resources as a host finds them: EnumResourceTypes, Names and
// Languages, then FindResourceExW and LoadResource for the bytes, done in
// the worker; the bytes are kept here (bounded) for checking and decoding.
// Whatever the module carries is listed; nothing is assumed present.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qxdump {
class Module;
}

namespace qxdump {

constexpr WORD english = 1033; // the one language of the family

struct Bytes {
    const uint8_t *data = nullptr;
    DWORD size = 0;
};

// A resource name or type: a number, or a string for named ones.
struct ResourceName {
    WORD id = 0;
    std::wstring text; // non-empty for a named resource
    bool named() const { return !text.empty(); }
    LPCWSTR win32() const { return named() ? text.c_str() : MAKEINTRESOURCEW(id); }
    std::string shown() const;
};

struct ResourceEntry {
    ResourceName type;
    ResourceName name;
    std::vector<WORD> languages;
    // The language whose bytes are shown: 1033 when present, else the first.
    WORD language() const;
};

// The header fields of a DIB as the resource stores it.
struct DibHeader {
    bool valid = false;
    int32_t width = 0, height = 0;
    uint16_t planes = 0, bitCount = 0;
    uint32_t compression = 0, imageSize = 0, colorsUsed = 0;
    uint32_t colorTable = 0; // entries actually stored
};
DibHeader read_dib_header(const Bytes &bytes);

struct GroupEntry {
    uint8_t width, height, colorCount, reserved;
    uint16_t planes, bitCount;
    uint32_t bytesInRes;
    uint16_t id;
};
struct IconGroup {
    bool valid = false;
    uint16_t reserved = 0, type = 0;
    std::vector<GroupEntry> entries;
};
IconGroup read_icon_group(const Bytes &bytes);

struct PngHeader {
    bool valid = false;
    uint32_t width = 0, height = 0;
    uint8_t bitDepth = 0, colorType = 0;
};

class Resources {
public:
    explicit Resources(Module &module);
    const std::vector<ResourceEntry> &entries() const { return entries_; }
    // Entries of one integer type, in ascending order of their numbers.
    std::vector<const ResourceEntry *> of_type(WORD type) const;
    std::optional<Bytes> find(const ResourceName &type, const ResourceName &name,
                              WORD language) const;
    std::optional<Bytes> find(WORD type, WORD id, WORD language = english) const;
    // What kept reading the resources from going as planned.
    const std::vector<std::string> &findings() const { return findings_; }
    // Why an entry's bytes could not be read (empty: they were).
    std::string fetch_problem(const ResourceEntry &e) const;
    // Why the resources could not be listed at all (empty: they were), so
    // that a resource a table names is not called missing when it may be there.
    const std::string &unread() const { return unread_; }

private:
    struct Stored {
        ResourceName type, name;
        WORD language;
        std::vector<uint8_t> bytes;
        std::string problem;
    };
    const Stored *stored(const ResourceName &type, const ResourceName &name, WORD language) const;

    std::vector<ResourceEntry> entries_;
    std::vector<Stored> stored_;
    std::vector<std::string> findings_;
    std::string unread_;
};

// Bounds on everything read: more is a finding, never an allocation.
constexpr uint64_t largestResources = 64u << 20; // all resources together

const char *type_name(WORD type); // "RT_BITMAP", or nullptr for others

} // namespace qxdump
