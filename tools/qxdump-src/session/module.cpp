/*
 * Loads a module in a worker process, resolves its exports there and makes calls into it, turning
 * what goes wrong into findings or a Fatal. Work is sent in batches; when a worker dies partway,
 * the count of results shows which step was at fault, and the rest goes into a new batch. One
 * budget, running from construction, covers loading, resolving, calling and unloading. The
 * constructor must get through the load and the exports before calls() can be used, and linger()
 * comes last.
 */
#include "session/module.h"

#include <algorithm>
#include <cstring>

#include "common/text.h"
#include "qx_family.h"
#include "session/open.h"

namespace qxdump {

using protocol::CallStepReply;
using protocol::LoadReply;
using protocol::ResolveReply;
using protocol::ResolveRequest;
using protocol::encode;
using protocol::mostOtherExports;

namespace {

std::string list_text(const std::vector<std::string> &names) {
    std::string text;
    for (const auto &n : names)
        text += (text.empty() ? "" : ", ") + n;
    return text;
}

// Seconds as given, to the millisecond: "120 s", "2.5 s".
std::string seconds(DWORD ms) {
    // Adding 1000 keeps the leading zeros of the fraction, and substr drops the added digit. 2050
    // ms gives 1050, then "050", then "05", so "2.05 s"; 120000 ms leaves no fraction and gives
    // "120 s".
    std::string fraction = decimal(ms % 1000 + 1000).substr(1);
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    return decimal(ms / 1000) + (fraction.empty() ? "" : "." + fraction) + " s";
}

std::string counted(size_t n, const char *what) {
    return decimal(static_cast<int64_t>(n)) + " " + what + (n == 1 ? "" : "s");
}

std::wstring lower(std::wstring s) {
    for (auto &c : s)
        c = static_cast<wchar_t>(towlower(c));
    return s;
}

} // namespace

const char budgetCut[] = "cut short: the run's budget is spent";
const char budgetUnmade[] = "not called: the run's budget is spent";

// The per-name vectors are indexed by ordinal minus one, so the ordinals in export_names() must
// run from 1 to its size. The budget's end is fixed before the file is examined and copied, so
// that work uses up budget too.
Module::Module(const std::wstring &argument, const std::wstring &shownAs, DWORD timeoutMs,
               DWORD budgetMs, bool hashSections)
    : path_(user_path(argument, shownAs)), present_(export_names().size()),
      rvas_(export_names().size()), ordinals_(export_names().size()),
      forwarders_(export_names().size()), budgetMs_(budgetMs),
      budgetEnd_(GetTickCount64() + budgetMs) {
    facts_ = classify(path_);
    const FileFacts &facts = facts_;
    findings_ = facts.findings;
    copy_.path = private_copy(path_, facts.mapped);
    if (hashSections)
        hashing_ = std::make_unique<SectionHashing>(path_.windows, facts_.layout);
    sandbox_ = std::make_unique<Sandbox>(copy_.path, timeoutMs);
    // Must come before the load, so that a DllMain that hangs is held to the budget's end as well
    // as to the step's own deadline.
    sandbox_->spend_until(budgetEnd_);
    const std::string &shown = path_.shown;

    // The module's DllMain runs here, as it does for any host.
    Batch loaded = sandbox_->load();
    // Nothing of the module is known yet: no verdict (a budget smaller than
    // its DllMain takes).
    if (loaded.budgetSpent)
        throw Fatal(shown + ": DllMain did not return before the run's budget of " +
                        seconds(budgetMs_) + " was spent",
                    exitUnusable);
    switch (loaded.how) {
    case Batch::How::Done: break;
    case Batch::How::Unstarted: throw Fatal(shown + ": " + loaded.why, exitUnusable);
    case Batch::How::Crashed:
        // A known fault in the file's layout is given as the cause ahead of the crash itself,
        // since it explains why DllMain could not run.
        if (!facts.layoutProblem.empty())
            throw Fatal(shown + ": " + facts.layoutProblem + ", so DllMain cannot run: " +
                            failure_text(loaded, *sandbox_),
                        exitUnusable);
        // The fault was in a thread the module started, not in DllMain, so DllMain is not blamed.
        if (loaded.thread)
            throw Fatal(shown + ": it kills every process that loads it: " +
                            failure_text(loaded, *sandbox_),
                        exitUnusable);
        throw Fatal(shown + ": DllMain: " + failure_text(loaded, *sandbox_), exitUnusable);
    case Batch::How::Ended:
    case Batch::How::TimedOut:
        throw Fatal(shown + ": DllMain " + failure_text(loaded, *sandbox_), exitUnusable);
    }
    if (!loaded.loaded)
        throw Fatal(shown + ": the worker gave no result for the load", exitUnusable);
    // Threads that DllMain starts get their grace before any call, so that
    // one which faults or ends the process soon after the load is named as
    // what it is (every host that loads the module dies) whatever the timing.
    if (Batch settled = sandbox_->linger(lingerMs); settled.how != Batch::How::Done)
        throw Fatal(shown + ": it kills every process that loads it: " +
                        failure_text(settled, *sandbox_),
                    exitUnusable);
    const LoadReply &reply = *loaded.loaded;
    // Here the worker survived and reported that the load failed, unlike the cases above, where
    // the worker itself was lost.
    if (!reply.loaded) {
        // This is the error Windows gives when DllMain returns FALSE, so the message can say so.
        // Other errors get a hint below where one is known, with a layout problem going before the
        // list of imports.
        if (reply.error == ERROR_DLL_INIT_FAILED)
            throw Fatal(shown + ": DllMain returned FALSE: the loader refused it (" +
                            last_error_text(reply.error) + ")",
                        exitUnusable);
        std::string why = last_error_text(reply.error);
        if (!facts.layoutProblem.empty())
            why += " (" + facts.layoutProblem + ")";
        else if (reply.error == ERROR_MOD_NOT_FOUND && !facts.imports.empty())
            why += " (it imports from " + list_text(facts.imports) + ")";
        throw Fatal(shown + ": the loader refused it: " + why, exitUnusable);
    }
    // What it imports is listed (Inspection::imports), not a finding: a DLL
    // it needs and the loader lacks is the refusal above.
    auto leaf = [](const std::wstring &p) { return lower(p.substr(p.find_last_of(L"\\/") + 1)); };
    // Only the file names are compared, without regard to case, since the same file's directory
    // can be spelled in several ways. With no separator in the path, npos + 1 wraps to 0 and the
    // whole string is taken as the name.
    if (leaf(reply.file) != leaf(copy_.path))
        throw Fatal(shown + ": the loader handed back another module (" + shown_path(reply.file) +
                        ")",
                    exitUnusable);
    resolve_exports(reply);
}

Module::~Module() = default;

// The first call waits for the hashes, stores the finished layout and drops the hashing object;
// later calls return the stored facts at once. Without hashing there is nothing to wait for.
const FileFacts &Module::file_facts() {
    if (hashing_) {
        facts_.layout = hashing_->result();
        hashing_.reset();
    }
    return facts_;
}

// Works in a fixed order: forwarders first, as they decide which names are asked for at all, then
// the lookups in the worker, then ordinals and exports outside the family. With an export problem
// it stops at once, and every name stays absent.
void Module::resolve_exports(const LoadReply &reply) {
    if (!reply.exportProblem.empty()) {
        findings_.push_back(reply.exportProblem + ": none of the " +
                            decimal(QX_FAMILY_EXPORT_COUNT) + " names can be resolved");
        return;
    }
    for (const auto &x : reply.exports)
        for (const auto &e : export_names())
            if (x.named && x.name == e.name && forwarders_[index(e)].empty() &&
                !x.forwarder.empty())
                forwarders_[index(e)] = x.forwarder;
    // A forwarder is not resolved: that would load the DLL it names.
    std::vector<const ExportName *> names;
    for (const auto &e : export_names()) {
        if (forwarders_[index(e)].empty()) {
            names.push_back(&e);
            continue;
        }
        present_[index(e)] = true;
        findings_.push_back(std::string(e.name) + " is forwarded to " +
                            shown_ansi(forwarders_[index(e)]));
    }
    // `next` is the first name without an answer. If a worker answers for names 0 and 1 and then
    // crashes, name 2 gets the failure as its finding and the next request starts at name 3, so
    // one bad name does not cost the others their answer.
    for (size_t next = 0; next < names.size();) {
        ResolveRequest request;
        for (size_t i = next; i < names.size(); ++i)
            request.names.push_back(names[i]->name);
        if (budget_spent())
            throw Fatal(path_.shown + ": the run's budget of " + seconds(budgetMs_) +
                            " was spent before its exports were resolved",
                        exitUnusable);
        Batch b = sandbox_->run(encode(request));
        check_steps(b, request.names.size());
        if (b.budgetSpent)
            throw Fatal(path_.shown + ": the run's budget of " + seconds(budgetMs_) +
                            " was spent before its exports were resolved",
                        exitUnusable);
        for (auto &r : b.results) {
            const ExportName &e = *names[next++];
            const ResolveReply c = decoded<ResolveReply>(r);
            present_[index(e)] = c.found;
            rvas_[index(e)] = c.rva;
            if (!c.found)
                findings_.push_back(std::string(e.name) + " is not exported");
        }
        // The name being looked up is not at fault here, so `next` stays on it and the lookup is
        // made again.
        if (killed_by_thread(b, b.results.size()))
            continue;
        if (b.how == Batch::How::Done)
            break;
        // The worker can also fail after its last answer, when there is no name left to blame.
        if (next < names.size())
            findings_.push_back(std::string(names[next++]->name) + ": GetProcAddress " +
                                failure_text(b, *sandbox_));
        // Trying on would only repeat the same failure for each remaining name.
        if (b.how == Batch::How::Unstarted)
            break;
    }
    // Sorts the listed entries into family names and others. An entry without a name counts as
    // another export even if its ordinal is one of the family's. If a name is listed twice, its
    // first ordinal is kept.
    for (const auto &x : reply.exports) {
        bool family = false;
        for (const auto &e : export_names())
            if (x.named && x.name == e.name) {
                family = true;
                if (!ordinals_[index(e)])
                    ordinals_[index(e)] = x.ordinal;
            }
        if (!family)
            others_.push_back({x.ordinal, x.named, x.name, x.rva, x.forwarder});
    }
    // A name without a listed ordinal is passed over here; its absence was dealt with during the
    // lookup.
    for (const auto &e : export_names())
        if (ordinals_[index(e)] && *ordinals_[index(e)] != static_cast<uint32_t>(e.ordinal))
            findings_.push_back(std::string(e.name) + " is exported at ordinal " +
                                decimal(*ordinals_[index(e)]) + "; the family's is " +
                                decimal(e.ordinal));
    findings_.insert(findings_.end(), reply.nameTable.begin(), reply.nameTable.end());
    if (reply.exportsTruncated)
        findings_.push_back("the export directory lists more than " + decimal(mostOtherExports) +
                            " entries; the rest are not listed");
}

// A worker killed by a thread the module started: named once, and the step
// it cut short is made again in a fresh worker.
bool Module::killed_by_thread(const Batch &b, size_t made) {
    if (b.how != Batch::How::Crashed || !b.thread)
        return false;
    const std::string why = failure_text(b, *sandbox_);
    if (threadFault_.empty())
        threadFault_ = why;
    // A worker that made a step before it died starts the count again at 1, because the run is
    // getting on. Three kills with no step made end the run; kills after 0, 0 and 2 steps count 1,
    // 2, 1 and let it continue. This is what bounds the retries in resolve_exports() and calls().
    threadKills_ = made ? 1 : threadKills_ + 1;
    if (threadKills_ >= mostThreadKills)
        throw Fatal(path_.shown + ": it kills every process that loads it: " + why, exitUnusable);
    return true;
}

// Only adds to the counts. The finding's text is put together at the end of calls(), so resources
// have to be reported before that to appear in it.
void Module::budget_left_unread(size_t resources) {
    budgetStopped_ = true;
    budgetUnread_ += resources;
}

// Joins the parts that apply: two resources, a call f and one more call give "2 resources not
// read, f cut short, 1 further call not made". With nothing counted it says "0 further calls not
// made", so the sentence always has an ending.
std::string Module::budget_finding() const {
    std::string done;
    if (budgetUnread_)
        done = counted(budgetUnread_, "resource") + " not read";
    if (!budgetCutName_.empty())
        done += (done.empty() ? "" : ", ") + budgetCutName_ + " cut short";
    if (budgetUnmade_ || done.empty())
        done += (done.empty() ? "" : ", ") + counted(budgetUnmade_, "further call") + " not made";
    return "the run's budget of " + seconds(budgetMs_) + " is spent: " + done;
}

std::vector<std::string> Module::linger() {
    std::vector<std::string> found;
    // The unloading is a call too (DllMain's DLL_PROCESS_DETACH): not made.
    if (budget_spent()) {
        // If the budget had already stopped something, that is reported through calls_stopped(),
        // and a second finding would repeat it.
        if (!budgetStopped_)
            found.push_back("the run's budget of " + seconds(budgetMs_) +
                            " is spent: the module is not unloaded (its DllMain is not called "
                            "with DLL_PROCESS_DETACH)");
        budgetStopped_ = true;
        return found;
    }
    // The wait comes before the unloading, so that a late fault is put down to the thread and not
    // to DllMain's detach. If the worker is lost during the wait, there is nothing left to unload.
    Batch b = sandbox_->linger(lingerMs);
    if (b.how != Batch::How::Done) {
        const std::string why = failure_text(b, *sandbox_);
        // A thread's fault reads the same whenever it came.
        if (why != threadFault_)
            found.push_back(b.thread ? why : "after the last call, the module " + why);
        return found;
    }
    b = sandbox_->unload();
    const std::string why = failure_text(b, *sandbox_);
    if (b.thread) {
        if (why != threadFault_)
            found.push_back("on unloading, " + why);
    } else if (b.how == Batch::How::Crashed) {
        found.push_back("DllMain on unloading (DLL_PROCESS_DETACH): " + why);
    } else if (b.how != Batch::How::Done) {
        found.push_back("DllMain on unloading (DLL_PROCESS_DETACH) " + why);
    }
    return found;
}

// Results keep the order of the requests, one for each. Once a call of a name fails, later
// requests for that name are left out: if f(0) crashes in f(0), f(1), g, the next batch holds only
// g, and f(1) keeps an empty result with no failure text.
std::vector<CallResult> Module::calls(const std::vector<CallRequest> &requests) {
    std::vector<CallResult> results(requests.size());
    std::vector<std::string> failed; // names one of whose calls failed: not called again
    int hangs = 0;                    // calls timed out in a row
    // Once the budget is spent, the calls from `from` on are not made.
    auto unmade = [&](size_t from) {
        budgetStopped_ = true;
        // Requests whose name failed earlier are not marked or counted, since they would not have
        // been made even with time left.
        for (size_t i = from; i < requests.size(); ++i)
            if (std::find(failed.begin(), failed.end(), requests[i].name) == failed.end()) {
                results[i].skipped = true;
                results[i].failure = budgetUnmade;
                ++budgetUnmade_;
            }
    };
    size_t next = 0;
    while (next < requests.size()) {
        // Holds positions in `requests`, not the requests themselves. The k-th answer belongs to
        // requests[batch[k]], even where failed names leave gaps.
        std::vector<size_t> batch;
        for (size_t i = next; i < requests.size(); ++i)
            if (std::find(failed.begin(), failed.end(), requests[i].name) == failed.end())
                batch.push_back(i);
        if (batch.empty())
            break;
        if (budget_spent()) {
            unmade(next);
            break;
        }
        protocol::CallRequest message;
        for (size_t i : batch)
            message.steps.push_back({requests[i].shape, requests[i].name, requests[i].argument});
        Batch b = sandbox_->run(encode(message));
        check_steps(b, batch.size());
        size_t k = 0;
        for (; k < b.results.size() && k < batch.size(); ++k) {
            results[batch[k]].replied = true;
            results[batch[k]].replies = decoded<CallStepReply>(b.results[k]).calls;
        }
        // Answers are stored before this test, so steps made before the kill are kept and only the
        // interrupted one is repeated.
        if (killed_by_thread(b, k)) {
            if (k >= batch.size())
                break;
            next = batch[k]; // the step it cut short, again
            continue;
        }
        if (b.how == Batch::How::Done || k >= batch.size())
            break;
        // Cut short by the budget, not by its own deadline: no finding of its own.
        if (b.budgetSpent) {
            results[batch[k]].skipped = true;
            results[batch[k]].failure = budgetCut;
            results[batch[k]].phase = b.phase;
            const CallRequest &cut = requests[batch[k]];
            // A bit-field call is named with its argument, as the same export may be called with
            // many and the name alone would not say which was cut short.
            budgetCutName_ = cut.shape == protocol::CallShape::BitField
                                 ? std::string(cut.name) + "(" + hex(cut.argument, 8) + ")"
                                 : std::string(cut.name);
            unmade(batch[k] + 1);
            break;
        }
        const std::string why = failure_text(b, *sandbox_);
        if (b.how == Batch::How::Unstarted) {
            // No worker could be started, so all the remaining steps get the same reason instead
            // of one failed start each.
            for (; k < batch.size(); ++k)
                results[batch[k]].failure = why;
            break;
        }
        results[batch[k]].failure = why;
        results[batch[k]].phase = b.phase;
        failed.push_back(requests[batch[k]].name);
        next = batch[k] + 1;
        // Counts timeouts with no answered step between them. A timeout on a batch's first step
        // adds one; a timeout after some answers starts again at 1; another kind of failure sets
        // 0. Three batches that each hang on their first step reach the limit of 3.
        hangs = b.how != Batch::How::TimedOut ? 0 : k ? 1 : hangs + 1;
        if (hangs == mostHangs) {
            size_t skipped = 0;
            for (size_t i = next; i < requests.size(); ++i)
                if (std::find(failed.begin(), failed.end(), requests[i].name) == failed.end()) {
                    results[i].skipped = true;
                    results[i].failure = "not called: the module's calls hang";
                    ++skipped;
                }
            // When the last hang leaves nothing to skip, each failure already stands in its own
            // result and no finding is added.
            if (skipped)
                stopped_ = "the module's calls hang: " + decimal(mostHangs) + " in a row " + why +
                           "; " + decimal(static_cast<int64_t>(skipped)) + " further call" +
                           (skipped > 1 ? "s" : "") + " not made";
            break;
        }
    }
    // Set last, so a spent budget takes the place of the text about hanging calls, and the counts
    // include everything this call left unmade.
    if (budgetStopped_)
        stopped_ = budget_finding();
    return results;
}

} // namespace qxdump
