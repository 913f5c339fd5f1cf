// The messages between qxdump and its worker process, which loads the
// module and makes every call into it. The parent sends a request (a batch
// of steps) down a channel; the worker writes each step's reply into memory
// both share, marking a step started before it makes it and finished once
// its reply is written, and ends the batch with a Done on the channel. So a
// batch costs one round trip, and when the module faults, hangs or ends the
// process, the parent still has every reply before that step and knows
// which step it was (the deadline is per step).
//
// A message is a 32-bit byte count, a 32-bit kind, then its fields: 32-bit
// numbers, byte strings as a count and the bytes, lists as a count and the
// items. Each message is one struct whose one field list (`fields`) both
// ends use. Decoding is strict: a message cut short, with bytes left over,
// of another kind, or with a value out of range is an Error that names it,
// never zeros read as data.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace qxdump::protocol {

// The hidden option that starts a worker, followed by the path of the file
// of the shared memory; the channel is its standard input and output.
constexpr const wchar_t *workerOption = L"--worker";
// The worker's host: started the same way, it starts the worker (with its
// own standard handles and path) and waits for it, to state its exit code.
constexpr const wchar_t *workerHostOption = L"--worker-host";

// Every message: its kind, the struct that holds it and its name in
// errors. Kinds are numbered from 1 in this order on the wire, qxdump's
// requests first. From this one list come the enum, the names, each
// struct's kind and the worker's dispatch of requests.
//
// qxdump to the worker, on the channel, each a batch of steps: Load, one
// step (-> LoadReply); Resolve, a step per name (-> ResolveReply); Call, a
// step per export (-> CallStepReply); Resources, step 0 enumerates (->
// EnumerateReply), then a step per key from the first on (-> FetchReply);
// Unload, one step, FreeLibrary, so DllMain sees DLL_PROCESS_DETACH (->
// UnloadReply).
#define QXDUMP_REQUESTS(X)                                                                         \
    X(Load, LoadRequest, "load request")                                                           \
    X(Resolve, ResolveRequest, "resolve request")                                                  \
    X(Call, CallRequest, "call request")                                                           \
    X(Resources, ResourcesRequest, "resources request")                                            \
    X(Unload, UnloadRequest, "unload request")
// The worker to qxdump: Done, on the channel, the batch is finished;
// Refusal, on the channel in place of Done, the request did not decode and
// no step was made; Crash, in shared memory, the module raised an exception
// during the step; NoRoom, in shared memory, the step's reply did not fit;
// then the steps' replies.
#define QXDUMP_REPLIES(X)                                                                          \
    X(Done, Done, "batch end")                                                                     \
    X(Refusal, Refusal, "refusal")                                                                 \
    X(Crash, CrashReport, "crash report")                                                          \
    X(NoRoom, NoRoom, "reply that did not fit")                                                    \
    X(LoadReply, LoadReply, "load reply")                                                          \
    X(ResolveReply, ResolveReply, "resolve reply")                                                 \
    X(CallStepReply, CallStepReply, "call reply")                                                  \
    X(EnumerateReply, EnumerateReply, "enumerate reply")                                           \
    X(FetchReply, FetchReply, "fetch reply")                                                       \
    X(UnloadReply, UnloadReply, "unload reply")
#define QXDUMP_MESSAGES(X) QXDUMP_REQUESTS(X) QXDUMP_REPLIES(X)

#define QXDUMP_KIND_ENUMERATOR(kind, type, name) kind,
enum class Kind : uint32_t {
    None, // 0: no message's kind
    QXDUMP_MESSAGES(QXDUMP_KIND_ENUMERATOR)
};
#undef QXDUMP_KIND_ENUMERATOR
#define QXDUMP_COUNT(kind, type, name) +1
constexpr uint32_t requestKinds = 0 QXDUMP_REQUESTS(QXDUMP_COUNT);
#undef QXDUMP_COUNT
// Sent by the worker, not by qxdump.
constexpr bool from_worker(Kind kind) { return static_cast<uint32_t>(kind) > requestKinds; }
// "load reply", "call request"... (nullptr for a number of no kind)
const char *kind_name(Kind kind);
// "a load reply", "an unload request", "a message of unknown kind 99"
std::string named_kind(Kind kind);

// A message that does not read as the one expected: named, with what is
// wrong ("the worker's load reply is cut short").
struct Error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A message as it travels: its kind and the bytes of its fields. Each
// message struct below compares member by member (==), as the messages
// test compares one sent with one read back.
struct Message {
    Kind kind{};
    std::vector<uint8_t> fields;
};

