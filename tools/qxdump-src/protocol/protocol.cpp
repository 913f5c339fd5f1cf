#include "protocol/protocol.h"

namespace qxdump::protocol {

const char *kind_name(Kind kind) {
    switch (kind) {
#define QXDUMP_KIND_NAME(kind, type, name)                                                         \
    case Kind::kind: return name;
        QXDUMP_MESSAGES(QXDUMP_KIND_NAME)
#undef QXDUMP_KIND_NAME
    case Kind::None: break;
    }
    return nullptr;
}

std::string named_kind(Kind kind) {
    const char *name = kind_name(kind);
    if (!name)
        return "a message of unknown kind " + std::to_string(static_cast<uint32_t>(kind));
    return std::string(std::strchr("aeiou", name[0]) ? "an " : "a ") + name;
}

namespace {

std::string decimal_text(uint64_t v) { return std::to_string(v); }

} // namespace

Reader::Reader(const Message &message, Kind expected) : data_(message.fields), kind_(expected) {
    if (message.kind == expected)
        return;
    const char *sender = from_worker(expected) ? "the worker" : "qxdump";
    if (message.kind == Kind::NoRoom)
        throw Error(std::string(sender) + "'s " + kind_name(expected) +
                    " does not fit in the memory it shares");
    throw Error(std::string(sender) + " sent " + named_kind(message.kind) + " where its " +
                kind_name(expected) + " belongs");
}

void Reader::fail(const std::string &what) const {
    throw Error(std::string(from_worker(kind_) ? "the worker's " : "qxdump's ") + kind_name(kind_) +
                " " + what);
}

uint32_t Reader::u32() {
    if (data_.size() - at_ < 4)
        fail("is cut short");
    uint32_t v;
    std::memcpy(&v, data_.data() + at_, 4);
    at_ += 4;
    return v;
}

std::vector<uint8_t> Reader::blob() {
    const uint32_t size = u32();
    if (size > data_.size() - at_)
        fail("is cut short");
    std::vector<uint8_t> v(data_.begin() + at_, data_.begin() + at_ + size);
    at_ += size;
    return v;
}

uint32_t Reader::count(uint32_t most) {
    const uint32_t n = u32();
    if (n > most)
        fail("lists " + decimal_text(n) + " items, more than " + decimal_text(most));
    // Every item takes 4 bytes at least: a count beyond the bytes is cut
    // short before anything is made for it.
    if (n > (data_.size() - at_) / 4)
        fail("is cut short");
    return n;
}

uint32_t Reader::within(uint32_t first, uint32_t last) {
    const uint32_t v = u32();
    if (v < first || v > last)
        fail("holds " + decimal_text(v) + " where " + decimal_text(first) + " to " +
             decimal_text(last) + " belongs");
    return v;
}

void Reader::finish() {
    if (at_ != data_.size())
        fail("is longer than its fields (" + decimal_text(data_.size() - at_) +
             (data_.size() - at_ == 1 ? " byte" : " bytes") + " left over)");
}

void In::text(std::wstring &s) {
    const auto v = r.blob();
    if (v.size() % sizeof(wchar_t))
        r.fail("holds UTF-16 text of an odd length (" + decimal_text(v.size()) + " bytes)");
    s.assign(v.size() / sizeof(wchar_t), L'\0');
    std::memcpy(s.data(), v.data(), v.size());
}

void In::name(std::wstring &s, uint32_t &cut) {
    text(s);
    cut = r.u32();
    if (s.size() > longestName)
        r.fail("holds a name of " + decimal_text(s.size()) + " characters, more than " +
               decimal_text(longestName));
    if (cut && (cut <= longestName || cut > 0xFFFF || s.size() != longestName))
        r.fail("holds a name cut to " + decimal_text(s.size()) + " of " + decimal_text(cut) +
               " characters, where a name over " + decimal_text(longestName) +
               " is cut to that many");
}

Shared *map_shared(HANDLE file, HANDLE &mapping) {
    mapping = CreateFileMappingW(file, nullptr, PAGE_READWRITE, 0, static_cast<DWORD>(sharedSize),
                                 nullptr);
    return mapping
               ? static_cast<Shared *>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, sharedSize))
               : nullptr;
}

} // namespace qxdump::protocol
