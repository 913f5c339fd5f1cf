/*
 * Runs the module's code in a separate worker process, started through a launcher, and turns
 * whatever happens there into a Batch. Requests and the batch's end go over one loopback socket; a
 * second one reports the worker's end and, when closed, has it killed. Replies come through a
 * shared file mapping, so those finished before a crash survive it. load() starts a worker and
 * run() loads again when the last one is gone; both go through exchange(), which stops the worker
 * after any ending but Done. failure_text() puts the outcome into words.
 */
#include <winsock2.h>

#include "session/sandbox.h"

#include <algorithm>
#include <cstring>

#include "common/paths.h"
#include "common/text.h"

namespace qxdump {

using namespace protocol;

Sandbox::Sandbox(std::wstring copy, DWORD timeoutMs) : copy_(std::move(copy)), timeout_(timeoutMs) {
    // Both events are manual-reset: the code clears them itself, the first before each transfer
    // and the second after each wait on the control line.
    event_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    controlEvent_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
}

Sandbox::~Sandbox() {
    // The worker is ended first, as it uses the same shared file. The file's handle is closed
    // after the view and the mapping made from it.
    stop();
    if (shared_)
        UnmapViewOfFile(shared_);
    if (memory_)
        CloseHandle(memory_);
    if (sharedFile_ != INVALID_HANDLE_VALUE)
        CloseHandle(sharedFile_); // deleted on close
    if (event_)
        CloseHandle(event_);
    if (controlEvent_)
        CloseHandle(controlEvent_);
}

namespace {

// A Windows path as the Unix side names it (Wine's own conversion), or
// empty when it has none.
std::wstring unix_path(const std::wstring &windows) {
    using Convert = char *(CDECL *)(const wchar_t *);
    // Looked up at run time, once, because only Wine's kernel32 exports it. Elsewhere the result
    // is null and each path comes back empty, which makes start() fail with a reason.
    static const auto convert = reinterpret_cast<Convert>(reinterpret_cast<void *>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!convert)
        return {};
    char *unix = convert(windows.c_str());
    if (!unix)
        return {};
    std::wstring path = widen(unix);
    // Wine allocates the name on the process heap, and the caller has to free it there.
    HeapFree(GetProcessHeap(), 0, unix);
    return path;
}

// One argument of a command line, quoted so that it is read back as it is.
std::wstring quoted(const std::wstring &argument) {
    std::wstring out = L"\"";
    size_t slashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++slashes;
            continue;
        }
        // Backslashes count as escapes only in front of a quote. One backslash and a quote become
        // three backslashes and a quote (2 * 1 + 1), while a backslash before any other character
        // stays single.
        out.append(c == L'"' ? 2 * slashes + 1 : slashes, L'\\');
        slashes = 0;
        out += c;
    }
    out.append(2 * slashes, L'\\');
    return out + L"\"";
}

// Two connected loopback sockets: the only kind of channel whose ends Wine
// hands to a Unix program as file descriptors. The listener is closed as
// soon as the one connection is made, and a connection not from our own
// socket is refused.
bool socket_pair(SOCKET ends[2]) {
    // Winsock is started once for the process. If that fails, the result is kept and each later
    // call fails too.
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    if (!started)
        return false;
    // Our end (the accepted one, which takes the listener's kind) waits
    // with a deadline, so it must be overlapped.
    SOCKET listener =
        WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_OVERLAPPED);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof address;
    ends[0] = ends[1] = INVALID_SOCKET;
    if (listener == INVALID_SOCKET)
        return false;
    // The port is left 0 for the system to choose; getsockname then puts the chosen one into the
    // address that connect uses below.
    bool ok = bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
              listen(listener, 1) == 0 &&
              getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length) == 0;
    if (ok) {
        ends[1] = WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, 0);
        // One thread can connect first and accept afterwards, because the listener's backlog
        // completes the connection meanwhile.
        ok = ends[1] != INVALID_SOCKET &&
             connect(ends[1], reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    }
    if (ok) {
        sockaddr_in peer{}, mine{};
        int peerLength = sizeof peer, mineLength = sizeof mine;
        ends[0] = WSAAccept(listener, reinterpret_cast<sockaddr *>(&peer), &peerLength, nullptr, 0);
        ok = ends[0] != INVALID_SOCKET &&
             getsockname(ends[1], reinterpret_cast<sockaddr *>(&mine), &mineLength) == 0 &&
             peer.sin_port == mine.sin_port && peer.sin_addr.s_addr == mine.sin_addr.s_addr;
    }
    closesocket(listener);
    // The caller gets two open sockets or none, and so has nothing to close after a failure.
    if (!ok) {
        for (int i = 0; i < 2; ++i)
            if (ends[i] != INVALID_SOCKET)
                closesocket(ends[i]);
        ends[0] = ends[1] = INVALID_SOCKET;
    }
    return ok;
}

