#include "worker/worker.h"

#include <algorithm>
#include <cstring>
#include <string>

#include <psapi.h>

#include "common/text.h"
#include "protocol/protocol.h"
#include "worker/guarded.h"
#include "worker/resource_walk.h"

namespace qxdump {

using namespace protocol;

namespace {

HANDLE channel = INVALID_HANDLE_VALUE; // requests come in here
HANDLE output = INVALID_HANDLE_VALUE;  // and batch ends go out here
Shared *shared = nullptr;
HMODULE module = nullptr;
DWORD caller = 0;  // the thread that makes the calls
DWORD watcher = 0; // the thread that sees it end

size_t room() { return sharedSize - sizeof(Shared) - shared->used; }

// A step's reply into the shared memory; one that does not fit is replaced
// by a NoRoom, which the parent reads as that.
void result(const std::vector<uint8_t> &bytes) {
    static const std::vector<uint8_t> noRoom = encode(NoRoom{});
    const std::vector<uint8_t> &written = bytes.size() <= room() ? bytes : noRoom;
    if (written.size() <= room()) {
        std::memcpy(reinterpret_cast<uint8_t *>(shared + 1) + shared->used, written.data(),
                    written.size());
        shared->used += static_cast<uint32_t>(written.size());
    }
    MemoryBarrier();
    shared->finished = shared->started;
}

void begin_step() {
    shared->phase = 0;
    MemoryBarrier();
    shared->started = shared->started + 1; // only the worker writes it during a batch
}

void send(const std::vector<uint8_t> &bytes) {
    DWORD written = 0;
    if (!WriteFile(output, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr))
        TerminateProcess(GetCurrentProcess(), 1);
}

// The next request: false when the pipe ends, or when what comes is not a
// message (the stream cannot be followed past it: said, and the worker ends).
bool receive(Message &request) {
    uint32_t header[2];
    auto read_all = [](void *out, DWORD size) {
        auto p = static_cast<uint8_t *>(out);
        while (size) {
            DWORD got = 0;
            if (!ReadFile(channel, p, size, &got, nullptr) || got == 0)
                return false;
            p += got;
            size -= got;
        }
        return true;
    };
    if (!read_all(header, sizeof header))
        return false;
    if (header[0] < 4 || header[0] > (1u << 20)) {
        send(encode(Refusal{"qxdump's request claims " + std::to_string(header[0]) +
                            " bytes, " + (header[0] < 4 ? "fewer than its kind" : "over 1 MiB")}));
        return false;
    }
    request.kind = static_cast<Kind>(header[1]);
    request.fields.assign(header[0] - 4, 0);
    return request.fields.empty() ||
           read_all(request.fields.data(), static_cast<DWORD>(request.fields.size()));
}

bool readable(const void *p, size_t size);

// The private copy's file name, and where it lies once that is known.
std::wstring copyLeaf;

// A fault in DllMain comes before LoadLibraryExW has said where the module
// lies: found from the image the faulting address lies in, by its file name
// (neither call takes the loader lock, which DllMain's thread holds), so
// that the fault is told from the module's base.
void place_module(uintptr_t address) {
    if (shared->moduleBase || copyLeaf.empty())
        return;
    MEMORY_BASIC_INFORMATION m{};
    if (!VirtualQuery(reinterpret_cast<void *>(address), &m, sizeof m) || m.Type != MEM_IMAGE)
        return;
    wchar_t mapped[1024];
    const DWORD length = K32GetMappedFileNameW(GetCurrentProcess(), m.AllocationBase, mapped, 1024);
    const std::wstring name(mapped, length < 1024 ? length : 0);
    const size_t slash = name.find_last_of(L"\\/");
    if (slash == std::wstring::npos ||
        CompareStringOrdinal(name.c_str() + slash + 1, -1, copyLeaf.c_str(), -1, TRUE) !=
            CSTR_EQUAL)
        return;
    const auto *base = static_cast<const uint8_t *>(m.AllocationBase);
    const auto *dos = reinterpret_cast<const IMAGE_DOS_HEADER *>(base);
    if (!readable(dos, sizeof *dos) || dos->e_lfanew < 0 ||
        !readable(base + dos->e_lfanew, sizeof(IMAGE_NT_HEADERS32)))
        return;
    const auto *nt = reinterpret_cast<const IMAGE_NT_HEADERS32 *>(base + dos->e_lfanew);
    shared->moduleSize = nt->OptionalHeader.SizeOfImage;
    MemoryBarrier();
    shared->moduleBase = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(base));
}

// Every exception is the module's doing: the worker itself only copies
// bytes it has checked. Report it and end here, before Wine's debugger
// (which can deadlock on the loader lock) gets a chance.
LONG CALLBACK on_exception(EXCEPTION_POINTERS *info) {
    const EXCEPTION_RECORD *r = info->ExceptionRecord;
    const bool overflow = r->ExceptionCode == STATUS_GUARD_PAGE_VIOLATION &&
                          r->NumberParameters >= 2 &&
                          in_call_stack_guard(r->ExceptionInformation[1]);
    const bool fault = r->ExceptionCode == EXCEPTION_ACCESS_VIOLATION && r->NumberParameters >= 2;
    if (fault && r->ExceptionInformation[0] == 1 && Guarded::open_guard(r->ExceptionInformation[1]))
        return EXCEPTION_CONTINUE_EXECUTION;
    const bool error = (r->ExceptionCode >> 30) == 3 || r->ExceptionCode == EXCEPTION_BREAKPOINT ||
                       r->ExceptionCode == EXCEPTION_SINGLE_STEP || overflow;
    if (!error)
        return EXCEPTION_CONTINUE_SEARCH;
    place_module(reinterpret_cast<uintptr_t>(r->ExceptionAddress));
    CrashReport crash;
    crash.code = overflow ? EXCEPTION_STACK_OVERFLOW : r->ExceptionCode;
    crash.address = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(r->ExceptionAddress));
    if (fault) {
        crash.access = static_cast<uint32_t>(r->ExceptionInformation[0]);
        crash.target = static_cast<uint32_t>(r->ExceptionInformation[1]);
        bool below = false;
        if (const Guarded *g = Guarded::beyond(r->ExceptionInformation[1], crash.past, below)) {
            crash.guarded = below ? CrashReport::Guard::Below : CrashReport::Guard::Past;
            crash.declared = g->size();
        }
    }
    if (GetCurrentThreadId() != caller) {
        shared->threadCrash = crash;
        MemoryBarrier();
        shared->threadFault = 1;
        TerminateProcess(GetCurrentProcess(), 3);
    }
    result(encode(crash));
    TerminateProcess(GetCurrentProcess(), 3);
    return EXCEPTION_CONTINUE_SEARCH;
}

