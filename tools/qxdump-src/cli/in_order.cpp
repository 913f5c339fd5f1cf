/*
 * Threads claim job numbers in rising order, run the jobs outside the lock and mark them done,
 * while the calling thread waits for each number in turn and delivers it. Each delivery moves the
 * window on and lets waiting threads start more. One lock guards the counters and the done flags,
 * and one condition variable announces every change to them.
 */
#include "cli/in_order.h"

#include <windows.h>

#include <vector>

namespace qxdump {

namespace {

class InOrder {
public:
    // A window of 0 would leave every thread waiting before the first job, hence the minimum of 1.
    InOrder(size_t count, size_t window, const std::function<void(size_t, unsigned)> &job)
        : count_(count), window_(window < 1 ? 1 : window), job_(job), done_(count) {}

    struct Thread {
        InOrder *pool;
        unsigned index;
    };

    static DWORD WINAPI thread(void *given) {
        const Thread *t = static_cast<Thread *>(given);
        t->pool->work(t->index);
        return 0;
    }

    // Jobs until none is left to start.
    void work(unsigned thread) {
        AcquireSRWLockExclusive(&lock_);
        for (;;) {
            // With window 4 and 2 jobs delivered, jobs 2 to 5 may start and 6 waits. The first
            // test lets threads leave once no job remains, and the loop tests again after each
            // wake.
            while (next_ < count_ && next_ >= delivered_ + window_)
                SleepConditionVariableSRW(&changed_, &lock_, INFINITE, 0);
            if (next_ >= count_)
                break;
            const size_t i = next_++;
            ReleaseSRWLockExclusive(&lock_);
            job_(i, thread);
            AcquireSRWLockExclusive(&lock_);
            // Set under the lock: elements of a vector<bool> share storage, so unlocked writes to
            // neighbours would collide.
            done_[i] = true;
            // Workers and the delivering thread sleep on the same variable; waking just one could
            // miss the one that can go on.
            WakeAllConditionVariable(&changed_);
        }
        ReleaseSRWLockExclusive(&lock_);
    }

    // Waits until job i is done; then it may be handed over.
    void wait_for(size_t i) {
        AcquireSRWLockExclusive(&lock_);
        while (!done_[i])
            SleepConditionVariableSRW(&changed_, &lock_, INFINITE, 0);
        ReleaseSRWLockExclusive(&lock_);
    }

    // Job i is handed over: one more may start.
    void handed_over(size_t i) {
        AcquireSRWLockExclusive(&lock_);
        delivered_ = i + 1;
        WakeAllConditionVariable(&changed_);
        ReleaseSRWLockExclusive(&lock_);
    }

private:
    const size_t count_, window_;
    const std::function<void(size_t, unsigned)> &job_;
    SRWLOCK lock_ = SRWLOCK_INIT;
    CONDITION_VARIABLE changed_ = CONDITION_VARIABLE_INIT;
    std::vector<bool> done_;
    size_t next_ = 0, delivered_ = 0;
};

} // namespace

void run_in_order(size_t count, unsigned threads, size_t window,
                  const std::function<void(size_t, unsigned)> &job,
                  const std::function<void(size_t)> &deliver) {
    InOrder pool(count, window, job);
    std::vector<InOrder::Thread> slots;
    // All slots are in place before the first thread starts, since a growing vector would move
    // those already pointed to.
    for (unsigned t = 0; t < threads && t < count; ++t)
        slots.push_back({&pool, t});
    std::vector<HANDLE> started;
    for (auto &slot : slots)
        if (HANDLE h = CreateThread(nullptr, 0, InOrder::thread, &slot, 0, nullptr))
            started.push_back(h);
    if (started.empty()) { // no thread to spare: one job after another, here
        for (size_t i = 0; i < count; ++i) {
            job(i, 0);
            deliver(i);
        }
        return;
    }
    for (size_t i = 0; i < count; ++i) {
        pool.wait_for(i);
        deliver(i);
        pool.handed_over(i);
    }
    // The threads use `pool` and `slots`, which live on this stack, so they must end before the
    // return.
    for (HANDLE h : started) {
        WaitForSingleObject(h, INFINITE);
        CloseHandle(h);
    }
}

} // namespace qxdump
