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

#include "formats/resource_data.h"

namespace qxdump {
class Module;
}

namespace qxdump {

constexpr WORD english = 1033; // the one language of the family

// A resource name or type: a number, or a string for named ones.
struct ResourceName {
    WORD id = 0;
    std::wstring text; // non-empty for a named resource
    // A name over protocol::longestName characters: its length, `text`
    // holding the first of them (0: the name is whole).
    uint32_t cut = 0;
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

// The problem of a resource the run's budget left unread: counted in the
// budget's finding, no finding of its own.
extern const char budgetUnread[];

// Bounds on everything read: more is a finding, never an allocation.
constexpr uint64_t largestResources = 64u << 20; // all resources together


} // namespace qxdump
