// The parent's side of the worker: starts it, loads the private copy of the
// module in it, and sends one batch of steps at a time, allowing each step
// the deadline. A worker that crashes, hangs or ends is killed; the next
// batch starts a fresh one (loading the module again), so one bad export
// hides nothing else.
#pragma once

#include <windows.h>

#include <cstdint>

#include <optional>
#include <string>
#include <vector>

#include "common/failure.h"
#include "protocol/protocol.h"

namespace qxdump {

struct Batch {
    enum class How { Done, Crashed, TimedOut, Ended, Unstarted } how = How::Unstarted;
    std::vector<protocol::Message> results; // the steps that finished, in order
    protocol::CrashReport crash;           // Crashed: during step results.size()
    bool thread = false;                   // Crashed: on a thread the module started
    bool callerEnded = false;              // Ended: the call ended its own thread
    bool budgetSpent = false;              // TimedOut: at the run's budget's end
    uint32_t phase = 0;                    // the failed step's phase (Table steps)
    DWORD exitCode = 0;                    // Ended
    std::string why;                       // Unstarted: why no worker could be started
    std::optional<protocol::LoadReply> loaded; // a load batch's reply, decoded
};

// A message of the worker's that breaks the protocol is the inspector
// failing, not a finding about the module: it ends the run (exit 2).
Fatal protocol_failure(const std::string &what);
template <typename M> M decoded(const protocol::Message &message) {
    try {
        return protocol::decode<M>(message);
    } catch (const protocol::Error &error) {
        throw protocol_failure(error.what());
    }
}
// A batch has a reply for each step it made: for every step when it ended
// as Done, and never more.
void check_steps(const Batch &batch, size_t steps);

class Sandbox {
public:
    Sandbox(std::wstring copy, DWORD timeoutMs);
    ~Sandbox();
    Sandbox(const Sandbox &) = delete;
    Sandbox &operator=(const Sandbox &) = delete;

    // A fresh worker loading the module: DllMain runs here.
    Batch load();
    // One batch; a dead worker is replaced (and the module loaded again) first.
    Batch run(const std::vector<uint8_t> &request);
    // When threads were started in the worker, keeps it until `ms`
    // after the module was last loaded, so that such a thread that faults or
    // ends the process a little later is seen: what it did (Done: nothing;
    // otherwise the worker has ended).
    Batch linger(DWORD ms);
    // Unloads the module under the deadline (its DLL_PROCESS_DETACH), and
    // the worker ends. Done as well when no worker was running.
    Batch unload();
    DWORD timeoutMs() const { return timeout_; }
    // No step runs past this tick (GetTickCount64; 0: no end), the run's budget.
    void spend_until(ULONGLONG tick) { until_ = tick; }
    // Where the module lies in the worker, to name a faulting address in it.
    DWORD base() const { return base_; }
    DWORD image_size() const { return imageSize_; }

private:
    bool share(std::string &why);
    bool start(std::string &why);
    bool ended(DWORD waitMs);
    DWORD exit_code() const;
    // A Winsock SOCKET, kept so that this header needs no winsock2.h.
    using Socket = uintptr_t;
    static constexpr Socket noSocket = ~Socket(0);
    // A worker was started and not yet stopped (it may have ended since).
    bool started() const { return control_ != noSocket; }
    void stop();
    Batch exchange(const std::vector<uint8_t> &request);

    std::wstring copy_;     // the module's private copy, as qxdump opens it
    std::wstring loadPath_; // the same, as the worker finds it
    DWORD timeout_;
    // The worker runs in a sandbox of its own (tools/sandbox/launch-worker):
    // requests and their ends go over the channel; the control line tells
    // when the worker ended, and ending it ends the sandbox.
    Socket channel_ = noSocket;
    Socket control_ = noSocket;
    HANDLE event_ = nullptr;
    HANDLE controlEvent_ = nullptr;
    bool ended_ = false;
    DWORD exitCode_ = 0;
    std::vector<uint8_t> report_; // what the launcher said
    std::string unstarted_;       // why it could start no worker
    std::wstring sharedPath_;
    HANDLE sharedFile_ = INVALID_HANDLE_VALUE;
    HANDLE memory_ = nullptr;
    protocol::Shared *shared_ = nullptr;
    DWORD base_ = 0, imageSize_ = 0;
    ULONGLONG loadedAt_ = 0;
    ULONGLONG until_ = 0;
    bool reloadFailed_ = false;
};

// The workers this process has started. Wine keeps two descriptors open for
// each program it starts with standard handles of its own (its folder and
// the program's file): a process that reads many modules is replaced once
// it has started so many (cli/line_reader.h).
unsigned workers_started();

// What happened to a step that did not finish: "did not return within 5 s",
// "access violation writing 0x..., 8 bytes past ...", "ended the process".
std::string failure_text(const Batch &batch, const Sandbox &sandbox);

} // namespace qxdump
