// The messages between qxdump and its worker, as bytes written out by hand:
// every kind decodes to its fields, and is refused, naming it, when it is
// cut short, runs longer than its fields, is of another kind or holds a
// value out of range, in both directions. Then a real worker (qxdump.exe
// --worker) is fed requests that do not decode: it refuses each, naming it.
#include "protocol/protocol.h"
#include "qxtest.h"

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using namespace qxdump::protocol;
using Bytes = std::vector<uint8_t>;

namespace {

// Wire pieces, little-endian, written independently of the protocol's Writer.
Bytes u32(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }
Bytes text(const std::string &s) {
    Bytes b = u32(static_cast<uint32_t>(s.size()));
    b.insert(b.end(), s.begin(), s.end());
    return b;
}
Bytes wtext(const std::u16string &s) {
    Bytes b = u32(static_cast<uint32_t>(s.size() * 2));
    for (char16_t c : s)
        b.push_back(uint8_t(c)), b.push_back(uint8_t(c >> 8));
    return b;
}
Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes b;
    for (const auto &p : parts)
        b.insert(b.end(), p.begin(), p.end());
    return b;
}
Bytes cut(Bytes b) {
    b.pop_back();
    return b;
}

Kind kind(uint32_t k) { return static_cast<Kind>(k); }

// The error decoding gives ("" when it decodes).
template <typename M> std::string refusal(Kind k, const Bytes &fields) {
    try {
        decode<M>(Message{k, fields});
        return "";
    } catch (const Error &e) {
        return e.what();
    }
}

// Kinds as numbers, written out: the numbers are the wire's.
constexpr uint32_t kLoad = 1, kResolve = 2, kCall = 3, kResources = 4, kUnload = 5, kDone = 6,
                   kRefusal = 7, kCrash = 8, kNoRoom = 9, kLoadReply = 10, kResolveReply = 11,
                   kCallReply = 12, kEnumerateReply = 13, kFetchReply = 14, kUnloadReply = 15;

// One valid message of each kind, as bytes.
const Bytes loadRequest = wtext(u"C:\\q.dll");
const Bytes resolveRequest = cat({u32(2), text("GetInkCount"), text("GetStatusCode")});
const Bytes callRequest = cat({u32(1), u32(3), text("GetInkTable"), u32(0)});
const Bytes resourcesRequest = u32(5);
const Bytes refusalMessage = text("no");
const Bytes crashReport =
    cat({u32(0xC0000005), u32(0x10001000), u32(1), u32(0x20), u32(1), u32(16), u32(4)});
const Bytes loadReply =
    cat({u32(1), u32(0), u32(0x10000000), u32(0x6000), wtext(u"C:\\q.dll"), text(""), u32(1),
         text("the export name table lists X more than once"), u32(1),
         cat({u32(7), u32(1), text("GetInkCount"), u32(0x1230), text("")}), u32(0)});
const Bytes resolveReply = cat({u32(1), u32(0x1230)});
const Bytes callReply =
    cat({u32(1), cat({u32(1), u32(0xFFFFFFFF), u32(12), u32(0), u32(40), u32(2), u32(0), u32(0),
                      u32(0), u32(3), cat({u32(3), {1, 2, 3}})})});
// An enumerate reply of one key: type 2, the name given (cut: its length
// beyond the text), language 1033; then `loops` looping type entries.
Bytes enumerate_reply(const std::u16string &name, uint32_t nameCut, uint32_t loops = 0) {
    Bytes loopList = u32(loops);
    for (uint32_t i = 0; i < loops; ++i)
        loopList = cat({loopList, u32(i + 1), wtext(u""), u32(0), u32(0), wtext(u""), u32(0),
                        u32(0)});
    return cat({u32(1),
                cat({u32(2), wtext(u""), u32(0), u32(0), wtext(name), u32(nameCut), u32(1033),
                     u32(0)}),
                u32(0), u32(1), text("a loop"), u32(1), loopList});
}
const Bytes enumerateReply = enumerate_reply(u"LOGO", 0);
// Names at the bound and past it: 512 and 513 characters.
const std::u16string longest(512, u'A'), overLongest(513, u'A');
const Bytes fetchReply = cat({u32(0), u32(3), cat({u32(3), {9, 8, 7}})});