LONG WINAPI on_unhandled(EXCEPTION_POINTERS *info) {
    on_exception(info);
    TerminateProcess(GetCurrentProcess(), 3);
    return EXCEPTION_EXECUTE_HANDLER;
}

// True when [p, p + size) is committed, readable memory.
bool readable(const void *p, size_t size) {
    auto at = reinterpret_cast<uintptr_t>(p);
    const uintptr_t end = at + size;
    if (end < at)
        return false;
    while (at < end) {
        MEMORY_BASIC_INFORMATION m{};
        if (!VirtualQuery(reinterpret_cast<void *>(at), &m, sizeof m) || m.State != MEM_COMMIT ||
            (m.Protect & (PAGE_NOACCESS | PAGE_GUARD)) || m.Protect == 0)
            return false;
        at = reinterpret_cast<uintptr_t>(m.BaseAddress) + m.RegionSize;
    }
    return true;
}

// The export directory of the loaded image, every field checked against the
// image before it is followed.
void read_exports(const uint8_t *base, uint32_t imageSize, LoadReply &reply) {
    auto inside = [&](uint32_t rva, uint64_t size) {
        return rva < imageSize && size <= imageSize - rva && readable(base + rva, size);
    };
    const auto *dos = reinterpret_cast<const IMAGE_DOS_HEADER *>(base);
    const auto *nt = reinterpret_cast<const IMAGE_NT_HEADERS32 *>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY &d = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    if (nt->OptionalHeader.NumberOfRvaAndSizes <= IMAGE_DIRECTORY_ENTRY_EXPORT ||
        d.VirtualAddress == 0) {
        reply.exportProblem = "the module has no export directory";
        return;
    }
    if (!inside(d.VirtualAddress, sizeof(IMAGE_EXPORT_DIRECTORY))) {
        reply.exportProblem = "the export directory (RVA " + std::to_string(d.VirtualAddress) +
                              ") lies outside the image";
        return;
    }
    const auto *e = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY *>(base + d.VirtualAddress);
    if (e->NumberOfFunctions > 65536 || e->NumberOfNames > e->NumberOfFunctions) {
        reply.exportProblem = "the export directory claims " +
                              std::to_string(e->NumberOfFunctions) + " functions and " +
                              std::to_string(e->NumberOfNames) + " names";
        return;
    }
    if (!inside(e->AddressOfFunctions, 4ull * e->NumberOfFunctions) ||
        !inside(e->AddressOfNames, 4ull * e->NumberOfNames) ||
        !inside(e->AddressOfNameOrdinals, 2ull * e->NumberOfNames)) {
        reply.exportProblem = "the export directory's address, name or ordinal array lies "
                              "outside the image";
        return;
    }
    const auto *functions = reinterpret_cast<const uint32_t *>(base + e->AddressOfFunctions);
    const auto *names = reinterpret_cast<const uint32_t *>(base + e->AddressOfNames);
    const auto *ordinals = reinterpret_cast<const uint16_t *>(base + e->AddressOfNameOrdinals);
    std::vector<std::string> nameOf(e->NumberOfFunctions);
    std::vector<bool> named(e->NumberOfFunctions);
    std::vector<std::string> listed; // in the table's order
    for (uint32_t i = 0; i < e->NumberOfNames; ++i) {
        uint32_t rva = names[i];
        std::string name;
        bool ended = false;
        for (uint32_t k = 0; k < longestExportName && inside(rva + k, 1); ++k) {
            char c = static_cast<char>(base[rva + k]);
            if (c == 0) {
                ended = true;
                break;
            }
            name += c;
        }
        if (!ended) {
            reply.exportProblem = "export name " + std::to_string(i) + " (RVA " +
                                  std::to_string(rva) +
                                  ") does not end within " +
                                  std::to_string(longestExportName) + " bytes of the image";
            return;
        }
        if (ordinals[i] >= e->NumberOfFunctions) {
            reply.exportProblem = "export name " + shown_ansi(name) + " has ordinal index " +
                                  std::to_string(ordinals[i]) + ", past the " +
                                  std::to_string(e->NumberOfFunctions) + " functions";
            return;
        }
        if (!named[ordinals[i]]) {
            named[ordinals[i]] = true;
            nameOf[ordinals[i]] = name;
        }
        listed.push_back(name);
    }
    // GetProcAddress searches the names by halves: they must be sorted and distinct.
    for (size_t i = 1; i < listed.size(); ++i)
        if (listed[i - 1] > listed[i]) {
            reply.nameTable.push_back("the export name table is out of order: " +
                                      shown_ansi(listed[i]) + " follows " +
                                      shown_ansi(listed[i - 1]));
            break;
        }
    std::vector<std::string> sorted = listed;
    std::sort(sorted.begin(), sorted.end());
    for (size_t i = 1, shown = 0; i < sorted.size() && shown < 20; ++i)
        if (sorted[i] == sorted[i - 1] && (i + 1 == sorted.size() || sorted[i + 1] != sorted[i])) {
            reply.nameTable.push_back("the export name table lists " + shown_ansi(sorted[i]) +
                                      " more than once");
            ++shown;
        }
    for (uint32_t i = 0; i < e->NumberOfFunctions; ++i) {
        if (functions[i] == 0)
            continue;
        if (reply.exports.size() == mostOtherExports) {
            reply.exportsTruncated = true;
            break;
        }
        // An RVA inside the export directory names another DLL's export.
        std::string forwarder;
        if (functions[i] - d.VirtualAddress < d.Size) {
            for (uint32_t k = 0; k < longestExportName && inside(functions[i] + k, 1); ++k) {
                const char c = static_cast<char>(base[functions[i] + k]);
                if (c == 0)
                    break;
                forwarder += c;
            }
            if (forwarder.empty())
                forwarder = "?";
        }
        reply.exports.push_back(
            {e->Base + i, named[i], nameOf[i], functions[i], forwarder});
    }
}

