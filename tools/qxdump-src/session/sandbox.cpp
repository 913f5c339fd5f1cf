#include "session/sandbox.h"

#include <algorithm>
#include <cstring>

#include "common/text.h"

namespace qxdump {

using namespace protocol;

Sandbox::Sandbox(std::wstring copy, DWORD timeoutMs) : copy_(std::move(copy)), timeout_(timeoutMs) {
    event_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
}

Sandbox::~Sandbox() {
    stop();
    if (event_)
        CloseHandle(event_);
    if (job_)
        CloseHandle(job_);
}

bool Sandbox::start(std::string &why) {
    static LONG counter = 0;
    wchar_t name[96];
    swprintf(name, 96, L"\\\\.\\pipe\\qxdump-%lu-%ld-%llu", GetCurrentProcessId(),
             InterlockedIncrement(&counter), static_cast<unsigned long long>(GetTickCount64()));
    pipe_ = CreateNamedPipeW(
        name, PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
        PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT, 1, 1 << 16, 1 << 16, 0, nullptr);
    if (pipe_ == INVALID_HANDLE_VALUE) {
        why = "cannot create the worker's pipe (error " + decimal(GetLastError()) + ")";
        return false;
    }
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE client =
        CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, &inherit, OPEN_EXISTING, 0, nullptr);
    memory_ = CreateFileMappingW(INVALID_HANDLE_VALUE, &inherit, PAGE_READWRITE, 0,
                                 static_cast<DWORD>(sharedSize), nullptr);
    shared_ = memory_
                  ? static_cast<Shared *>(MapViewOfFile(memory_, FILE_MAP_WRITE, 0, 0, sharedSize))
                  : nullptr;
    HANDLE nul =
        CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    &inherit, OPEN_EXISTING, 0, nullptr);
    wchar_t exe[32768];
    DWORD length = GetModuleFileNameW(nullptr, exe, 32768);
    std::wstring command = L"\"" + std::wstring(exe, length) + L"\" " + workerOption + L" " +
                           std::to_wstring(reinterpret_cast<uintptr_t>(client)) + L" " +
                           std::to_wstring(reinterpret_cast<uintptr_t>(memory_));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = startup.hStdOutput = startup.hStdError = nul;
    PROCESS_INFORMATION info{};
    // Wine's own messages about the worker (a fault it did not get to
    // report) must not reach the user's terminal.
    SetEnvironmentVariableW(L"WINEDEBUG", L"-all");
    BOOL started =
        client != INVALID_HANDLE_VALUE && shared_ != nullptr &&
        CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE,
                       DETACHED_PROCESS | CREATE_SUSPENDED, nullptr, nullptr, &startup, &info);
    // A worker stuck in the module must not outlive qxdump, however qxdump ends.
    if (started) {
        if (job_ == nullptr) {
            job_ = CreateJobObjectW(nullptr, nullptr);
            JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
            limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
            if (job_)
                SetInformationJobObject(job_, JobObjectExtendedLimitInformation, &limits,
                                        sizeof limits);
        }
        if (job_)
            AssignProcessToJobObject(job_, info.hProcess);
        ResumeThread(info.hThread);
    }
    DWORD error = GetLastError();
    if (client != INVALID_HANDLE_VALUE)
        CloseHandle(client);
    if (nul != INVALID_HANDLE_VALUE)
        CloseHandle(nul);
    if (!started) {
        why = "cannot start the worker process (error " + decimal(error) + ")";
        stop();
        return false;
    }
    CloseHandle(info.hThread);
    process_ = info.hProcess;
    return true;
}

void Sandbox::stop() {
    if (process_) {
        TerminateProcess(process_, 0);
        WaitForSingleObject(process_, 5000);
        CloseHandle(process_);
        process_ = nullptr;
    }
    if (pipe_ != INVALID_HANDLE_VALUE) {
        CloseHandle(pipe_);
        pipe_ = INVALID_HANDLE_VALUE;
    }
    if (shared_) {
        UnmapViewOfFile(shared_);
        shared_ = nullptr;
    }
    if (memory_) {
        CloseHandle(memory_);
        memory_ = nullptr;
    }
}