struct Case {
    const char *what;
    std::function<std::string()> got;
    std::string expected;
};

void check_decoding() {
    const Case cases[] = {
        // qxdump's requests, as the worker decodes them
        {"load request", [] { return refusal<LoadRequest>(kind(kLoad), loadRequest); }, ""},
        {"load request cut short",
         [] { return refusal<LoadRequest>(kind(kLoad), cut(loadRequest)); },
         "qxdump's load request is cut short"},
        {"load request of odd UTF-16",
         [] {
             return refusal<LoadRequest>(kind(kLoad), cat({u32(3), {'a', 0, 'b'}}));
         },
         "qxdump's load request holds UTF-16 text of an odd length (3 bytes)"},
        {"load request with its count cut",
         [] {
             return refusal<LoadRequest>(kind(kLoad), Bytes{16, 0});
         },
         "qxdump's load request is cut short"},
        {"load request too long",
         [] {
             return refusal<LoadRequest>(kind(kLoad), cat({loadRequest, {0}}));
         },
         "qxdump's load request is longer than its fields (1 byte left over)"},
        {"load request of another kind",
         [] { return refusal<LoadRequest>(kind(kUnload), loadRequest); },
         "qxdump sent an unload request where its load request belongs"},
        {"resolve request", [] { return refusal<ResolveRequest>(kind(kResolve), resolveRequest); },
         ""},
        {"resolve request cut short",
         [] { return refusal<ResolveRequest>(kind(kResolve), cut(resolveRequest)); },
         "qxdump's resolve request is cut short"},
        {"resolve request counting more names than it holds",
         [] {
             return refusal<ResolveRequest>(kind(kResolve), cat({u32(3), text("A")}));
         },
         "qxdump's resolve request is cut short"},
        {"resolve request too long",
         [] {
             return refusal<ResolveRequest>(kind(kResolve), cat({resolveRequest, u32(0)}));
         },
         "qxdump's resolve request is longer than its fields (4 bytes left over)"},
        {"resolve request of another kind",
         [] { return refusal<ResolveRequest>(kind(kCall), resolveRequest); },
         "qxdump sent a call request where its resolve request belongs"},
        {"call request", [] { return refusal<CallRequest>(kind(kCall), callRequest); }, ""},
        {"call request cut short",
         [] { return refusal<CallRequest>(kind(kCall), cut(callRequest)); },
         "qxdump's call request is cut short"},
        {"call request too long",
         [] {
             return refusal<CallRequest>(kind(kCall), cat({callRequest, {0, 0}}));
         },
         "qxdump's call request is longer than its fields (2 bytes left over)"},
        {"call request of another kind",
         [] { return refusal<CallRequest>(kind(kResources), callRequest); },
         "qxdump sent a resources request where its call request belongs"},
        {"call request of no shape",
         [] {
             return refusal<CallRequest>(kind(kCall), cat({u32(1), u32(0), text("A"), u32(0)}));
         },
         "qxdump's call request holds 0 where 1 to 4 belongs"},
        {"call request of shape 5",
         [] {
             return refusal<CallRequest>(kind(kCall), cat({u32(1), u32(5), text("A"), u32(0)}));
         },
         "qxdump's call request holds 5 where 1 to 4 belongs"},
        {"resources request",
         [] { return refusal<ResourcesRequest>(kind(kResources), resourcesRequest); }, ""},
        {"resources request cut short",
         [] {
             return refusal<ResourcesRequest>(kind(kResources), Bytes{5, 0, 0});
         },
         "qxdump's resources request is cut short"},
        {"resources request too long",
         [] {
             return refusal<ResourcesRequest>(kind(kResources), cat({resourcesRequest, u32(1)}));
         },
         "qxdump's resources request is longer than its fields (4 bytes left over)"},
        {"resources request of an unknown kind",
         [] { return refusal<ResourcesRequest>(kind(99), resourcesRequest); },
         "qxdump sent a message of unknown kind 99 where its resources request belongs"},
        {"unload request", [] { return refusal<UnloadRequest>(kind(kUnload), {}); }, ""},
        {"unload request too long", [] { return refusal<UnloadRequest>(kind(kUnload), Bytes{0}); },
         "qxdump's unload request is longer than its fields (1 byte left over)"},
        {"unload request of another kind", [] { return refusal<UnloadRequest>(kind(kLoad), {}); },
         "qxdump sent a load request where its unload request belongs"},

        // the worker's messages, as qxdump decodes them
        {"batch end", [] { return refusal<Done>(kind(kDone), {}); }, ""},
        {"batch end too long", [] { return refusal<Done>(kind(kDone), u32(0)); },
         "the worker's batch end is longer than its fields (4 bytes left over)"},
        {"batch end of another kind", [] { return refusal<Done>(kind(kRefusal), refusalMessage); },
         "the worker sent a refusal where its batch end belongs"},
        {"refusal", [] { return refusal<Refusal>(kind(kRefusal), refusalMessage); }, ""},
        {"refusal cut short", [] { return refusal<Refusal>(kind(kRefusal), cut(refusalMessage)); },
         "the worker's refusal is cut short"},
        {"refusal too long",
         [] {
             return refusal<Refusal>(kind(kRefusal), cat({refusalMessage, {0}}));
         },
         "the worker's refusal is longer than its fields (1 byte left over)"},
        {"crash report", [] { return refusal<CrashReport>(kind(kCrash), crashReport); }, ""},
        {"crash report cut short",
         [] { return refusal<CrashReport>(kind(kCrash), cut(crashReport)); },
         "the worker's crash report is cut short"},
        {"crash report too long",
         [] {
             return refusal<CrashReport>(kind(kCrash), cat({crashReport, u32(0)}));
         },
         "the worker's crash report is longer than its fields (4 bytes left over)"},
        {"crash report of another kind",
         [] { return refusal<CrashReport>(kind(kResolveReply), crashReport); },
         "the worker sent a resolve reply where its crash report belongs"},
        {"crash report past and below at once",
         [] {
             Bytes b = crashReport;
             b[16] = 3;
             return refusal<CrashReport>(kind(kCrash), b);
         },
         "the worker's crash report holds 3 where 0 to 2 belongs"},
        {"load reply", [] { return refusal<LoadReply>(kind(kLoadReply), loadReply); }, ""},
        {"load reply cut short",
         [] { return refusal<LoadReply>(kind(kLoadReply), cut(loadReply)); },
         "the worker's load reply is cut short"},
        {"load reply cut after its numbers",
         [] {
             return refusal<LoadReply>(kind(kLoadReply),
                                       Bytes(loadReply.begin(), loadReply.begin() + 16));
         },
         "the worker's load reply is cut short"},
        {"load reply too long",
         [] {
             return refusal<LoadReply>(kind(kLoadReply), cat({loadReply, u32(0)}));
         },
         "the worker's load reply is longer than its fields (4 bytes left over)"},
        {"load reply of another kind",
         [] { return refusal<LoadReply>(kind(kFetchReply), loadReply); },
         "the worker sent a fetch reply where its load reply belongs"},
        {"load reply that did not fit", [] { return refusal<LoadReply>(kind(kNoRoom), {}); },
         "the worker's load reply does not fit in the memory it shares"},
        {"load reply whose loaded flag is 2",
         [] {
             Bytes b = loadReply;
             b[0] = 2;
             return refusal<LoadReply>(kind(kLoadReply), b);
         },
         "the worker's load reply holds 2 where 0 to 1 belongs"},
        {"load reply of 22 name-table lines",
         [] {
             Bytes b = cat({u32(1), u32(0), u32(0), u32(0), wtext(u""), text(""), u32(22)});
             for (int i = 0; i < 22; ++i)
                 b = cat({b, text("x")});
             return refusal<LoadReply>(kind(kLoadReply), cat({b, u32(0), u32(0)}));
         },
         "the worker's load reply lists 22 items, more than 21"},
        {"resolve reply", [] { return refusal<ResolveReply>(kind(kResolveReply), resolveReply); },
         ""},
        {"resolve reply cut short",
         [] { return refusal<ResolveReply>(kind(kResolveReply), cut(resolveReply)); },
         "the worker's resolve reply is cut short"},
        {"resolve reply too long",
         [] {
             return refusal<ResolveReply>(kind(kResolveReply), cat({resolveReply, u32(0)}));
         },
         "the worker's resolve reply is longer than its fields (4 bytes left over)"},
        {"resolve reply of another kind",
         [] { return refusal<ResolveReply>(kind(kCallReply), resolveReply); },
         "the worker sent a call reply where its resolve reply belongs"},
        {"call reply", [] { return refusal<CallStepReply>(kind(kCallReply), callReply); }, ""},
        {"call reply cut short",
         [] { return refusal<CallStepReply>(kind(kCallReply), cut(callReply)); },
         "the worker's call reply is cut short"},
        {"call reply too long",
         [] {
             return refusal<CallStepReply>(kind(kCallReply), cat({callReply, {0}}));
         },
         "the worker's call reply is longer than its fields (1 byte left over)"},
        {"call reply of another kind",
         [] { return refusal<CallStepReply>(kind(kResolveReply), callReply); },
         "the worker sent a resolve reply where its call reply belongs"},
        {"call reply of 4 calls", [] { return refusal<CallStepReply>(kind(kCallReply), u32(4)); },
         "the worker's call reply lists 4 items, more than 3"},
        {"enumerate reply",
         [] { return refusal<EnumerateReply>(kind(kEnumerateReply), enumerateReply); }, ""},
        {"enumerate reply cut short",
         [] { return refusal<EnumerateReply>(kind(kEnumerateReply), cut(enumerateReply)); },
         "the worker's enumerate reply is cut short"},
        {"enumerate reply too long",
         [] {
             return refusal<EnumerateReply>(kind(kEnumerateReply), cat({enumerateReply, u32(0)}));
         },
         "the worker's enumerate reply is longer than its fields (4 bytes left over)"},
        {"enumerate reply of another kind",
         [] { return refusal<EnumerateReply>(kind(kFetchReply), enumerateReply); },
         "the worker sent a fetch reply where its enumerate reply belongs"},
        {"enumerate reply of a name at the bound",
         [] {
             return refusal<EnumerateReply>(kind(kEnumerateReply), enumerate_reply(longest, 0));
         },
         ""},
        {"enumerate reply of a name cut from 65535 characters",
         [] {
             return refusal<EnumerateReply>(kind(kEnumerateReply),
                                            enumerate_reply(longest, 65535));
         },
         ""},
        {"enumerate reply of a name over the bound",
         [] {
             return refusal<EnumerateReply>(kind(kEnumerateReply),
                                            enumerate_reply(overLongest, 0));
         },
         "the worker's enumerate reply holds a name of 513 characters, more than 512"},
        {"enumerate reply of a cut name shorter than the bound",
         [] {
             return refusal<EnumerateReply>(kind(kEnumerateReply),
                                            enumerate_reply(u"LOGO", 65535));
         },
         "the worker's enumerate reply holds a name cut to 4 of 65535 characters, where a "
         "name over 512 is cut to that many"},
        {"enumerate reply of a name cut from no more than it holds",
         [] {
             return refusal<EnumerateReply>(kind(kEnumerateReply),
                                            enumerate_reply(longest, 512));
         },
         "the worker's enumerate reply holds a name cut to 512 of 512 characters, where a "
         "name over 512 is cut to that many"},
        {"enumerate reply of a name cut from more than a name holds",
         [] {
             return refusal<EnumerateReply>(kind(kEnumerateReply),
                                            enumerate_reply(longest, 65536));
         },
         "the worker's enumerate reply holds a name cut to 512 of 65536 characters, where a "
         "name over 512 is cut to that many"},
        {"enumerate reply of 4096 loops",
         [] {
             return refusal<EnumerateReply>(kind(kEnumerateReply),
                                            enumerate_reply(u"LOGO", 0, 4096));
         },
         ""},
        {"enumerate reply of 4097 loops",
         [] {
             return refusal<EnumerateReply>(kind(kEnumerateReply),
                                            enumerate_reply(u"LOGO", 0, 4097));
         },
         "the worker's enumerate reply lists 4097 items, more than 4096"},
        {"fetch reply", [] { return refusal<FetchReply>(kind(kFetchReply), fetchReply); }, ""},
        {"fetch reply cut short",
         [] { return refusal<FetchReply>(kind(kFetchReply), cut(fetchReply)); },
         "the worker's fetch reply is cut short"},
        {"fetch reply too long",
         [] {
             return refusal<FetchReply>(kind(kFetchReply), cat({fetchReply, {0}}));
         },
         "the worker's fetch reply is longer than its fields (1 byte left over)"},
        {"fetch reply of another kind",
         [] { return refusal<FetchReply>(kind(kEnumerateReply), fetchReply); },
         "the worker sent an enumerate reply where its fetch reply belongs"},
        {"fetch reply of a resource not looked up",
         [] {
             return refusal<FetchReply>(kind(kFetchReply), cat({u32(6), u32(0), u32(0)}));
         },
         ""},
        {"fetch reply of status 7",
         [] {
             return refusal<FetchReply>(kind(kFetchReply), cat({u32(7), u32(0), u32(0)}));
         },
         "the worker's fetch reply holds 7 where 0 to 6 belongs"},
        {"unload reply", [] { return refusal<UnloadReply>(kind(kUnloadReply), {}); }, ""},
        {"unload reply too long", [] { return refusal<UnloadReply>(kind(kUnloadReply), Bytes{0}); },
         "the worker's unload reply is longer than its fields (1 byte left over)"},
        {"unload reply of another kind",
         [] { return refusal<UnloadReply>(kind(kCrash), crashReport); },
         "the worker sent a crash report where its unload reply belongs"},
    };
    for (const auto &c : cases) {
        const std::string got = c.got();
        ok(got == c.expected, "%s: got \"%s\", expected \"%s\"", c.what, got.c_str(),
           c.expected.c_str());
    }
}