// Each request's steps, by the kind of request (serve(const Message &)
// dispatches them).
void serve(const LoadRequest &request) {
    const std::wstring &path = request.path;
    copyLeaf = path.substr(path.find_last_of(L"\\/") + 1);
    begin_step();
    LoadReply reply;
    module = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (module == nullptr) {
        reply.error = GetLastError();
    } else {
        reply.loaded = true;
        auto base = reinterpret_cast<const uint8_t *>(module);
        reply.base = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(module));
        const auto *dos = reinterpret_cast<const IMAGE_DOS_HEADER *>(base);
        const auto *nt = reinterpret_cast<const IMAGE_NT_HEADERS32 *>(base + dos->e_lfanew);
        reply.imageSize = nt->OptionalHeader.SizeOfImage;
        // At once, so that a thread of the module's that kills the worker
        // before the reply is written is still placed in it.
        shared->moduleSize = reply.imageSize;
        shared->moduleBase = reply.base;
        wchar_t file[32768];
        DWORD length = GetModuleFileNameW(module, file, 32768);
        reply.file.assign(file, length < 32768 ? length : 0);
        read_exports(base, reply.imageSize, reply);
    }
    result(encode(reply));
}

void serve(const ResolveRequest &request) {
    for (const std::string &name : request.names) {
        begin_step();
        ResolveReply reply;
        FARPROC address = module ? GetProcAddress(module, name.c_str()) : nullptr;
        reply.found = address != nullptr;
        reply.rva = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(address) -
                                          reinterpret_cast<uintptr_t>(module));
        result(encode(reply));
    }
}

