// Every message between qxdump and its worker, every member set to a value
// of its own (none its default), encoded and decoded: what is read back
// equals what was sent, so a member that a message's field list leaves out
// fails here. The members are named by structured bindings, which name
// them all or do not compile: a member added to a message must be added
// here too. The messages are the protocol's one list of them.
#include "protocol/protocol.h"
#include "qxtest.h"

#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

using namespace qxdump::protocol;

namespace {

// Gives each member the next of a run of distinct values.
struct Filler {
    uint32_t next = 1;

    void operator()(uint32_t &v) { v = next++; }
    void operator()(int32_t &v) { v = -static_cast<int32_t>(next++); }
    void operator()(bool &v) { v = !v; }
    void operator()(std::string &s) { s = "text " + std::to_string(next++); }
    void operator()(std::wstring &s) { s = L"wide " + std::to_wstring(next++); }
    void operator()(std::vector<uint8_t> &v) {
        v = {static_cast<uint8_t>(next), static_cast<uint8_t>(next + 1)};
        next += 2;
    }
    // The last value of each choice: never the default.
    void operator()(CallShape &v) { v = CallShape::FixedCopy; }
    void operator()(CrashReport::Guard &v) { v = CrashReport::Guard::Below; }
    void operator()(FetchStatus &v) { v = FetchStatus::NameCut; }
    template <typename T> void operator()(std::vector<T> &v) {
        v.resize(2);
        for (T &item : v)
            (*this)(item);
    }
    template <typename T>
    requires std::is_class_v<T>
    void operator()(T &item) { fill(*this, item); }
    template <typename... T> void all(T &...members) { ((*this)(members), ...); }
};

// The messages, then the parts they are made of.
void fill(Filler &f, LoadRequest &m) {
    auto &[path] = m;
    f.all(path);
}
void fill(Filler &f, ResolveRequest &m) {
    auto &[names] = m;
    f.all(names);
}
void fill(Filler &f, CallRequest &m) {
    auto &[steps] = m;
    f.all(steps);
}
void fill(Filler &f, ResourcesRequest &m) {
    auto &[first] = m;
    f.all(first);
}
void fill(Filler &f, Refusal &m) {
    auto &[why] = m;
    f.all(why);
}
void fill(Filler &f, CrashReport &m) {
    auto &[code, address, access, target, guarded, declared, past] = m;
    f.all(code, address, access, target, guarded, declared, past);
}
void fill(Filler &f, LoadReply &m) {
    auto &[loaded, error, base, imageSize, file, exportProblem, nameTable, exports,
           exportsTruncated] = m;
    f.all(loaded, error, base, imageSize, file, exportProblem, nameTable, exports,
          exportsTruncated);
}
void fill(Filler &f, ResolveReply &m) {
    auto &[found, rva] = m;
    f.all(found, rva);
}
void fill(Filler &f, CallStepReply &m) {
    auto &[calls] = m;
    f.all(calls);
}
void fill(Filler &f, EnumerateReply &m) {
    auto &[keys, truncated, walkProblems, enumerable, loops] = m;
    f.all(keys, truncated, walkProblems, enumerable, loops);
}
void fill(Filler &f, FetchReply &m) {
    auto &[status, size, bytes] = m;
    f.all(status, size, bytes);
}
// The messages of no members: so they stay.
template <typename M>
requires std::is_empty_v<M>
void fill(Filler &, M &) {}

void fill(Filler &f, CallStep &s) {
    auto &[shape, name, argument] = s;
    f.all(shape, name, argument);
}
void fill(Filler &f, LoadReply::Export &e) {
    auto &[ordinal, named, name, rva, forwarder] = e;
    f.all(ordinal, named, name, rva, forwarder);
}
void fill(Filler &f, CallReply &c) {
    auto &[found, result, popped, registers, sizeOut, rowsOut, outsPast, before, past, changed,
           image] = c;
    f.all(found, result, popped, registers, sizeOut, rowsOut, outsPast, before, past, changed,
          image);
}
void fill(Filler &f, EnumerateReply::Entry &e) {
    auto &[key, enumerated] = e;
    f.all(key, enumerated);
}
// A name is whole (no cut) or cut to longestName characters from more: a
// cut name is the only one whose length field is not its default.
void fill(Filler &f, ResourceKey &k) {
    auto &[typeId, typeName, typeNameCut, nameId, name, nameCut, language] = k;
    f.all(typeId, nameId, language);
    for (auto [text, cut] : {std::pair{&typeName, &typeNameCut}, std::pair{&name, &nameCut}}) {
        *text = std::wstring(longestName, static_cast<wchar_t>(L'A' + f.next % 26));
        *cut = longestName + f.next++;
    }
}

template <typename M> void round_trip(const char *what) {
    M sent{};
    Filler f;
    fill(f, sent);
    ok(std::is_empty_v<M> || !(sent == M{}), "%s: filled, it still equals one left as made", what);
    const std::vector<uint8_t> bytes = encode(sent);
    uint32_t header[2] = {};
    std::memcpy(header, bytes.data(), sizeof header);
    ok(header[0] == bytes.size() - 4 && header[1] == static_cast<uint32_t>(kind_of<M>),
       "%s: framed as %u bytes of kind %u", what, header[0], header[1]);
    try {
        const M got = decode<M>(Message{static_cast<Kind>(header[1]),
                                        std::vector<uint8_t>(bytes.begin() + 8, bytes.end())});
        ok(got == sent, "%s: read back, a member differs from the one sent", what);
    } catch (const Error &e) {
        ok(false, "%s: not read back: %s", what, e.what());
    }
}

} // namespace

int main() {
#define QXDUMP_ROUND_TRIP(kind, type, name) round_trip<type>(name);
    QXDUMP_MESSAGES(QXDUMP_ROUND_TRIP)
#undef QXDUMP_ROUND_TRIP
    return qxtest::finish("message_round_trip");
}