// What a Call step asks of an export. Table is a sized-table getter's
// three calls: the size query, a copy declaring N, and a copy declaring
// N + 1 that it must refuse; the worker stops after the first that fails.
enum class CallShape : uint32_t { Scalar = 1, BitField, Table, FixedCopy };

// What the worker saw of an exception (the fields are numbers only, so it
// also lies in shared memory as it is).
struct CrashReport {
    uint32_t code = 0;    // the exception code
    uint32_t address = 0; // the faulting instruction
    uint32_t access = 0;  // access violation: 0 read, 1 write, 8 execute
    uint32_t target = 0;  // access violation: the address touched
    enum class Guard : uint32_t { None, Past, Below };
    Guard guarded = Guard::None; // where the target lies from a guarded buffer
    uint32_t declared = 0;       // that buffer's declared size
    uint32_t past = 0;           // how far past its end (counting from 1) or before its start
    bool operator==(const CrashReport &) const = default;
};

// The memory both share: the step counters, a fault on a thread the module
// started (not a step's doing: it does not go among the results), the end
// of the calling thread, then the
// results, one message each, one after the other.
struct Shared {
    volatile LONG started;     // steps of this batch begun
    volatile LONG finished;    // steps whose result is written
    volatile LONG phase;       // within a Table step: 0 size query, 1 copy, 2 refused copy
    uint32_t used;             // bytes of results written
    volatile LONG threadFault; // 1: threadCrash is written
    CrashReport threadCrash;
    volatile LONG callerEnded;       // 1: the calling thread ended (the module ended it)
    volatile LONG threadsStarted;    // threads started in the worker other than its own
    uint32_t moduleBase, moduleSize; // where the module lies, as soon as it is loaded
    // Written by the worker's host process when the worker has ended: its
    // exit code as Windows states it (the Unix side's status is only 8 bits,
    // and a process that ends itself may still fault on its way out).
    volatile LONG workerEnded;
    uint32_t workerExitCode;
};
constexpr size_t sharedSize = 96u << 20;
// The shared memory as either side maps it: the file (the parent's, beside
// the private copy) as sharedSize bytes, which extends a new file to that
// size. `mapping` receives the mapping's handle; null where it fails.
Shared *map_shared(HANDLE file, HANDLE &mapping);

// Bounds of the worker's work: a larger size is a finding, never an
// allocation. The largest table of the family is 1768 bytes, the largest
// resource a few KiB.
constexpr uint32_t largestCopy = 1u << 20;
constexpr uint32_t largestResource = 16u << 20;
constexpr uint32_t mostResources = 4096;
constexpr uint32_t mostLoops = 4096; // looping entries listed; the rest are counted
constexpr uint32_t mostOtherExports = 4096;
// A resource or type name is kept and sent as at most this many characters
// (the format allows 65535; a name of the family's has a few): so that a
// directory of many long names costs the worker and the reply little, and a
// resource whose name is cut is not looked up but named as such.
constexpr uint32_t longestName = 512;
// A guarded buffer is followed by this many pages that record what a
// getter writes past its end; the page after them ends the call, as do
// this many pages and one more below its first page.
constexpr uint32_t guardPages = 17;
constexpr uint8_t pattern = 0xCD;

// What the worker saw of one call into the module.
struct CallReply {
    bool found = false; // the name resolved
    int32_t result = 0;
    uint32_t popped = 0;        // bytes of arguments the callee removed itself
    uint32_t registers = 0;     // bit 0 ebx, 1 esi, 2 edi, 3 ebp: changed by the callee;
                                // bit 4: it returned with the direction flag set
    uint32_t sizeOut = 0;       // the integer behind bufferSize after the call
    uint32_t rowsOut = 0;       // the integer behind rowCount after the call
    uint32_t outsPast = 0;      // bytes written past rowCount
    uint32_t before = 0;        // bytes changed before the buffer (in its first page)
    uint32_t past = 0;          // bytes past the buffer's end up to the last one written
    uint32_t changed = 0;       // bytes of the buffer that no longer hold the pattern
    std::vector<uint8_t> image; // the buffer as the call left it (not kept for a refused copy)
    bool operator==(const CallReply &) const = default;
};

struct LoadRequest {
    std::wstring path; // of the private copy
    bool operator==(const LoadRequest &) const = default;
};

