// A module loaded in a worker process (see open.h for what comes before).
// Every call into it goes through the worker; what goes wrong in a call is
// a finding, what keeps the module from loading at all ends the run.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/failure.h"
#include "common/paths.h"
#include "family/exports.h"
#include "protocol/protocol.h"
#include "session/open.h"
#include "session/sandbox.h"

namespace qxdump {

struct OtherExport {
    uint32_t ordinal;
    bool named;
    std::string name;
    uint32_t rva;
    std::string forwarder;
};

struct CallRequest {
    protocol::CallShape shape;
    const char *name;
    uint32_t argument; // the bit-field helper's argument, the fixed block's size
};

struct CallResult {
    bool replied = false;
    std::vector<protocol::CallReply> replies; // a Table's: query, copy, refused copy
    std::string failure; // what happened instead (empty: not called, an earlier call of it failed)
    uint32_t phase = 0;  // which of a Table's calls failed
    bool skipped = false; // not made: the module's calls hang (see Module::calls_stopped)
};

// Calls that time out one after another stop the calls: a module whose
// every export hangs costs this many deadlines, not one per call.
constexpr int mostHangs = 3;
// Workers killed one after another by a thread of the module's before they
// made a step: the module kills every process that loads it.
constexpr int mostThreadKills = 3;
// How long after its last load the worker is kept when loading the module
// started threads, for such a thread's late fault.
constexpr DWORD lingerMs = 500;

// The failure of a call the run's budget cut short, and of one it left unmade.
extern const char budgetCut[];
extern const char budgetUnmade[];

class Module {
public:
    // Throws Fatal (exit 2) for a missing path, a file that is no 32-bit x86
    // DLL, a DLL the loader refuses, a DllMain that fails, faults or hangs,
    // or a budget spent before the exports are resolved.
    // `budgetMs`: the run's time for everything the worker does for it, from
    // now; no step's deadline runs past its end, and once it is spent no
    // further step is made. `hashSections`: the file's sections are hashed
    // too (for the document).
    Module(const std::wstring &argument, const std::wstring &shownAs, DWORD timeoutMs,
           DWORD budgetMs, bool hashSections);
    ~Module();
    Module(const Module &) = delete;
    Module &operator=(const Module &) = delete;

    const std::string &shown() const { return path_.shown; }
    // The 28 names: present or not, and the entry's offset from the base.
    bool present(const ExportName &e) const { return present_[index(e)]; }
    uint32_t rva(const ExportName &e) const { return rvas_[index(e)]; }
    // "DLL.Name" for a name exported as a forwarder (empty otherwise): it is
    // present, but not called.
    const std::string &forwarder(const ExportName &e) const { return forwarders_[index(e)]; }
    bool callable(const ExportName &e) const { return present(e) && forwarder(e).empty(); }
    // The ordinal the export directory gives the name (none: not listed).
    std::optional<uint32_t> ordinal(const ExportName &e) const { return ordinals_[index(e)]; }
    const std::vector<OtherExport> &other_exports() const { return others_; }
    // What resolving the exports found wrong, in ordinal order.
    const std::vector<std::string> &findings() const { return findings_; }
    // What the file's headers say, read once before the load (waits for
    // the sections' hashes when they were asked for).
    const FileFacts &file_facts();

    // The calls in order, in as few batches as the module lets them run.
    std::vector<CallResult> calls(const std::vector<CallRequest> &requests);
    // Why calls() stopped before the end, as a finding (empty: it did not).
    const std::string &calls_stopped() const { return stopped_; }
    // Whether the run's budget is spent: nothing more is to be asked of the worker.
    bool budget_spent() const { return GetTickCount64() >= budgetEnd_; }
    // Resources left unread for the budget (Resources), counted in calls_stopped().
    void budget_left_unread(size_t resources);
    // The first fault of a thread the module started that killed a worker
    // (empty: none did). Throws Fatal when such threads kill every worker.
    const std::string &thread_fault() const { return threadFault_; }
    // After the last call: waits a little for a thread of the module's that
    // faults or ends the process late, then unloads the module and ends the
    // worker. What went wrong, as findings.
    std::vector<std::string> linger();
    Sandbox &sandbox() { return *sandbox_; }

private:
    static size_t index(const ExportName &e) { return static_cast<size_t>(e.ordinal - 1); }
    // "the run's budget of 120 s is spent: ...", from what it left undone.
    std::string budget_finding() const;
    void resolve_exports(const protocol::LoadReply &reply);
    bool killed_by_thread(const Batch &b, size_t made);

    // Deleted when the module is done with, or when it cannot be used at all
    // (a member, so that a constructor that throws deletes it too), after
    // the worker that maps it has ended.
    struct PrivateCopy {
        std::wstring path;
        PrivateCopy() = default;
        PrivateCopy(const PrivateCopy &) = delete;
        PrivateCopy &operator=(const PrivateCopy &) = delete;
        ~PrivateCopy() {
            if (!path.empty())
                DeleteFileW(path.c_str());
        }
    };

    UserPath path_;
    PrivateCopy copy_;
    std::unique_ptr<Sandbox> sandbox_; // ends before the copy is deleted
    std::vector<bool> present_;
    std::vector<uint32_t> rvas_;
    std::vector<std::optional<uint32_t>> ordinals_;
    std::vector<std::string> forwarders_;
    std::vector<OtherExport> others_;
    FileFacts facts_;
    std::vector<std::string> findings_;
    std::string stopped_;
    std::string threadFault_;
    int threadKills_ = 0; // workers killed by the module's threads before they made a step
    DWORD budgetMs_;
    ULONGLONG budgetEnd_;
    bool budgetStopped_ = false; // something was left undone for it
    size_t budgetUnread_ = 0, budgetUnmade_ = 0;
    std::string budgetCutName_; // the call it cut short, if one
    std::unique_ptr<SectionHashing> hashing_; // last: its thread ends before anything else goes
};


} // namespace qxdump