Batch Sandbox::exchange(const std::vector<uint8_t> &request) {
    Batch batch;
    shared_->started = 0;
    shared_->finished = 0;
    shared_->used = 0;
    LONG seen = 0;
    ULONGLONG since = GetTickCount64();
    // Waits for the pipe's I/O, the worker's end, or a step that overstays.
    auto transfer = [&](bool reading, void *data, DWORD size) {
        auto p = static_cast<uint8_t *>(data);
        while (size) {
            OVERLAPPED o{};
            o.hEvent = event_;
            ResetEvent(event_);
            DWORD done = 0;
            BOOL ok = reading ? ReadFile(pipe_, p, size, &done, &o)
                              : WriteFile(pipe_, p, size, &done, &o);
            if (!ok && GetLastError() == ERROR_IO_PENDING) {
                for (;;) {
                    HANDLE handles[2] = {event_, process_};
                    DWORD which = WaitForMultipleObjects(2, handles, FALSE, 20);
                    if (which == WAIT_OBJECT_0) {
                        ok = GetOverlappedResult(pipe_, &o, &done, FALSE);
                        break;
                    }
                    ULONGLONG now = GetTickCount64();
                    if (shared_->started != seen) {
                        seen = shared_->started;
                        since = now;
                    }
                    // Until the worker takes up the batch, allow for a slow start.
                    const ULONGLONG allowed = seen ? timeout_ : timeout_ + 10000;
                    const bool spent = until_ && now >= until_;
                    if (which == WAIT_OBJECT_0 + 1 || now - since >= allowed || spent) {
                        CancelIo(pipe_);
                        GetOverlappedResult(pipe_, &o, &done, TRUE);
                        batch.budgetSpent = which != WAIT_OBJECT_0 + 1 && now - since < allowed;
                        return which == WAIT_OBJECT_0 + 1 ? Batch::How::Ended
                                                          : Batch::How::TimedOut;
                    }
                }
            }
            if (!ok || done == 0)
                return Batch::How::Ended;
            p += done;
            size -= done;
        }
        return Batch::How::Done;
    };
    std::vector<uint8_t> out(request);
    batch.how = transfer(false, out.data(), static_cast<DWORD>(out.size()));
    uint32_t header[2] = {};
    if (batch.how == Batch::How::Done)
        batch.how = transfer(true, header, sizeof header);
    // The batch's end: a Done, or a Refusal of the request (the request,
    // qxdump's own, did not decode).
    Message end;
    if (batch.how == Batch::How::Done && header[0] >= 4 && header[0] - 4 <= (1u << 16)) {
        end.kind = static_cast<Kind>(header[1]);
        end.fields.resize(header[0] - 4);
        if (!end.fields.empty())
            batch.how = transfer(true, end.fields.data(), static_cast<DWORD>(end.fields.size()));
    } else if (batch.how == Batch::How::Done) {
        throw protocol_failure("the worker's batch end claims " + decimal(header[0]) + " bytes");
    }
    if (batch.how == Batch::How::Done) {
        if (end.kind == Kind::Refusal)
            throw protocol_failure("the worker refused it: " + decoded<Refusal>(end).why);
        decoded<Done>(end);
    }

    // The results written before the batch ended, whichever way it did.
    MemoryBarrier();
    const LONG finished = shared_->finished;
    const uint8_t *data = reinterpret_cast<const uint8_t *>(shared_ + 1);
    const size_t used = std::min<size_t>(shared_->used, sharedSize - sizeof(Shared));
    size_t at = 0;
    for (LONG step = 0; step < finished; ++step) {
        uint32_t size, kind;
        if (at + 8 > used)
            throw protocol_failure("the worker's replies are cut short: step " + decimal(step) +
                                   " of " + decimal(finished) + " is missing");
        std::memcpy(&size, data + at, 4);
        std::memcpy(&kind, data + at + 4, 4);
        if (size < 4 || size - 4 > used - at - 8)
            throw protocol_failure("the worker's reply to step " + decimal(step) + " claims " +
                                   decimal(size) + " bytes, past what it wrote");
        Message m{static_cast<Kind>(kind), std::vector<uint8_t>(data + at + 8, data + at + 4 + size)};
        at += 4 + size;
        if (m.kind == Kind::Crash) {
            batch.crash = decoded<CrashReport>(m);
            batch.how = Batch::How::Crashed;
            break;
        }
        batch.results.push_back(std::move(m));
    }
    if (batch.how == Batch::How::Done && shared_->started != finished)
        throw protocol_failure("the worker ended the batch with step " + decimal(finished) +
                               " begun but not finished");
    batch.phase = static_cast<uint32_t>(shared_->phase);
    if (shared_->moduleBase) {
        base_ = shared_->moduleBase;
        imageSize_ = shared_->moduleSize;
    }
    if (batch.how == Batch::How::Ended && process_) {
        WaitForSingleObject(process_, 1000);
        MemoryBarrier();
        if (shared_->threadFault) {
            batch.how = Batch::How::Crashed;
            batch.crash = shared_->threadCrash;
            batch.thread = true;
        }
        batch.callerEnded = shared_->callerEnded != 0;
    }
    if (batch.how != Batch::How::Done) {
        if (batch.how == Batch::How::Ended && process_) {
            WaitForSingleObject(process_, 1000);
            GetExitCodeProcess(process_, &batch.exitCode);
        }
        stop();
    }
    return batch;
}

Batch Sandbox::load() {
    stop();
    Batch batch;
    if (!start(batch.why))
        return batch;
    batch = exchange(encode(LoadRequest{copy_}));
    loadedAt_ = GetTickCount64(); // the grace counts from DllMain's return, not the worker's start
    check_steps(batch, 1);
    if (!batch.results.empty()) {
        batch.loaded = decoded<LoadReply>(batch.results.front());
        base_ = batch.loaded->base;
        imageSize_ = batch.loaded->imageSize;
    }
    return batch;
}

