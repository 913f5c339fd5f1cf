#include "protocol/protocol.h"

namespace qxdump::protocol {

namespace {

// One list of each message's fields serves both directions: Out writes
// them, In reads them back in the same order.
struct Out {
    Writer &w;
    void number(uint32_t v) { w.u32(v); }
    void number(int32_t v) { w.u32(static_cast<uint32_t>(v)); }
    void bytes(std::vector<uint8_t> &v) { w.blob(v.data(), v.size()); }
    void text(std::string &s) { w.text(s); }
    void text(std::wstring &s) { w.wtext(s); }
};

struct In {
    Reader &r;
    void number(uint32_t &v) { v = r.u32(); }
    void number(int32_t &v) { v = static_cast<int32_t>(r.u32()); }
    void bytes(std::vector<uint8_t> &v) { v = r.blob(); }
    void text(std::string &s) { s = r.text(); }
    void text(std::wstring &s) { s = r.wtext(); }
};

template <typename IO> void fields(IO &io, CallReply &c) {
    io.number(c.found), io.number(c.result), io.number(c.popped), io.number(c.registers);
    io.number(c.sizeOut), io.number(c.rowsOut), io.number(c.outsPast), io.number(c.before);
    io.number(c.past), io.number(c.changed), io.bytes(c.image);
}

template <typename IO> void fields(IO &io, CrashReport &c) {
    io.number(c.code), io.number(c.address), io.number(c.access), io.number(c.target);
    io.number(c.guarded), io.number(c.declared), io.number(c.past);
}

template <typename IO> void fields(IO &io, ResourceKey &k) {
    io.number(k.typeId), io.text(k.typeName), io.number(k.nameId), io.text(k.name);
    io.number(k.language);
}

template <typename IO> void fields(IO &io, LoadReply::Export &e) {
    io.number(e.ordinal), io.number(e.named), io.text(e.name), io.number(e.rva);
    io.text(e.forwarder);
}

template <typename T> void put(Writer &w, T value) {
    Out out{w};
    fields(out, value);
}

template <typename T> T get(Reader &r) {
    T value{};
    In in{r};
    fields(in, value);
    return value;
}

} // namespace

void write(Writer &w, const CallReply &r) {
    put(w, r);
}
CallReply read_call_reply(Reader &r) {
    return get<CallReply>(r);
}

void write(Writer &w, const std::vector<CallReply> &replies) {
    w.u32(static_cast<uint32_t>(replies.size()));
    for (const auto &r : replies)
        put(w, r);
}

std::vector<CallReply> read_call_replies(Reader &r) {
    std::vector<CallReply> replies;
    uint32_t count = r.u32();
    for (uint32_t i = 0; i < count && i < 3 && r.ok(); ++i)
        replies.push_back(get<CallReply>(r));
    return replies;
}

void write(Writer &w, const CrashReport &c) {
    put(w, c);
}
CrashReport read_crash(Reader &r) {
    return get<CrashReport>(r);
}
void write(Writer &w, const ResourceKey &k) {
    put(w, k);
}
ResourceKey read_key(Reader &r) {
    return get<ResourceKey>(r);
}

void write(Writer &w, const LoadReply &l) {
    LoadReply copy = l;
    Out out{w};
    out.number(copy.loaded), out.number(copy.error), out.number(copy.base);
    out.number(copy.imageSize), out.text(copy.file), out.text(copy.exportProblem);
    out.text(copy.nameTable);
    w.u32(static_cast<uint32_t>(copy.exports.size()));
    for (auto &e : copy.exports)
        fields(out, e);
    w.u32(copy.exportsTruncated);
}

LoadReply read_load_reply(Reader &r) {
    LoadReply l;
    In in{r};
    in.number(l.loaded), in.number(l.error), in.number(l.base), in.number(l.imageSize);
    in.text(l.file), in.text(l.exportProblem), in.text(l.nameTable);
    uint32_t count = r.u32();
    for (uint32_t i = 0; i < count && i < mostOtherExports && r.ok(); ++i)
        l.exports.push_back(get<LoadReply::Export>(r));
    l.exportsTruncated = r.u32();
    return l;
}

} // namespace qxdump::protocol
