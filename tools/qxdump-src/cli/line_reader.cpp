#include "cli/line_reader.h"

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <optional>

#include "common/text.h"
#include "session/sandbox.h"

namespace qxdump {

// The exchange, little-endian. A module: u8 not a regular file, then its
// path as given and the path to open, each u32 bytes and UTF-8. Its result:
// u32 exit status, u8 the reader ends after it, the problem, u32 findings
// and each finding, each text as u32 bytes and UTF-8; u8 a document
// follows, u64 its bytes and the bytes.

namespace {

// No text of a result is longer: what the inspector says of a module is
// bounded well below.
constexpr uint32_t longestText = 1u << 20;
constexpr uint32_t mostFindings = 1u << 20;

void put_u32(std::string &out, uint32_t value) {
    out.append(reinterpret_cast<const char *>(&value), 4);
}

void put_text(std::string &out, const std::string &text) {
    put_u32(out, static_cast<uint32_t>(text.size()));
    out += text;
}

// Reads exactly `size` bytes, from the reader's standard input or a pipe.
template <typename Read> bool read_exactly(Read read, void *data, size_t size) {
    auto *p = static_cast<char *>(data);
    while (size) {
        const size_t got = read(p, size);
        if (got == 0)
            return false;
        p += got;
        size -= got;
    }
    return true;
}

template <typename Read> bool get_text(Read read, std::string &text) {
    uint32_t size = 0;
    if (!read_exactly(read, &size, 4) || size > longestText)
        return false;
    text.resize(size);
    return read_exactly(read, text.data(), size);
}

// The reader's side: one module in, its result out.

size_t from_stdin(char *data, size_t size) {
    return std::fread(data, 1, size, stdin);
}

std::optional<LineModule> receive_module() {
    uint8_t notRegular = 0;
    std::string shownAs, argument;
    if (!read_exactly(from_stdin, &notRegular, 1) || !get_text(from_stdin, shownAs) ||
        !get_text(from_stdin, argument))
        return std::nullopt;
    return LineModule{widen(argument), widen(shownAs), notRegular != 0};
}

bool send_result(LineResult &r, bool retiring) {
    std::string out;
    put_u32(out, static_cast<uint32_t>(r.exitCode));
    out += static_cast<char>(retiring);
    put_text(out, r.problem);
    put_u32(out, static_cast<uint32_t>(r.findings.size()));
    for (const auto &finding : r.findings)
        put_text(out, finding);
    out += static_cast<char>(r.document != nullptr);
    uint64_t size = 0;
    if (r.document) {
        std::fflush(r.document->file());
        size = static_cast<uint64_t>(_ftelli64(r.document->file()));
    }
    out.append(reinterpret_cast<const char *>(&size), 8);
    std::fwrite(out.data(), 1, out.size(), stdout);
    if (r.document)
        r.document->copy_to(stdout);
    return std::fflush(stdout) == 0 && !std::ferror(stdout);
}

// The line's side.

bool write_all(HANDLE pipe, const std::string &data) {
    for (size_t at = 0; at < data.size();) {
        DWORD put = 0;
        const DWORD want = static_cast<DWORD>(std::min<size_t>(data.size() - at, 1u << 20));
        if (!WriteFile(pipe, data.data() + at, want, &put, nullptr) || put == 0)
            return false;
        at += put;
    }
    return true;
}

// However the line ends, its readers end with it: the sandboxes of their
// workers go when their control lines close.
DWORD WINAPI end_with(void *line) {
    WaitForSingleObject(static_cast<HANDLE>(line), INFINITE);
    TerminateProcess(GetCurrentProcess(), exitUnusable);
    return 0;
}

} // namespace

int line_reader_main(int argc, wchar_t **argv) {
    if (argc != 6)
        return exitUnusable;
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    const bool document = std::wcscmp(argv[2], L"1") == 0;
    const auto timeoutMs = static_cast<unsigned>(std::wcstoul(argv[3], nullptr, 10));
    const auto budgetMs = static_cast<unsigned>(std::wcstoul(argv[4], nullptr, 10));
    const auto line = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(std::wcstoul(argv[5], nullptr, 10)));
    if (HANDLE watch = CreateThread(nullptr, 0, end_with, line, 0, nullptr))
        CloseHandle(watch);
    while (std::optional<LineModule> module = receive_module()) {
        LineResult r = read_module(*module, document, timeoutMs, budgetMs);
        const bool retiring = workers_started() >= workersPerReader;
        if (!send_result(r, retiring) || retiring)
            break;
    }
    return 0;
}

LineReader::LineReader(bool document, unsigned timeoutMs, unsigned budgetMs)
    : document_(document), timeoutMs_(timeoutMs), budgetMs_(budgetMs) {}

LineReader::~LineReader() {
    stop();
}