// The fields the valid messages carry, read back.
void check_fields() {
    const LoadReply l = decode<LoadReply>(Message{kind(kLoadReply), loadReply});
    ok(l.loaded && l.error == 0 && l.base == 0x10000000 && l.imageSize == 0x6000,
       "load reply numbers: %d %u %x %x", l.loaded, l.error, l.base, l.imageSize);
    ok(l.file == L"C:\\q.dll" && l.exportProblem.empty(), "load reply file and export problem");
    ok(l.nameTable.size() == 1 && l.nameTable[0] == "the export name table lists X more than once",
       "load reply name table: %u lines", static_cast<unsigned>(l.nameTable.size()));
    ok(l.exports.size() == 1 && l.exports[0].ordinal == 7 && l.exports[0].named &&
           l.exports[0].name == "GetInkCount" && l.exports[0].rva == 0x1230 &&
           l.exports[0].forwarder.empty() && !l.exportsTruncated,
       "load reply exports");
    const CallRequest c = decode<CallRequest>(Message{kind(kCall), callRequest});
    ok(c.steps.size() == 1 && c.steps[0].shape == CallShape::Table &&
           c.steps[0].name == "GetInkTable" && c.steps[0].argument == 0,
       "call request steps");
    const CallStepReply r = decode<CallStepReply>(Message{kind(kCallReply), callReply});
    ok(r.calls.size() == 1 && r.calls[0].found == 1 && r.calls[0].result == -1 &&
           r.calls[0].popped == 12 && r.calls[0].sizeOut == 40 && r.calls[0].rowsOut == 2 &&
           r.calls[0].changed == 3 && r.calls[0].image == Bytes({1, 2, 3}),
       "call reply fields");
    const EnumerateReply e = decode<EnumerateReply>(Message{kind(kEnumerateReply), enumerateReply});
    ok(e.keys.size() == 1 && e.keys[0].key.typeId == 2 && e.keys[0].key.name == L"LOGO" &&
           e.keys[0].key.language == 1033 && !e.keys[0].enumerated && !e.truncated &&
           e.walkProblems == std::vector<std::string>(1, "a loop") && e.enumerable &&
           e.loops.empty(),
       "enumerate reply fields");
    const EnumerateReply cut =
        decode<EnumerateReply>(Message{kind(kEnumerateReply), enumerate_reply(longest, 65535, 2)});
    ok(cut.keys.size() == 1 && cut.keys[0].key.name == std::wstring(512, L'A') &&
           cut.keys[0].key.nameCut == 65535 && cut.keys[0].key.typeNameCut == 0 &&
           cut.keys[0].key.cut() && cut.loops.size() == 2 && cut.loops[1].typeId == 2,
       "enumerate reply of a cut name: its fields");
    const FetchReply f = decode<FetchReply>(Message{kind(kFetchReply), fetchReply});
    ok(f.status == FetchStatus::Found && f.size == 3 && f.bytes == Bytes({9, 8, 7}),
       "fetch reply fields");
    const ResolveRequest q = decode<ResolveRequest>(Message{kind(kResolve), resolveRequest});
    ok((q.names == std::vector<std::string>{"GetInkCount", "GetStatusCode"}),
       "resolve request names");
    // Written and read back by the one field list.
    const Bytes framed = encode(FetchReply{FetchStatus::TooLarge, 70000, {}});
    ok(framed == cat({u32(16), u32(kFetchReply), u32(4), u32(70000), u32(0)}),
       "a fetch reply as sent: %u bytes", static_cast<unsigned>(framed.size()));
}