uint32_t address_of(const void *p) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p));
}

// One call with guarded memory: `buffer` bytes handed over (none for a size
// query), the two integers of a sized-table getter when `sized`.
// A copy it must refuse reports only how many bytes it changed.
CallReply guarded_call(void *function, bool sized, bool query, uint32_t declared, bool keep) {
    CallReply reply;
    Guarded buffer(query ? 0 : declared, Guarded::Place::Buffer);
    Guarded outs(8, Guarded::Place::Integers);
    auto *integers = reinterpret_cast<uint32_t *>(outs.data());
    integers[0] = sized && !query ? declared : 0xCDCDCDCDu;
    integers[1] = 0xCDCDCDCDu;
    const uint32_t args[3] = {query ? 0u : address_of(buffer.data()), address_of(&integers[0]),
                              address_of(&integers[1])};
    CallTrace t = traced_call(function, args, sized ? 3 : 1);
    reply.found = true;
    reply.result = t.result;
    reply.popped = t.popped;
    reply.registers = t.registers;
    reply.sizeOut = integers[0];
    reply.rowsOut = integers[1];
    reply.outsPast = outs.past();
    if (!query) {
        reply.before = buffer.before();
        reply.past = buffer.past();
        for (uint32_t i = 0; i < buffer.size(); ++i)
            reply.changed += buffer.data()[i] != pattern;
        if (keep)
            reply.image.assign(buffer.data(), buffer.data() + buffer.size());
    }
    return reply;
}

void serve(const CallRequest &request) {
    for (const CallStep &step : request.steps) {
        const CallShape shape = step.shape;
        const std::string &name = step.name;
        uint32_t argument = step.argument;
        begin_step();
        std::vector<CallReply> replies(1);
        void *function =
            module ? reinterpret_cast<void *>(GetProcAddress(module, name.c_str())) : nullptr;
        if (function && (shape == CallShape::Scalar || shape == CallShape::BitField)) {
            CallTrace t = traced_call(function, &argument, shape == CallShape::BitField ? 1 : 0);
            replies[0].found = true;
            replies[0].result = t.result;
            replies[0].popped = t.popped;
            replies[0].registers = t.registers;
        } else if (function && shape == CallShape::FixedCopy) {
            replies[0] = guarded_call(function, false, false, argument, true);
        } else if (function && shape == CallShape::Table) {
            replies[0] = guarded_call(function, true, true, 0, false);
            const uint32_t n = replies[0].sizeOut;
            if (replies[0].result == 1 && n > 0 && n <= largestCopy) {
                shared->phase = 1;
                replies.push_back(guarded_call(function, true, false, n, true));
                if (replies[1].result == 1) {
                    shared->phase = 2;
                    replies.push_back(guarded_call(function, true, false, n + 1, false));
                }
            }
        }
        result(encode(CallStepReply{replies}));
    }
}

struct Enumeration {
    std::vector<ResourceKey> keys;
    bool truncated = false;
    ResourceKey key;
};

