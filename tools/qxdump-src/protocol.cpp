#include "protocol.h"

namespace qxdump::protocol {

void write(Writer &w, const CallReply &r) {
    w.u32(r.found).u32(static_cast<uint32_t>(r.result)).u32(r.popped).u32(r.registers);
    w.u32(r.sizeOut).u32(r.rowsOut).u32(r.outsPast).u32(r.before).u32(r.past);
    w.blob(r.image.data(), r.image.size());
}

CallReply read_call_reply(Reader &r) {
    CallReply c;
    c.found = r.u32();
    c.result = static_cast<int32_t>(r.u32());
    c.popped = r.u32();
    c.registers = r.u32();
    c.sizeOut = r.u32();
    c.rowsOut = r.u32();
    c.outsPast = r.u32();
    c.before = r.u32();
    c.past = r.u32();
    c.image = r.blob();
    return c;
}

void write(Writer &w, const std::vector<CallReply> &replies) {
    w.u32(static_cast<uint32_t>(replies.size()));
    for (const auto &r : replies)
        write(w, r);
}

std::vector<CallReply> read_call_replies(Reader &r) {
    std::vector<CallReply> replies;
    uint32_t count = r.u32();
    for (uint32_t i = 0; i < count && i < 3 && r.ok(); ++i)
        replies.push_back(read_call_reply(r));
    return replies;
}

void write(Writer &w, const CrashReport &c) {
    w.u32(c.code).u32(c.address).u32(c.access).u32(c.target).u32(c.guarded).u32(c.declared)
        .u32(c.past);
}

CrashReport read_crash(Reader &r) {
    CrashReport c;
    c.code = r.u32();
    c.address = r.u32();
    c.access = r.u32();
    c.target = r.u32();
    c.guarded = r.u32();
    c.declared = r.u32();
    c.past = r.u32();
    return c;
}

void write(Writer &w, const LoadReply &l) {
    w.u32(l.loaded).u32(l.error).u32(l.base).u32(l.imageSize).wtext(l.file).text(l.exportProblem);
    w.u32(static_cast<uint32_t>(l.exports.size()));
    for (const auto &e : l.exports)
        w.u32(e.ordinal).u32(e.named).text(e.name).u32(e.rva);
    w.u32(l.exportsTruncated);
}

LoadReply read_load_reply(Reader &r) {
    LoadReply l;
    l.loaded = r.u32();
    l.error = r.u32();
    l.base = r.u32();
    l.imageSize = r.u32();
    l.file = r.wtext();
    l.exportProblem = r.text();
    uint32_t count = r.u32();
    for (uint32_t i = 0; i < count && i < mostOtherExports && r.ok(); ++i) {
        LoadReply::Export e;
        e.ordinal = r.u32();
        e.named = r.u32();
        e.name = r.text();
        e.rva = r.u32();
        l.exports.push_back(std::move(e));
    }
    l.exportsTruncated = r.u32();
    return l;
}

void write(Writer &w, const ResourceKey &k) {
    w.u32(k.typeId).wtext(k.typeName).u32(k.nameId).wtext(k.name).u32(k.language);
}

ResourceKey read_key(Reader &r) {
    ResourceKey k;
    k.typeId = r.u32();
    k.typeName = r.wtext();
    k.nameId = r.u32();
    k.name = r.wtext();
    k.language = r.u32();
    return k;
}

} // namespace qxdump::protocol