struct ResolveRequest {
    std::vector<std::string> names;
    bool operator==(const ResolveRequest &) const = default;
};

struct CallStep {
    CallShape shape = CallShape::Scalar;
    std::string name;
    uint32_t argument = 0; // the bit-field helper's argument, the fixed block's size
    bool operator==(const CallStep &) const = default;
};

struct CallRequest {
    std::vector<CallStep> steps;
    bool operator==(const CallRequest &) const = default;
};

struct ResourcesRequest {
    uint32_t first = 0; // the first key whose bytes are fetched
    bool operator==(const ResourcesRequest &) const = default;
};

struct UnloadRequest {
    bool operator==(const UnloadRequest &) const = default;
};

struct Done {
    bool operator==(const Done &) const = default;
};

struct Refusal {
    std::string why; // the Error the request raised
    bool operator==(const Refusal &) const = default;
};

// Written in place of a step's reply that does not fit in the shared memory.
struct NoRoom {
    bool operator==(const NoRoom &) const = default;
};

struct LoadReply {
    bool loaded = false;
    uint32_t error = 0; // GetLastError when not loaded
    uint32_t base = 0, imageSize = 0;
    std::wstring file;                  // GetModuleFileNameW of what the loader handed back
    std::string exportProblem;          // empty when the export directory is sound
    std::vector<std::string> nameTable; // what is wrong with the name table
    struct Export {
        uint32_t ordinal = 0;
        bool named = false;
        std::string name;
        uint32_t rva = 0;
        std::string forwarder; // "DLL.Name" when the RVA lies in the export directory
        bool operator==(const Export &) const = default;
    };
    std::vector<Export> exports; // every export directory entry (bounded)
    bool exportsTruncated = false;
    bool operator==(const LoadReply &) const = default;
};

struct ResolveReply {
    bool found = false;
    uint32_t rva = 0;
    bool operator==(const ResolveReply &) const = default;
};

// A Table's calls (query, copy, refused copy; it stops after the first
// that fails), or the one call of any other shape.
struct CallStepReply {
    std::vector<CallReply> calls;
    bool operator==(const CallStepReply &) const = default;
};

struct ResourceKey {
    // A number, or a name for a named type or resource (id 0). A name over
    // longestName characters holds its first longestName, and its length is
    // in the ...Cut field (0: the name is whole).
    uint32_t typeId = 0;
    std::wstring typeName;
    uint32_t typeNameCut = 0;
    uint32_t nameId = 0;
    std::wstring name;
    uint32_t nameCut = 0;
    uint32_t language = 0;
    bool cut() const { return typeNameCut || nameCut; }
    bool operator==(const ResourceKey &) const = default;
    auto operator<=>(const ResourceKey &) const = default;
};

// The resources the API enumerates, then those the directory stores that
// it passes over (`enumerated` false); and what walking the directory over
// its raw bytes found.
struct EnumerateReply {
    struct Entry {
        ResourceKey key;
        bool enumerated = true;
        bool operator==(const Entry &) const = default;
    };
    std::vector<Entry> keys; // at most mostResources
    bool truncated = false;  // there were more
    std::vector<std::string> walkProblems;
    bool enumerable = true; // false: not enumerated at all (the API would fault)
    // Type and name entries a loop starts from (name 0 and no text: the
    // type entry itself); at most mostLoops (walkProblems counts the rest).
    std::vector<ResourceKey> loops;
    bool operator==(const EnumerateReply &) const = default;
};

enum class FetchStatus : uint32_t {
    Found,        // the bytes follow
    NotFound,     // FindResourceExW does not find it
    Unloadable,   // found, but LoadResource fails
    OutsideImage, // its bytes lie outside the image's readable memory
    TooLarge,     // over largestResource: not copied
    NoRoom,       // its bytes do not fit in the rest of the shared memory
    NameCut,      // its type name or name is cut (longestName): not looked up
};

struct FetchReply {
    FetchStatus status = FetchStatus::NotFound;
    uint32_t size = 0; // SizeofResource, whenever the data was found
    std::vector<uint8_t> bytes;
    bool operator==(const FetchReply &) const = default;
};

struct UnloadReply {
    bool operator==(const UnloadReply &) const = default;
};

// Each message's kind, from the list (a type that is no message has none).
template <typename M> struct MessageKind;
#define QXDUMP_MESSAGE_KIND(kind, type, name)                                                      \
    template <> struct MessageKind<type> {                                                         \
        static constexpr Kind value = Kind::kind;                                                  \
    };
