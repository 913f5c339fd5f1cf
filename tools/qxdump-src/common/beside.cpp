/*
 * Runs a job on a new thread, or at once on the caller's when none can be made. Either way an
 * exception waits in thrown_.
 */
#include "common/beside.h"

namespace qxdump {

Beside::Beside(std::function<void()> job) : job_(std::move(job)) {
    thread_ = CreateThread(nullptr, 0, run, this, 0, nullptr);
    if (!thread_) // no thread to spare: the job runs here, now
        run(this);
}

Beside::~Beside() {
    // No rethrow here: an exception that no wait() collected is dropped.
    join();
}

void Beside::wait() {
    join();
    if (thrown_)
        std::rethrow_exception(std::exchange(thrown_, nullptr));
}

void Beside::join() {
    if (thread_) {
        WaitForSingleObject(thread_, INFINITE);
        CloseHandle(thread_);
        thread_ = nullptr;
    }
}

DWORD WINAPI Beside::run(void *self) {
    auto *beside = static_cast<Beside *>(self);
    try {
        beside->job_();
    } catch (...) {
        beside->thrown_ = std::current_exception();
    }
    return 0;
}

} // namespace qxdump
