// The messages between qxdump and its worker process, which loads the
// module and makes every call into it. The parent sends a request (a batch
// of steps) down a pipe; the worker writes each step's result into memory
// both share, marking a step started before it makes it and finished once
// its result is written, and ends the batch with a Done on the pipe. So a
// batch costs one round trip, and when the module faults, hangs or ends the
// process, the parent still has every result before that step and knows
// which step it was (the deadline is per step). A message is a 32-bit byte
// count, a 32-bit kind, then fields: 32-bit numbers, and byte strings as a
// count followed by the bytes.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace qxdump::protocol {

// The hidden option that starts a worker, followed by the handles of the
// pipe and of the shared memory.
constexpr const wchar_t *workerOption = L"--worker";

enum class Kind : uint32_t {
    // parent to worker, each a batch of steps
    Load = 1,  // path of the private copy: one step -> LoadReply
    Resolve,   // export names: a step each -> CallReply (found, result: the RVA)
    Call,      // (CallShape, export name, argument) each: a step each -> CallReplies
    Resources, // first key: step 0 enumerates (-> keys), then a step per key from
               // the first on -> FetchReply
    Unload,    // one step: FreeLibrary, so DllMain sees DLL_PROCESS_DETACH -> empty reply
    // worker to parent
    Done,  // on the pipe: the batch is finished
    Reply, // in shared memory: one step's result
    Crash, // in shared memory: the module raised an exception during the step
};

// What a Call step asks of an export. Table is a sized-table getter's
// three calls: the size query, a copy declaring N, and a copy declaring
// N + 1 that it must refuse; the worker stops after the first that fails.
enum class CallShape : uint32_t { Scalar = 1, BitField, Table, FixedCopy };

// What the worker saw of an exception (the fields are numbers only, so it
// also lies in shared memory as it is).
struct CrashReport {
    uint32_t code = 0;     // the exception code
    uint32_t address = 0;  // the faulting instruction
    uint32_t access = 0;   // access violation: 0 read, 1 write, 8 execute
    uint32_t target = 0;   // access violation: the address touched
    uint32_t guarded = 0;  // 1: the target lies past a guarded buffer, 2: below it
    uint32_t declared = 0; // that buffer's declared size
    uint32_t past = 0;     // how far past its end (counting from 1) or before its start
};

// The memory both share: the step counters, a fault on a thread the module
// started (not a step's doing: it does not go among the results), the end
// of the calling thread, then the
// results, one message each, one after the other.
struct Shared {
    volatile LONG started;  // steps of this batch begun
    volatile LONG finished; // steps whose result is written
    volatile LONG phase;    // within a Table step: 0 size query, 1 copy, 2 refused copy
    uint32_t used;          // bytes of results written
    volatile LONG threadFault; // 1: threadCrash is written
    CrashReport threadCrash;
    volatile LONG callerEnded; // 1: the calling thread ended (the module ended it)
    volatile LONG threadsStarted; // threads started in the worker other than its own
    uint32_t moduleBase, moduleSize; // where the module lies, as soon as it is loaded
};
constexpr size_t sharedSize = 96u << 20;

// Bounds of the worker's work: a larger size is a finding, never an
// allocation. The largest table of the family is 1768 bytes, the largest
// resource a few KiB.
constexpr uint32_t largestCopy = 1u << 20;
constexpr uint32_t largestResource = 16u << 20;
constexpr uint32_t mostResources = 4096;
constexpr uint32_t mostOtherExports = 4096;
// A guarded buffer is followed by this many pages that record what a
// getter writes past its end; the page after them ends the call, as do
// this many pages and one more below its first page.
constexpr uint32_t guardPages = 17;
constexpr uint8_t pattern = 0xCD;

// What the worker saw of one call into the module.
struct CallReply {
    uint32_t found = 0; // the name resolved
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
};

struct LoadReply {
    uint32_t loaded = 0;
    uint32_t error = 0; // GetLastError when not loaded
    uint32_t base = 0, imageSize = 0;
    std::wstring file;         // GetModuleFileNameW of what the loader handed back
    std::string exportProblem; // empty when the export directory is sound
    std::string nameTable;     // what is wrong with the name table, one line each
    struct Export {
        uint32_t ordinal;
        uint32_t named;
        std::string name;
        uint32_t rva;
        std::string forwarder; // "DLL.Name" when the RVA lies in the export directory
    };
    std::vector<Export> exports; // every export directory entry (bounded)
    uint32_t exportsTruncated = 0;
};

struct ResourceKey {
    // A number, or a name for a named type or resource (id 0).
    uint32_t typeId = 0;
    std::wstring typeName;
    uint32_t nameId = 0;
    std::wstring name;
    uint32_t language = 0;
    bool operator==(const ResourceKey &) const = default;
};

struct EnumerateReply {
    std::vector<ResourceKey> keys;
    uint32_t truncated = 0;
};

struct FetchReply {
    uint32_t found = 0;
    uint32_t size = 0; // SizeofResource, even when over the limit
    std::vector<uint8_t> bytes;
};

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
    Writer &text(const std::string &s) { return blob(s.data(), s.size()); }
    Writer &wtext(const std::wstring &s) { return blob(s.data(), s.size() * sizeof(wchar_t)); }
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

// Reads fields in order; a message cut short reads as zeros and sets !ok().
class Reader {
public:
    Reader() = default;
    explicit Reader(std::vector<uint8_t> payload) : data_(std::move(payload)) {}
    uint32_t u32() {
        uint32_t v = 0;
        take(&v, 4);
        return v;
    }
    std::vector<uint8_t> blob() {
        uint32_t size = u32();
        if (size > data_.size() - at_) {
            ok_ = false;
            return {};
        }
        std::vector<uint8_t> v(data_.begin() + at_, data_.begin() + at_ + size);
        at_ += size;
        return v;
    }
    std::string text() {
        auto v = blob();
        return std::string(v.begin(), v.end());
    }
    std::wstring wtext() {
        auto v = blob();
        std::wstring s(v.size() / sizeof(wchar_t), L'\0');
        std::memcpy(s.data(), v.data(), s.size() * sizeof(wchar_t));
        return s;
    }
    bool ok() const { return ok_; }

private:
    void take(void *out, size_t size) {
        if (size > data_.size() - at_) {
            ok_ = false;
            return;
        }
        std::memcpy(out, data_.data() + at_, size);
        at_ += size;
    }
    std::vector<uint8_t> data_;
    size_t at_ = 0;
    bool ok_ = true;
};

// Field order of each message, shared by both ends.
void write(Writer &w, const CallReply &r);
void write(Writer &w, const std::vector<CallReply> &replies);
CallReply read_call_reply(Reader &r);
std::vector<CallReply> read_call_replies(Reader &r);
void write(Writer &w, const CrashReport &c);
CrashReport read_crash(Reader &r);
void write(Writer &w, const LoadReply &l);
LoadReply read_load_reply(Reader &r);
void write(Writer &w, const ResourceKey &k);
ResourceKey read_key(Reader &r);

} // namespace qxdump::protocol