bool LineReader::start(std::string &why) {
    HANDLE childIn = nullptr, childOut = nullptr;
    if (!CreatePipe(&childIn, &toReader_, nullptr, 0) ||
        !CreatePipe(&fromReader_, &childOut, nullptr, 0)) {
        why = last_error_text(GetLastError());
        if (childIn)
            CloseHandle(childIn);
        stop();
        return false;
    }
    // A process started meanwhile by another thread would inherit these
    // ends too, and this reader's end would then go unseen: the ends are
    // inheritable only while this one starts.
    static SRWLOCK starting = SRWLOCK_INIT;
    AcquireSRWLockExclusive(&starting);
    HANDLE childErr = nullptr, line = nullptr;
    DuplicateHandle(GetCurrentProcess(), GetStdHandle(STD_ERROR_HANDLE), GetCurrentProcess(),
                    &childErr, 0, TRUE, DUPLICATE_SAME_ACCESS);
    DuplicateHandle(GetCurrentProcess(), GetCurrentProcess(), GetCurrentProcess(), &line,
                    SYNCHRONIZE, TRUE, 0);
    // The program is named apart, so its path needs no quoting here.
    wchar_t exe[32768];
    exe[GetModuleFileNameW(nullptr, exe, 32767)] = L'\0';
    std::wstring command = std::wstring(L"qxdump.exe ") + lineReaderOption + L" " +
                           (document_ ? L"1 " : L"0 ") + std::to_wstring(timeoutMs_) + L" " +
                           std::to_wstring(budgetMs_) + L" " +
                           std::to_wstring(reinterpret_cast<uintptr_t>(line));
    SetHandleInformation(childIn, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    SetHandleInformation(childOut, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = childIn;
    startup.hStdOutput = childOut;
    startup.hStdError = childErr;
    PROCESS_INFORMATION info{};
    const BOOL started = CreateProcessW(exe, command.data(), nullptr, nullptr, TRUE,
                                        DETACHED_PROCESS, nullptr, nullptr, &startup, &info);
    const DWORD error = GetLastError();
    CloseHandle(childIn);
    CloseHandle(childOut);
    if (childErr)
        CloseHandle(childErr);
    if (line)
        CloseHandle(line);
    ReleaseSRWLockExclusive(&starting);
    if (!started) {
        why = last_error_text(error);
        stop();
        return false;
    }
    CloseHandle(info.hThread);
    process_ = info.hProcess;
    return true;
}

void LineReader::stop() {
    // With its input closed, a reader between modules ends at once.
    if (toReader_)
        CloseHandle(toReader_);
    toReader_ = nullptr;
    if (process_ && WaitForSingleObject(process_, 5000) != WAIT_OBJECT_0)
        TerminateProcess(process_, exitUnusable);
    if (process_)
        CloseHandle(process_);
    process_ = nullptr;
    if (fromReader_)
        CloseHandle(fromReader_);
    fromReader_ = nullptr;
}

std::string LineReader::ended_text() {
    DWORD code = 0;
    if (process_ && WaitForSingleObject(process_, 5000) == WAIT_OBJECT_0 &&
        GetExitCodeProcess(process_, &code))
        return "the inspector failed on it: its reading process ended (exit code " +
               decimal(code) + ")";
    return "the inspector failed on it: its reading process broke off its answer";
}

LineResult LineReader::read(const LineModule &module) {
    LineResult r;
    std::string why;
    if (!process_ && !start(why)) {
        r.problem = "the inspector failed on it: no process to read it could be started (" + why +
                    ")";
        return r;
    }
    std::string request(1, static_cast<char>(module.notRegular));
    put_text(request, utf8(module.shownAs));
    put_text(request, utf8(module.argument));
    auto from = [this](char *data, size_t size) -> size_t {
        DWORD got = 0;
        const DWORD want = static_cast<DWORD>(std::min<size_t>(size, 1u << 20));
        return ReadFile(fromReader_, data, want, &got, nullptr) ? got : 0;
    };
    uint32_t code = 0, count = 0;
    uint8_t retiring = 0, hasDocument = 0;
    uint64_t size = 0;
    bool ok = write_all(toReader_, request) && read_exactly(from, &code, 4) &&
              read_exactly(from, &retiring, 1) && get_text(from, r.problem) &&
              read_exactly(from, &count, 4) && count <= mostFindings;
    for (uint32_t i = 0; ok && i < count; ++i) {
        r.findings.emplace_back();
        ok = get_text(from, r.findings.back());
    }
    ok = ok && read_exactly(from, &hasDocument, 1) && read_exactly(from, &size, 8);
    if (ok && hasDocument) {
        r.document = std::make_unique<ScratchFile>();
        char chunk[1 << 16];
        for (uint64_t left = size; ok && left;) {
            const size_t want = static_cast<size_t>(std::min<uint64_t>(left, sizeof chunk));
            ok = read_exactly(from, chunk, want) &&
                 std::fwrite(chunk, 1, want, r.document->file()) == want;
            left -= want;
        }
    }
    if (!ok) {
        r = LineResult{};
        r.problem = ended_text();
        stop();
        return r;
    }
    r.exitCode = static_cast<int>(code);
    if (retiring)
        stop();
    return r;
}

} // namespace qxdump