// A name as the API hands it over, kept as its first longestName
// characters (the API's own pointer is what the enumeration goes on with).
void name_into(LPCWSTR name, uint32_t &id, std::wstring &text, uint32_t &cut) {
    if (IS_INTRESOURCE(name)) {
        id = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(name));
        return;
    }
    // The directory counts a name in 16 bits; the API hands over at most that.
    const size_t length = wcsnlen(name, 0xFFFF);
    text.assign(name, std::min<size_t>(length, longestName));
    cut = length > longestName ? static_cast<uint32_t>(length) : 0;
}

BOOL CALLBACK on_language(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR param) {
    auto *e = reinterpret_cast<Enumeration *>(param);
    if (e->keys.size() >= mostResources) {
        e->truncated = true;
        return FALSE;
    }
    e->key.language = language;
    e->keys.push_back(e->key);
    return TRUE;
}

BOOL CALLBACK on_name(HMODULE m, LPCWSTR type, LPWSTR name, LONG_PTR param) {
    auto *e = reinterpret_cast<Enumeration *>(param);
    e->key.nameId = 0;
    e->key.name.clear();
    e->key.nameCut = 0;
    name_into(name, e->key.nameId, e->key.name, e->key.nameCut);
    EnumResourceLanguagesW(m, type, name, on_language, param);
    return !e->truncated;
}

BOOL CALLBACK on_type(HMODULE m, LPWSTR type, LONG_PTR param) {
    auto *e = reinterpret_cast<Enumeration *>(param);
    e->key = ResourceKey{};
    name_into(type, e->key.typeId, e->key.typeName, e->key.typeNameCut);
    EnumResourceNamesW(m, type, on_name, param);
    return !e->truncated;
}

void serve(const ResourcesRequest &request) {
    const uint32_t first = request.first;
    begin_step();
    Enumeration e;
    // A directory the API would fault in is not enumerated (resource_walk.h).
    const ResourceWalk walk =
        module ? walk_resources(reinterpret_cast<const uint8_t *>(module), readable)
               : ResourceWalk{};
    if (module && walk.enumerable)
        EnumResourceTypesW(module, on_type, reinterpret_cast<LONG_PTR>(&e));
    // What the directory stores is listed too, where the API passes over it.
    EnumerateReply listed;
    for (const ResourceKey &k : e.keys)
        listed.keys.push_back({k, true});
    listed.truncated = e.truncated;
    std::vector<ResourceKey> sorted = e.keys;
    std::sort(sorted.begin(), sorted.end());
    for (size_t i = 0; walk.enumerable && i < walk.keys.size(); ++i) {
        const ResourceKey &k = walk.keys[i];
        if (std::binary_search(sorted.begin(), sorted.end(), k))
            continue;
        if (listed.keys.size() >= mostResources) {
            listed.truncated = true;
            break;
        }
        listed.keys.push_back({k, false});
    }
    listed.walkProblems = walk.problems;
    listed.enumerable = walk.enumerable;
    listed.loops = walk.loops;
    result(encode(listed));
    auto win32 = [](uint32_t id, const std::wstring &text) {
        return text.empty() ? MAKEINTRESOURCEW(id) : text.c_str();
    };
    for (size_t i = first; i < listed.keys.size(); ++i) {
        const ResourceKey &key = listed.keys[i].key;
        begin_step();
        FetchReply reply;
        if (key.cut()) {
            reply.status = FetchStatus::NameCut;
            result(encode(reply));
            continue;
        }
        HRSRC found = FindResourceExW(module, win32(key.typeId, key.typeName),
                                      win32(key.nameId, key.name), static_cast<WORD>(key.language));
        HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
        const void *data = loaded ? LockResource(loaded) : nullptr;
        if (data) {
            reply.size = SizeofResource(module, found);
            reply.status = !readable(data, reply.size)    ? FetchStatus::OutsideImage
                           : reply.size > largestResource ? FetchStatus::TooLarge
                                                          : FetchStatus::Found;
        } else if (found) {
            reply.status = FetchStatus::Unloadable;
        }
        if (reply.status == FetchStatus::Found) {
            // The bytes are copied once, straight after the fields before them.
            if (uint64_t(reply.size) + 20 > room()) {
                reply.status = FetchStatus::NoRoom;
            } else {
                reply.bytes.assign(static_cast<const uint8_t *>(data),
                                   static_cast<const uint8_t *>(data) + reply.size);
            }
        }
        result(encode(reply));
    }
}