// A worker of the built inspector, fed requests through its standard input
// and output, as the sandbox's launcher hands it its channel.
struct Worker {
    HANDLE process = nullptr, pipe = INVALID_HANDLE_VALUE, memory = INVALID_HANDLE_VALUE;
    // The shared memory is a file the worker maps (a relative path: the
    // worker reads it as the working folder's).
    const char *sharedName = "qxdump-messages-test.shared";

    bool start(const std::string &exe) {
        const wchar_t *name = L"\\\\.\\pipe\\qxdump-messages-test";
        pipe = CreateNamedPipeW(name, PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 1 << 16,
                                1 << 16, 0, nullptr);
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        HANDLE client =
            CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, &inherit, OPEN_EXISTING, 0, nullptr);
        memory = CreateFileA(sharedName, GENERIC_READ | GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             CREATE_ALWAYS, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        LARGE_INTEGER size{};
        size.QuadPart = static_cast<LONGLONG>(sharedSize);
        if (pipe == INVALID_HANDLE_VALUE || client == INVALID_HANDLE_VALUE ||
            memory == INVALID_HANDLE_VALUE || !SetFilePointerEx(memory, size, nullptr, FILE_BEGIN) ||
            !SetEndOfFile(memory))
            return false;
        std::string command = "\"" + exe + "\" --worker " + sharedName;
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = startup.hStdOutput = client;
        startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        PROCESS_INFORMATION info{};
        const BOOL started = CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0,
                                            nullptr, nullptr, &startup, &info);
        CloseHandle(client);
        if (!started)
            return false;
        CloseHandle(info.hThread);
        process = info.hProcess;
        return true;
    }
    void send(const Bytes &bytes) {
        DWORD written = 0;
        WriteFile(pipe, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    }
    // The next message on the pipe (kind 0: none came).
    Message receive() {
        uint32_t header[2] = {};
        Message m;
        if (!read(header, sizeof header) || header[0] < 4 || header[0] > (1u << 16))
            return m;
        m.kind = static_cast<Kind>(header[1]);
        m.fields.resize(header[0] - 4);
        if (!m.fields.empty() && !read(m.fields.data(), static_cast<DWORD>(m.fields.size())))
            m.kind = {};
        return m;
    }
    bool read(void *out, DWORD size) {
        auto *p = static_cast<uint8_t *>(out);
        while (size) {
            DWORD got = 0;
            if (!ReadFile(pipe, p, size, &got, nullptr) || got == 0)
                return false;
            p += got, size -= got;
        }
        return true;
    }
    ~Worker() {
        if (process) {
            TerminateProcess(process, 0);
            CloseHandle(process);
        }
        if (pipe != INVALID_HANDLE_VALUE)
            CloseHandle(pipe);
        if (memory != INVALID_HANDLE_VALUE)
            CloseHandle(memory); // deleted on close
    }
};