LONG workerStarts = 0; // for workers_started()

std::wstring environment(const wchar_t *name) {
    wchar_t value[4096];
    const DWORD length = GetEnvironmentVariableW(name, value, 4096);
    // A value that does not fit makes the call return the size needed, 4096 or more, so such a
    // value counts as unset.
    return length && length < 4096 ? std::wstring(value, length) : std::wstring();
}

} // namespace

// The memory both sides share is a file beside the private copy, mapped by
// each: the worker has a Wine server of its own, so no object of ours can
// reach it but a file.
bool Sandbox::share(std::string &why) {
    // The mapping is made once and serves each worker this object starts, so what one worker left
    // in it must be reset for the next.
    if (shared_)
        return true;
    const size_t slash = copy_.find_last_of(L'\\');
    // Swaps the copy's four-character extension, such as ".dll", for ".shared". For
    // C:\t\qxdump-1.dll the slash is at 4 and the size 17, so 17 - 4 - 5 = 8 characters are kept:
    // qxdump-1.
    sharedPath_ = copy_.substr(0, slash + 1) +
                  copy_.substr(slash + 1, copy_.size() - slash - 5) + L".shared";
    // CREATE_NEW refuses a file that is already there. Delete-on-close removes this one even when
    // the process ends without running the destructor.
    sharedFile_ = CreateFileW(sharedPath_.c_str(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE,
                              nullptr);
    if (sharedFile_ == INVALID_HANDLE_VALUE) {
        why = "cannot create the worker's shared memory (error " + decimal(GetLastError()) + ")";
        return false;
    }
    shared_ = map_shared(sharedFile_, memory_);
    if (!shared_) {
        why = "cannot map the worker's shared memory (error " + decimal(GetLastError()) + ")";
        return false;
    }
    return true;
}

// Starts a worker but loads nothing yet. On failure it fills `why` and leaves no socket open.
bool Sandbox::start(std::string &why) {
    if (!share(why))
        return false;
    const std::wstring launcher = environment(L"QXDUMP_LAUNCHER");
    const std::wstring mode = environment(L"QXDUMP_SANDBOX");
    // The mode must be one of the two words exactly. A missing or misspelt one is an error and
    // does not quietly run the module without a sandbox.
    if (launcher.empty() || (mode != L"sandbox" && mode != L"unsandboxed")) {
        why = "no sandbox to run the module's code in (qxdump.exe runs through tools/qxdump, "
              "which names it)";
        return false;
    }
    wchar_t exe[32768];
    const DWORD length = GetModuleFileNameW(nullptr, exe, 32768);
    const std::wstring exeUnix = unix_path(std::wstring(exe, length));
    const std::wstring sharedUnix = unix_path(sharedPath_), copyUnix = unix_path(copy_);
    if (exeUnix.empty() || sharedUnix.empty() || copyUnix.empty()) {
        why = "cannot name qxdump.exe, the module's copy or the shared memory as Unix paths";
        return false;
    }
    // This is the path the load request carries. In the sandbox the copy is named from the Unix
    // root, not by the path this side uses.
    loadPath_ = mode == L"sandbox" ? z_drive(copyUnix) : copy_;
    SOCKET channel[2], control[2];
    if (!socket_pair(channel)) {
        why = "cannot make the worker's channel (error " + decimal(WSAGetLastError()) + ")";
        return false;
    }
    if (!socket_pair(control)) {
        why = "cannot make the worker's control line (error " + decimal(WSAGetLastError()) + ")";
        closesocket(channel[0]);
        closesocket(channel[1]);
        return false;
    }
    // The mapping outlives each worker; without this, exit_code() could return the code of the one
    // before.
    shared_->workerEnded = 0;
    shared_->workerExitCode = 0;
    // The launcher takes its arguments by position: mode, program, shared memory, module copy, the
    // last three as Unix paths.
    std::wstring command = quoted(launcher) + L" " + mode + L" " + quoted(exeUnix) + L" " +
                           quoted(sharedUnix) + L" " + quoted(copyUnix);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    // A Unix program gets these two as its file descriptors 0 and 1.
    startup.hStdInput = reinterpret_cast<HANDLE>(channel[1]);
    startup.hStdOutput = reinterpret_cast<HANDLE>(control[1]);
    startup.hStdError = nullptr;
    PROCESS_INFORMATION info{};
    // CreateProcessW may write to the command line, so it gets the string's own buffer and not a
    // constant one.
    const BOOL started = CreateProcessW(z_drive(launcher).c_str(), command.data(),
                                        nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr,
                                        nullptr, &startup, &info);
    // Taken at once, since the closing calls below may change the last error.
    const DWORD error = GetLastError();
    // The worker's ends must not stay open here: while this process held them, the end of the
    // other side would not show as a closed connection.
    closesocket(channel[1]);
    closesocket(control[1]);
    // The process handles are not kept, because the worker's end is learned from the control line.
    // After a failed start they are still zero.
    if (info.hThread)
        CloseHandle(info.hThread);
    if (info.hProcess)
        CloseHandle(info.hProcess);
    // Stored before the result is tested, so that stop() can close both on the failing path.
    channel_ = channel[0];
    control_ = control[0];
    if (!started) {
        why = "cannot start the worker's sandbox (error " + decimal(error) + ")";
        stop();
        return false;
    }
    InterlockedIncrement(&workerStarts);
    // This also makes the control socket non-blocking, which ended() needs: its recv must return
    // when there is nothing to read.
    WSAEventSelect(control_, controlEvent_, FD_READ | FD_CLOSE);
    ended_ = false;
    unstarted_.clear();
    exitCode_ = 0;
    return true;
}

// What the launcher said of the worker, when it has said it: false while
// the worker runs. A launcher that could not make the sandbox says why.
bool Sandbox::ended(DWORD waitMs) {
    // Once the end is known, or with no worker, the answer is given without touching the socket.
    if (ended_ || !started())
        return true;
    // With a wait of 0 the line is still read until it is empty, but never waited on.
    const ULONGLONG until = GetTickCount64() + waitMs;
    for (;;) {
        uint8_t chunk[1100];
        const int got = recv(control_, reinterpret_cast<char *>(chunk), sizeof chunk, 0);
        if (got > 0) {
            // The report may arrive in pieces and over several calls, so it gathers in report_
            // until the line closes. Anything past 2048 bytes is dropped.
            report_.insert(report_.end(), chunk, chunk + got);
            if (report_.size() > 2048)
                report_.resize(2048);
        } else if (got == 0 || WSAGetLastError() != WSAEWOULDBLOCK) {
            break; // the launcher has said all it will
        } else {
            const ULONGLONG now = GetTickCount64();
            if (now >= until)
                return false;
            // Waits are cut into slices of at most 50 ms, so a signal lost to the reset below
            // delays the next read only briefly.
            WaitForSingleObject(controlEvent_, static_cast<DWORD>(std::min<ULONGLONG>(until - now, 50)));
            ResetEvent(controlEvent_);
        }
    }
    ended_ = true;
    uint32_t kind = 0, value = 0;
    // The report is a kind, a value and perhaps text, the first two of 4 bytes each. Kind 1
    // carries the exit code as its value; kind 2 carries the length of a text that says why no
    // worker ran. A shorter report leaves the exit code 0 and the reason empty.
    if (report_.size() >= 8) {
        std::memcpy(&kind, report_.data(), 4);
        std::memcpy(&value, report_.data() + 4, 4);
    }
    if (kind == 1)
        exitCode_ = value;
    else if (kind == 2 && value <= report_.size() - 8)
        unstarted_ = std::string(report_.begin() + 8, report_.begin() + 8 + value);
    return true;
}

// The worker's exit code as Windows states it, from its host; else the
// launcher's (the Unix side's status: the host was ended too).
DWORD Sandbox::exit_code() const {
    // The worker's writes are made visible before its flag and its code are read.
    MemoryBarrier();
    return shared_ && shared_->workerEnded ? shared_->workerExitCode : exitCode_;
}

// Works in any state, even with no worker or a half-made one, as each socket is tested by itself.
// base_ and imageSize_ are kept, so a failure can still be described afterwards.
void Sandbox::stop() {
    if (started()) {
        // The launcher kills the sandbox, every process in it, when this
        // line ends, and says so when they are gone.
        shutdown(control_, SD_SEND);
        // Waits up to 5 s for the launcher's word and closes the line whether or not it came.
        ended(5000);
        closesocket(control_);
        control_ = noSocket;
    }
    if (channel_ != noSocket) {
        closesocket(channel_);
        channel_ = noSocket;
    }
    // ended() appends to the report, so a leftover would be read as the start of the next
    // worker's.
    report_.clear();
}

// Sends one request, waits for the batch to end and gathers the replies from shared memory. A
// failure of the module comes back in the Batch; a worker that breaks the protocol throws.
Batch Sandbox::exchange(const std::vector<uint8_t> &request) {
    Batch batch;
    // Cleared before the request goes out, because the worker counts its steps here as soon as it
    // has the request.
    shared_->started = 0;
    shared_->finished = 0;
    shared_->used = 0;
    LONG seen = 0;
    ULONGLONG since = GetTickCount64();
    // Waits for the pipe's I/O, the worker's end, or a step that overstays.
    auto transfer = [&](bool reading, void *data, DWORD size) {
        auto p = static_cast<uint8_t *>(data);
        // A send or receive may move only part of the data, so this goes on until the whole size
        // is through.
        while (size) {
            WSAOVERLAPPED o{};
            o.hEvent = event_;
            ResetEvent(event_);
            WSABUF buffer{size, reinterpret_cast<char *>(p)};
            DWORD done = 0, flags = 0;
            int status = reading ? WSARecv(channel_, &buffer, 1, &done, &flags, &o, nullptr)
                                 : WSASend(channel_, &buffer, 1, &done, 0, &o, nullptr);
            bool ok = status == 0;
            if (!ok && WSAGetLastError() == WSA_IO_PENDING) {
                for (;;) {
                    HANDLE handles[2] = {event_, controlEvent_};
                    // The worker's step counter changes without signalling anything, so the wait
                    // wakes every 20 ms to look at it.
                    DWORD which = WaitForMultipleObjects(2, handles, FALSE, 20);
                    if (which == WAIT_OBJECT_0) {
                        ok = WSAGetOverlappedResult(channel_, &o, &done, FALSE, &flags);
                        break;
                    }
                    ULONGLONG now = GetTickCount64();
                    // Each step that begins restarts the clock: the deadline holds for one step
                    // and not for the batch.
                    if (shared_->started != seen) {
                        seen = shared_->started;
                        since = now;
                    }
                    // Until the worker takes up the batch, allow for a slow start.
                    const ULONGLONG allowed = seen ? timeout_ : timeout_ + 10000;
                    const bool gone = which == WAIT_OBJECT_0 + 1 && ended(0);
                    // An until_ of 0 means the run has no budget to keep to.
                    const bool spent = until_ && now >= until_;
                    if (gone || now - since >= allowed || spent) {
                        // The cancelled operation must be waited for, since until it completes the
                        // system may still write to the buffer and to the overlapped structure on
                        // this stack.
                        CancelIo(reinterpret_cast<HANDLE>(channel_));
                        WSAGetOverlappedResult(channel_, &o, &done, TRUE, &flags);
                        // The budget is blamed only when the worker was alive and within its own
                        // deadline; otherwise the step itself is at fault.
                        batch.budgetSpent = !gone && now - since < allowed;
                        return gone ? Batch::How::Ended : Batch::How::TimedOut;
                    }
                }
            }
            // Zero bytes mean that the other side closed the connection.
            if (!ok || done == 0)
                return Batch::How::Ended;
            p += done;
            size -= done;
        }
        return Batch::How::Done;
    };
    // The socket call takes a pointer to writable bytes, so it gets a copy of the request.
    std::vector<uint8_t> out(request);
    batch.how = transfer(false, out.data(), static_cast<DWORD>(out.size()));
    uint32_t header[2] = {};
    if (batch.how == Batch::How::Done)
        batch.how = transfer(true, header, sizeof header);
    // The batch's end: a Done, or a Refusal of the request (the request,
    // qxdump's own, did not decode).
    Message end;
    // The length counts the 4-byte kind, so 4 means no fields and no second read. Fields of more
    // than 64 KiB are refused before memory is set aside for them.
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
    // The worker writes this number, so it is capped at what the mapping holds after its header;
    // the checks below then keep each read inside it.
    const size_t used = std::min<size_t>(shared_->used, sharedSize - sizeof(Shared));
    size_t at = 0;
    for (LONG step = 0; step < finished; ++step) {
        uint32_t size, kind;
        if (at + 8 > used)
            throw protocol_failure("the worker's replies are cut short: step " + decimal(step) +
                                   " of " + decimal(finished) + " is missing");
        std::memcpy(&size, data + at, 4);
        std::memcpy(&kind, data + at + 4, 4);
        // Sizes under 4 are ruled out first so that size - 4 cannot wrap, and the test above
        // already made sure that used - at - 8 cannot.
        if (size < 4 || size - 4 > used - at - 8)
            throw protocol_failure("the worker's reply to step " + decimal(step) + " claims " +
                                   decimal(size) + " bytes, past what it wrote");
        Message m{static_cast<Kind>(kind), std::vector<uint8_t>(data + at + 8, data + at + 4 + size)};
        // The size counts the kind but not itself. A size of 12 means 8 bytes of fields, from at +
        // 8 to at + 16, where the next reply starts.
        at += 4 + size;
        // A crash report takes the place of the reply of the step that crashed. The results keep
        // only the steps before it, however the transfer ended.
        if (m.kind == Kind::Crash) {
            batch.crash = decoded<CrashReport>(m);
            batch.how = Batch::How::Crashed;
            break;
        }
        batch.results.push_back(std::move(m));
    }
    // A worker that says it is done must have finished each step it began.
    if (batch.how == Batch::How::Done && shared_->started != finished)
        throw protocol_failure("the worker ended the batch with step " + decimal(finished) +
                               " begun but not finished");
    batch.phase = static_cast<uint32_t>(shared_->phase);
    // Taken from shared memory because a module that crashes while loading sends no load reply,
    // yet its addresses are still to be told from its base.
    if (shared_->moduleBase) {
        base_ = shared_->moduleBase;
        imageSize_ = shared_->moduleSize;
    }
    // The closed channel says only that the worker is gone, so the launcher gets 2 s to report the
    // exit code.
    if (batch.how == Batch::How::Ended && started()) {
        if (ended(2000))
            batch.exitCode = exit_code();
        MemoryBarrier();
        // A crash on a thread of the module's own belongs to no step and has no reply, so it is
        // looked for here.
        if (shared_->threadFault) {
            batch.how = Batch::How::Crashed;
            batch.crash = shared_->threadCrash;
            batch.thread = true;
        }
        batch.callerEnded = shared_->callerEnded != 0;
    }
    if (batch.how != Batch::How::Done) {
        // No worker ran at all: the sandbox could not be made.
        if (batch.how == Batch::How::Ended && !unstarted_.empty()) {
            batch.how = Batch::How::Unstarted;
            batch.why = "cannot run the module's code in a sandbox: " + unstarted_;
        }
        // After any ending but Done the worker is not used again; the next run() finds none and
        // loads the module anew.
        stop();
    }
    return batch;
}

Batch Sandbox::load() {
    // There is one worker at a time, so an earlier one is ended before the next starts.
    stop();
    Batch batch;
    if (!start(batch.why))
        return batch;
    batch = exchange(encode(LoadRequest{loadPath_}));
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
    if (!started()) {
        // After one failed reload no other is tried: the empty batch has no results and falls
        // through to the refusal below.
        Batch loaded = reloadFailed_ ? Batch{} : load();
        // A thread of the module's killed it while it loaded: the caller
        // counts such kills (they may kill every worker); or the budget
        // ended the load, which the caller tells apart.
        if ((loaded.how == Batch::How::Crashed && loaded.thread) || loaded.budgetSpent) {
            // The load's own reply is removed, or the caller would take it for the first reply to
            // its request.
            loaded.results.clear();
            return loaded;
        }
        bool ok = false;
        // Two things must hold: the batch ended well, and its reply says that the loader accepted
        // the module.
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

// Gives threads the module started some time to misbehave, counted from the load. Done means that
// the worker is still running or that there was none.
Batch Sandbox::linger(DWORD ms) {
    Batch batch;
    batch.how = Batch::How::Done;
    if (!started())
        return batch;
    // A worker that ended meanwhile is seen whether or not it is waited for.
    const ULONGLONG since = GetTickCount64() - loadedAt_;
    const bool threads = shared_->threadsStarted != 0;
    // With ms = 500 and 200 ms gone since the load, 300 ms are waited. With no threads started, or
    // after 600 ms, the wait is 0 and the line is only looked at.
    const DWORD wait = threads && since < ms ? static_cast<DWORD>(ms - since) : 0;
    if (ended(wait)) {
        MemoryBarrier();
        if (shared_->threadFault) {
            batch.how = Batch::How::Crashed;
            batch.crash = shared_->threadCrash;
            batch.thread = true;
        } else {
            batch.how = Batch::How::Ended;
            batch.exitCode = exit_code();
        }
        stop();
    }
    return batch;
}

// The worker is stopped even when the unload went well, so a later run() would load the module
// again. With no worker there is nothing to do, which counts as Done.
Batch Sandbox::unload() {
    Batch batch;
    batch.how = Batch::How::Done;
    if (!started())
        return batch;
    batch = exchange(encode(UnloadRequest{}));
    check_steps(batch, 1);
    for (const auto &m : batch.results)
        decoded<UnloadReply>(m);
    stop();
    return batch;
}

unsigned workers_started() {
    // Exchanging 0 for 0 changes nothing and serves as an atomic read.
    return static_cast<unsigned>(InterlockedCompareExchange(&workerStarts, 0, 0));
}

// Builds the exception without throwing it, so that callers write the throw themselves and the
// compiler sees where control ends.
Fatal protocol_failure(const std::string &what) {
    return Fatal("the inspector failed: " + what, exitUnusable);
}

// A finished batch must hold exactly the expected replies, a broken one may hold fewer, and
// neither may hold more. Of 5 steps, 3 replies are fine after a crash but an error after Done.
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
    // Adding 1000 keeps the leading zeros: 250 gives "1250", then "250", then "25", shown as 0.25
    // s. For 1 ms it gives "001", and for 5000 ms nothing remains after the zeros are stripped, so
    // no point is written.
    std::string fraction = decimal(ms % 1000 + 1000).substr(1);
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    return decimal(ms / 1000) + (fraction.empty() ? "" : "." + fraction) + " s";
}

} // namespace

// Most results are phrases without a subject, for the caller to put after the name of what was
// tried. For Unstarted it is the batch's own reason.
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
        // The lower bound is tested first so that the subtraction cannot wrap. With a base of
        // 0x10000000, address 0x10001234 is shown as offset 0x1234 in the module.
        if (base && address >= base && address - base < sandbox.image_size())
            return "module + " + hex(address - base, 8);
        return hex(address, 8);
    };
    std::string text = (o.thread ? "a thread the module started: " : "") + exception_name(c.code);
    if (c.code == EXCEPTION_ACCESS_VIOLATION) {
        // Windows reports 1 for a write and 8 for an attempt to execute; anything else is worded
        // as a read.
        text += c.access == 1 ? " writing " : c.access == 8 ? " executing " : " reading ";
        text += where(c.target);
        // When the address touched lies by a guarded buffer, the distance is added: one byte
        // beyond a buffer declared as 16 gives "1 byte past the 16 bytes it declared".
        if (c.guarded != CrashReport::Guard::None)
            text += ", " + decimal(c.past) + (c.past == 1 ? " byte" : " bytes") +
                    (c.guarded == CrashReport::Guard::Below ? " before the " : " past the ") + decimal(c.declared) +
                    " bytes it declared";
    }
    return text + " at " + where(c.address);
}

} // namespace qxdump