Batch Sandbox::run(const std::vector<uint8_t> &request) {
    if (!process_) {
        Batch loaded = reloadFailed_ ? Batch{} : load();
        // A thread of the module's killed it while it loaded: the caller
        // counts such kills (they may kill every worker); or the budget
        // ended the load, which the caller tells apart.
        if ((loaded.how == Batch::How::Crashed && loaded.thread) || loaded.budgetSpent) {
            loaded.results.clear();
            return loaded;
        }
        bool ok = false;
        if (loaded.how == Batch::How::Done && !loaded.results.empty())
            ok = loaded.loaded && loaded.loaded->loaded;
        if (!ok) {
            reloadFailed_ = true;
            stop();
            Batch batch;
            batch.why = "the module could not be loaded again after its worker ended";
            return batch;
        }
    }
    return exchange(request);
}

Batch Sandbox::linger(DWORD ms) {
    Batch batch;
    batch.how = Batch::How::Done;
    if (!process_)
        return batch;
    // A worker that ended meanwhile is seen whether or not it is waited for.
    const ULONGLONG since = GetTickCount64() - loadedAt_;
    const bool threads = shared_->threadsStarted != 0;
    const DWORD wait = threads && since < ms ? static_cast<DWORD>(ms - since) : 0;
    if (WaitForSingleObject(process_, wait) == WAIT_OBJECT_0) {
        MemoryBarrier();
        if (shared_->threadFault) {
            batch.how = Batch::How::Crashed;
            batch.crash = shared_->threadCrash;
            batch.thread = true;
        } else {
            batch.how = Batch::How::Ended;
            GetExitCodeProcess(process_, &batch.exitCode);
        }
        stop();
    }
    return batch;
}

Batch Sandbox::unload() {
    Batch batch;
    batch.how = Batch::How::Done;
    if (!process_)
        return batch;
    batch = exchange(encode(UnloadRequest{}));
    check_steps(batch, 1);
    for (const auto &m : batch.results)
        decoded<UnloadReply>(m);
    stop();
    return batch;
}

Fatal protocol_failure(const std::string &what) {
    return Fatal("the inspector failed: " + what, exitUnusable);
}

void check_steps(const Batch &batch, size_t steps) {
    if (batch.results.size() > steps ||
        (batch.how == Batch::How::Done && batch.results.size() != steps))
        throw protocol_failure("the worker gave " + decimal(batch.results.size()) + " of the " +
                               decimal(steps) + " replies of a batch it ended");
}

namespace {

std::string exception_name(DWORD code) {
    switch (code) {
    case EXCEPTION_ACCESS_VIOLATION: return "access violation";
    case EXCEPTION_STACK_OVERFLOW: return "stack overflow";
    case EXCEPTION_INT_DIVIDE_BY_ZERO: return "integer division by zero";
    case EXCEPTION_ILLEGAL_INSTRUCTION: return "illegal instruction";
    case EXCEPTION_PRIV_INSTRUCTION: return "privileged instruction";
    case EXCEPTION_BREAKPOINT: return "breakpoint";
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED: return "array bounds exceeded";
    case EXCEPTION_INT_OVERFLOW: return "integer overflow";
    case EXCEPTION_IN_PAGE_ERROR: return "in-page error";
    }
    return "exception " + hex(code, 8);
}

// The deadline as it was given, to the millisecond: "5 s", "0.25 s", "0.001 s".
std::string seconds(DWORD ms) {
    std::string fraction = decimal(ms % 1000 + 1000).substr(1);
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    return decimal(ms / 1000) + (fraction.empty() ? "" : "." + fraction) + " s";
}

} // namespace

std::string failure_text(const Batch &o, const Sandbox &sandbox) {
    const DWORD timeoutMs = sandbox.timeoutMs(), base = sandbox.base();
    switch (o.how) {
    case Batch::How::Done: return "gave no result";
    case Batch::How::TimedOut: return "did not return within " + seconds(timeoutMs);
    case Batch::How::Ended:
        if (o.callerEnded)
            return "ended its thread (ExitThread or the like)";
        return "ended the process (exit code " + decimal(o.exitCode) + ")";
    case Batch::How::Unstarted: return o.why;
    case Batch::How::Crashed: break;
    }
    const auto &c = o.crash;
    // An address in the module is told from its base, which another run
    // (or another machine) may place elsewhere.
    auto where = [&](uint32_t address) {
        if (base && address >= base && address - base < sandbox.image_size())
            return "module + " + hex(address - base, 8);
        return hex(address, 8);
    };
    std::string text = (o.thread ? "a thread the module started: " : "") + exception_name(c.code);
    if (c.code == EXCEPTION_ACCESS_VIOLATION) {
        text += c.access == 1 ? " writing " : c.access == 8 ? " executing " : " reading ";
        text += where(c.target);
        if (c.guarded != CrashReport::Guard::None)
            text += ", " + decimal(c.past) + (c.past == 1 ? " byte" : " bytes") +
                    (c.guarded == CrashReport::Guard::Below ? " before the " : " past the ") + decimal(c.declared) +
                    " bytes it declared";
    }
    return text + " at " + where(c.address);
}

} // namespace qxdump