QXDUMP_MESSAGES(QXDUMP_MESSAGE_KIND)
#undef QXDUMP_MESSAGE_KIND
template <typename M> constexpr Kind kind_of = MessageKind<M>::value;

// Bounds of the lists a message holds; a longer list is an Error.
constexpr uint32_t mostCalls = 3;      // in a CallStepReply
constexpr uint32_t mostNameTable = 21; // lines about the export name table
constexpr uint32_t mostWalkProblems = 64;
constexpr uint32_t mostSteps = 1u << 16; // names or calls in one request
// Texts the worker builds from module data, each bounded where it is built:
// an export or forwarder name is read up to this many bytes, a walk problem
// (quoting at most 40 characters of a name) is far shorter than its bound.
constexpr uint32_t longestExportName = 256;
constexpr uint32_t longestProblem = 1024;

// The largest enumerate reply any module can give, from the bounds above:
// it and the largest resource's fetch fit in the shared memory together, so
// that a reply not fitting is never a module's doing.
constexpr uint64_t largestKey = 5 * 4 + 2 * (4 + 2 * longestName);
constexpr uint64_t largestEnumerateReply =
    8 + 4 + (largestKey + 4) * mostResources + 4 + 4 + (4 + longestProblem) * mostWalkProblems +
    4 + 4 + largestKey * mostLoops;
static_assert(largestEnumerateReply + 8 + 8 + largestResource < sharedSize - sizeof(Shared));

// Writes fields in order.
class Writer {
public:
    explicit Writer(Kind kind) {
        u32(0);
        u32(static_cast<uint32_t>(kind));
    }
    Writer &u32(uint32_t v) {
        append(&v, 4);
        return *this;
    }
    Writer &blob(const void *data, size_t size) {
        u32(static_cast<uint32_t>(size));
        append(data, size);
        return *this;
    }
    // The finished message, its length filled in.
    const std::vector<uint8_t> &bytes() {
        uint32_t size = static_cast<uint32_t>(bytes_.size() - 4);
        std::memcpy(bytes_.data(), &size, 4);
        return bytes_;
    }

private:
    void append(const void *data, size_t size) {
        auto p = static_cast<const uint8_t *>(data);
        bytes_.insert(bytes_.end(), p, p + size);
    }
    std::vector<uint8_t> bytes_;
};

// Reads fields in order, throwing an Error that names the message for
// anything that does not fit it.
class Reader {
public:
    Reader(const Message &message, Kind expected);
    uint32_t u32();
    std::vector<uint8_t> blob();
    uint32_t count(uint32_t most);                  // a list's length, at most `most`
    uint32_t within(uint32_t first, uint32_t last); // a number from first to last
    void finish();                                  // no bytes left over
    [[noreturn]] void fail(const std::string &what) const;

private:
    const std::vector<uint8_t> &data_;
    Kind kind_;
    size_t at_ = 0;
};

// One list of each message's fields serves both directions: Out writes
// them, In reads them back in the same order.
struct Out {
    Writer &w;
    void number(uint32_t &v) { w.u32(v); }
    void number(int32_t &v) { w.u32(static_cast<uint32_t>(v)); }
    void flag(bool &v) { w.u32(v ? 1 : 0); }
    template <typename E> void choice(E &v, E, E) { w.u32(static_cast<uint32_t>(v)); }
    void bytes(std::vector<uint8_t> &v) { w.blob(v.data(), v.size()); }
    void text(std::string &s) { w.blob(s.data(), s.size()); }
    void text(std::wstring &s) { w.blob(s.data(), s.size() * sizeof(wchar_t)); }
    void name(std::wstring &s, uint32_t &cut) { text(s), number(cut); }
    template <typename T> void list(std::vector<T> &v, uint32_t) {
        w.u32(static_cast<uint32_t>(v.size()));
        for (auto &item : v)
            item_fields(*this, item);
    }
};