// A call that ends its own thread (ExitThread) leaves the process to this
// thread, which says so and ends it.
DWORD WINAPI watch_caller(void *thread) {
    WaitForSingleObject(thread, INFINITE);
    shared->callerEnded = 1;
    MemoryBarrier();
    TerminateProcess(GetCurrentProcess(), 4);
    return 0;
}

void serve(const UnloadRequest &) {
    begin_step();
    if (module)
        FreeLibrary(module);
    module = nullptr;
    result(encode(UnloadReply{}));
}

// Decodes a request as the kind it says it is, and makes its steps.
void serve(const Message &request) {
    switch (request.kind) {
#define QXDUMP_SERVE(kind, type, name)                                                             \
    case Kind::kind: serve(decode<type>(request)); return;
        QXDUMP_REQUESTS(QXDUMP_SERVE)
#undef QXDUMP_SERVE
    default:
        throw Error("qxdump sent " + named_kind(request.kind) +
                    (kind_name(request.kind) ? ", which is no request" : ""));
    }
}

// The memory the parent made, mapped for the worker's life.
Shared *mapped(const std::wstring &sharedPath) {
    HANDLE file = CreateFileW(sharedPath.c_str(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    HANDLE mapping = nullptr;
    return file == INVALID_HANDLE_VALUE ? nullptr : map_shared(file, mapping);
}

} // namespace

int worker_host(const std::wstring &sharedPath, const std::wstring &argument) {
    Shared *memory = mapped(sharedPath);
    if (!memory || argument.find(L'"') != std::wstring::npos)
        return 1;
    wchar_t exe[32768];
    const DWORD length = GetModuleFileNameW(nullptr, exe, 32768);
    std::wstring command = L"\"" + std::wstring(exe, length) + L"\" " + workerOption + L" \"" +
                           argument + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &info))
        return 1;
    CloseHandle(info.hThread);
    // Only the worker may hold the channel: its end is the worker's end.
    CloseHandle(startup.hStdInput);
    CloseHandle(startup.hStdOutput);
    WaitForSingleObject(info.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(info.hProcess, &code);
    memory->workerExitCode = code;
    MemoryBarrier();
    memory->workerEnded = 1;
    return static_cast<int>(code);
}

int worker_main(const std::wstring &sharedPath) {
    // The channel is the socket the sandbox's launcher gave as standard
    // input and output; the shared memory, a file bound into the sandbox.
    channel = GetStdHandle(STD_INPUT_HANDLE);
    output = GetStdHandle(STD_OUTPUT_HANDLE);
    shared = mapped(sharedPath);
    if (shared == nullptr || channel == INVALID_HANDLE_VALUE || output == INVALID_HANDLE_VALUE)
        return 1;
    caller = GetCurrentThreadId();
    HANDLE self = nullptr;
    DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &self,
                    SYNCHRONIZE, FALSE, 0);
    if (HANDLE t = self ? CreateThread(nullptr, 0, watch_caller, self, CREATE_SUSPENDED, &watcher)
                        : nullptr) {
        ResumeThread(t);
        CloseHandle(t);
    }
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    AddVectoredExceptionHandler(1, on_exception);
    SetUnhandledExceptionFilter(on_unhandled);
    Message request;
    while (receive(request)) {
        // The parent reads the results of the previous batch before it sends the next.
        shared->started = 0;
        shared->finished = 0;
        shared->used = 0;
        // A request that does not decode ends its batch with a Refusal in
        // place of Done, before any step of it is made.
        try {
            serve(request);
        } catch (const Error &error) {
            send(encode(Refusal{error.what()}));
            continue;
        }
        send(encode(Done{}));
    }
    // The parent is done (it has unloaded the module if it could): end
    // without unloading, which would run the module's code with nobody watching.
    TerminateProcess(GetCurrentProcess(), 0);
    return 0;
}

} // namespace qxdump

// Every thread that starts in the worker other than its own two is the
// module's (or started for it): counted, so that the parent knows to wait
// for what such a thread does late. Called as each thread starts.
extern "C" void NTAPI qxdump_on_thread(PVOID, DWORD reason, PVOID) {
    using namespace qxdump;
    const DWORD self = GetCurrentThreadId();
    if (reason == DLL_THREAD_ATTACH && shared && self != caller && self != watcher)
        InterlockedIncrement(&shared->threadsStarted);
}
extern "C" __attribute__((section(".CRT$XLM"), used))
const PIMAGE_TLS_CALLBACK qxdump_thread_callback = qxdump_on_thread;