Bytes frame(uint32_t k, const Bytes &fields) {
    return cat({u32(static_cast<uint32_t>(fields.size() + 4)), u32(k), fields});
}

void check_worker(const std::string &exe) {
    Worker worker;
    if (!ok(worker.start(exe), "the worker starts: %s", exe.c_str()))
        return;
    const struct {
        const char *what;
        Bytes request;
        std::string refusal;
    } refused[] = {
        {"a call request cut short", frame(kCall, cat({u32(1), u32(1), text("GetInkCount")})),
         "qxdump's call request is cut short"},
        {"a resources request too long", frame(kResources, cat({u32(0), u32(0)})),
         "qxdump's resources request is longer than its fields (4 bytes left over)"},
        {"a load request of odd UTF-16", frame(kLoad, cat({u32(3), {'a', 0, 'b'}})),
         "qxdump's load request holds UTF-16 text of an odd length (3 bytes)"},
        {"a call of shape 9", frame(kCall, cat({u32(1), u32(9), text("GetInkCount"), u32(0)})),
         "qxdump's call request holds 9 where 1 to 4 belongs"},
        {"a batch end sent as a request", frame(kDone, {}),
         "qxdump sent a batch end, which is no request"},
        {"a message of kind 99", frame(99, {}), "qxdump sent a message of unknown kind 99"},
    };
    for (const auto &c : refused) {
        worker.send(c.request);
        const Message m = worker.receive();
        std::string why = "(no refusal)";
        if (m.kind == Kind::Refusal)
            why = decode<Refusal>(m).why;
        ok(why == c.refusal, "%s: the worker says \"%s\", expected \"%s\"", c.what, why.c_str(),
           c.refusal.c_str());
    }
    // Refused requests make no step; the worker still serves the next.
    worker.send(frame(kUnload, {}));
    const Message done = worker.receive();
    ok(done.kind == Kind::Done && done.fields.empty(), "an unload request after them: kind %u",
       static_cast<unsigned>(done.kind));
    // A frame that cannot be followed ends the worker, said first.
    worker.send(cat({u32(2), u32(kUnload)}));
    const Message last = worker.receive();
    std::string why = last.kind == Kind::Refusal ? decode<Refusal>(last).why : "(no refusal)";
    ok(why == "qxdump's request claims 2 bytes, fewer than its kind",
       "a frame of 2 bytes: the worker says \"%s\"", why.c_str());
    ok(WaitForSingleObject(worker.process, 10000) == WAIT_OBJECT_0, "the worker ends after it");
}

} // namespace

int main() {
    check_decoding();
    check_fields();
    const char *exe = std::getenv("QXDUMP_EXE");
    if (ok(exe && *exe, "$QXDUMP_EXE names the built qxdump.exe"))
        check_worker(qxtest::windows_path(exe));
    return qxtest::finish("worker_messages");
}