struct In {
    Reader &r;
    void number(uint32_t &v) { v = r.u32(); }
    void number(int32_t &v) { v = static_cast<int32_t>(r.u32()); }
    void flag(bool &v) { v = r.within(0, 1) != 0; }
    // One of the values from `first` to `last`.
    template <typename E> void choice(E &v, E first, E last) {
        v = static_cast<E>(r.within(static_cast<uint32_t>(first), static_cast<uint32_t>(last)));
    }
    void bytes(std::vector<uint8_t> &v) { v = r.blob(); }
    void text(std::string &s) {
        const auto v = r.blob();
        s.assign(v.begin(), v.end());
    }
    void text(std::wstring &s);
    // A resource or type name: at most longestName characters, exactly that
    // many when it is cut, and then its length beyond them.
    void name(std::wstring &s, uint32_t &cut);
    template <typename T> void list(std::vector<T> &v, uint32_t most) {
        const uint32_t n = r.count(most);
        v.clear();
        for (uint32_t i = 0; i < n; ++i) {
            v.emplace_back();
            item_fields(*this, v.back());
        }
    }
};

template <typename IO> void item_fields(IO &io, std::string &s) { io.text(s); }
template <typename IO> void item_fields(IO &io, auto &item) { fields(io, item); }

template <typename IO> void fields(IO &, UnloadRequest &) {}
template <typename IO> void fields(IO &, Done &) {}
template <typename IO> void fields(IO &, UnloadReply &) {}
template <typename IO> void fields(IO &, NoRoom &) {}
template <typename IO> void fields(IO &io, LoadRequest &m) { io.text(m.path); }
template <typename IO> void fields(IO &io, ResolveRequest &m) { io.list(m.names, mostSteps); }
template <typename IO> void fields(IO &io, CallStep &s) {
    io.choice(s.shape, CallShape::Scalar, CallShape::FixedCopy), io.text(s.name),
        io.number(s.argument);
}
template <typename IO> void fields(IO &io, CallRequest &m) { io.list(m.steps, mostSteps); }
template <typename IO> void fields(IO &io, ResourcesRequest &m) { io.number(m.first); }
template <typename IO> void fields(IO &io, Refusal &m) { io.text(m.why); }
template <typename IO> void fields(IO &io, CrashReport &c) {
    io.number(c.code), io.number(c.address), io.number(c.access), io.number(c.target);
    io.choice(c.guarded, CrashReport::Guard::None, CrashReport::Guard::Below);
    io.number(c.declared), io.number(c.past);
}
template <typename IO> void fields(IO &io, LoadReply::Export &e) {
    io.number(e.ordinal), io.flag(e.named), io.text(e.name), io.number(e.rva);
    io.text(e.forwarder);
}
template <typename IO> void fields(IO &io, LoadReply &m) {
    io.flag(m.loaded), io.number(m.error), io.number(m.base), io.number(m.imageSize);
    io.text(m.file), io.text(m.exportProblem), io.list(m.nameTable, mostNameTable);
    io.list(m.exports, mostOtherExports), io.flag(m.exportsTruncated);
}
template <typename IO> void fields(IO &io, ResolveReply &m) { io.flag(m.found), io.number(m.rva); }
template <typename IO> void fields(IO &io, CallReply &c) {
    io.flag(c.found), io.number(c.result), io.number(c.popped), io.number(c.registers);
    io.number(c.sizeOut), io.number(c.rowsOut), io.number(c.outsPast), io.number(c.before);
    io.number(c.past), io.number(c.changed), io.bytes(c.image);
}
template <typename IO> void fields(IO &io, CallStepReply &m) { io.list(m.calls, mostCalls); }
template <typename IO> void fields(IO &io, ResourceKey &k) {
    io.number(k.typeId), io.name(k.typeName, k.typeNameCut), io.number(k.nameId);
    io.name(k.name, k.nameCut), io.number(k.language);
}
template <typename IO> void fields(IO &io, EnumerateReply::Entry &e) {
    fields(io, e.key), io.flag(e.enumerated);
}
template <typename IO> void fields(IO &io, EnumerateReply &m) {
    io.list(m.keys, mostResources), io.flag(m.truncated);
    io.list(m.walkProblems, mostWalkProblems), io.flag(m.enumerable);
    io.list(m.loops, mostLoops);
}
template <typename IO> void fields(IO &io, FetchReply &m) {
    io.choice(m.status, FetchStatus::Found, FetchStatus::NameCut), io.number(m.size),
        io.bytes(m.bytes);
}

// The message as it is sent: byte count, kind, fields.
template <typename M> std::vector<uint8_t> encode(M message) {
    Writer w(kind_of<M>);
    Out out{w};
    fields(out, message);
    return w.bytes();
}

// The message M, from one that must be of its kind.
template <typename M> M decode(const Message &message) {
    Reader r(message, kind_of<M>);
    M result{};
    In in{r};
    fields(in, result);
    r.finish();
    return result;
}

} // namespace qxdump::protocol
