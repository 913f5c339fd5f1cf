// How the benchmark measures: calls timed in rounds, the candidates of one
// figure interleaved round by round, and each figure summarised by the
// median and spread of its rounds.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <vector>

namespace bench {

// The clock's step: one tick of the performance counter.
inline double tick_ns() {
    static const double ns = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return 1e9 / double(f.QuadPart);
    }();
    return ns;
}

inline double now_ns() {
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return double(t.QuadPart) * tick_ns();
}

// Nanoseconds per call of body over one round. Four calls a turn of the
// loop: with one, a call of a few cycles ran in spells of two speeds (4 and
// 6 cycles a call on an AMD EPYC, for a few hundred milliseconds each, at
// random), the loop's own state, not the call's.
template <typename Body> double ns_per_call(long calls, Body body) {
    const double start = now_ns();
    long i = 0;
    for (; i + 4 <= calls; i += 4) {
        body();
        body();
        body();
        body();
    }
    for (; i < calls; ++i)
        body();
    return (now_ns() - start) / double(calls);
}

// The median and the spread of a set of rounds; the spread is the
// interquartile range as a fraction of the median, which a few rounds hit
// by an interrupt or another program do not move.
struct Summary {
    double median = 0, spread = 0;
};

inline double quantile(std::vector<double> values, double q) {
    std::sort(values.begin(), values.end());
    const double at = q * double(values.size() - 1);
    const size_t below = size_t(at);
    if (below + 1 >= values.size())
        return values.back();
    return values[below] + (at - double(below)) * (values[below + 1] - values[below]);
}

inline Summary summarise(const std::vector<double> &values) {
    const double median = quantile(values, 0.5);
    return {median, (quantile(values, 0.75) - quantile(values, 0.25)) / median};
}

// Per round, the first series over the second.
inline std::vector<double> ratios(const std::vector<double> &over, const std::vector<double> &under) {
    std::vector<double> r(over.size());
    for (size_t i = 0; i < over.size(); ++i)
        r[i] = over[i] / under[i];
    return r;
}

// A subject against its baseline over the same rounds. On a shared or
// virtual machine a core spends spells slowed by work elsewhere (another
// program, a hardware sibling, the hypervisor): such a spell only ever adds
// time, to subject and baseline alike but not in proportion. A round is
// quiet for a series when it is within quietMargin of that series' fastest
// round; the quiet figure of a series is its median over its quiet rounds,
// what a call costs on an undisturbed core. The clock speed of the core
// drifts meanwhile (by more than quietMargin from round to round here), and
// the two series' quiet rounds are not the same rounds: so the ratio that
// verdicts are given on is taken within each round quiet for both, where
// subject and baseline ran at one speed, and is the median of those. The
// per-round ratio over all rounds, with its spread, shows what the machine
// made of it meanwhile.
constexpr double quietMargin = 0.03;

struct Figure {
    double subject = 0, baseline = 0; // quiet figures
    double ratio = 0;                 // median ratio over the rounds quiet for both
    // The ratio's relative resolution: a clock tick over a round of each.
    double resolution = 0;
    Summary all;                  // per-round ratio, every round
    size_t quiet = 0, rounds = 0; // rounds quiet for both series
};

inline std::vector<bool> quiet_marks(const std::vector<double> &series) {
    const double fastest = *std::min_element(series.begin(), series.end());
    std::vector<bool> quiet;
    for (double v : series)
        quiet.push_back(v <= fastest * (1 + quietMargin));
    return quiet;
}

inline std::vector<double> quiet_rounds(const std::vector<double> &series) {
    const std::vector<bool> quiet = quiet_marks(series);
    std::vector<double> values;
    for (size_t i = 0; i < series.size(); ++i)
        if (quiet[i])
            values.push_back(series[i]);
    return values;
}

// Series of nanoseconds per call, callsPerRound calls a round.
inline Figure compare(const std::vector<double> &subject, const std::vector<double> &baseline,
                      long callsPerRound) {
    const std::vector<bool> s = quiet_marks(subject), b = quiet_marks(baseline);
    std::vector<double> bothQuiet;
    for (size_t i = 0; i < subject.size(); ++i)
        if (s[i] && b[i])
            bothQuiet.push_back(subject[i] / baseline[i]);
    Figure f;
    f.subject = summarise(quiet_rounds(subject)).median;
    f.baseline = summarise(quiet_rounds(baseline)).median;
    f.ratio = bothQuiet.empty() ? f.subject / f.baseline : summarise(bothQuiet).median;
    f.resolution = tick_ns() / (double(callsPerRound) * f.subject) +
                   tick_ns() / (double(callsPerRound) * f.baseline);
    f.all = summarise(ratios(subject, baseline));
    f.quiet = bothQuiet.size();
    f.rounds = subject.size();
    return f;
}

// One round measures every candidate once, in an order that rotates from
// round to round so that none always runs first or last. Returns each
// candidate's figure per round.
using Candidate = std::function<double()>;
inline std::vector<std::vector<double>> interleave(int rounds, const std::vector<Candidate> &candidates) {
    const size_t n = candidates.size();
    std::vector<std::vector<double>> figures(n);
    for (int r = 0; r < rounds; ++r)
        for (size_t k = 0; k < n; ++k) {
            const size_t i = (size_t(r) + k) % n;
            figures[i].push_back(candidates[i]());
        }
    return figures;
}

// The processors this process may run on (taskset, cgroups, a CPU quota
// seen as affinity): Wine's process affinity mask is Linux's
// sched_getaffinity.
inline DWORD_PTR usable_cores_mask() {
    DWORD_PTR process = 0, system = 0;
    if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system) || process == 0)
        return ~DWORD_PTR(0);
    return process;
}

inline unsigned usable_cores() {
    return unsigned(__builtin_popcountl(usable_cores_mask()));
}

// CPU time the rest of the machine spent on the processors this process may
// use while it ran, in cores: their busy time less this process's own, over
// the wall time. Work on other processors takes nothing from this run.
class OtherLoad {
public:
    OtherLoad() : start_wall_(now_ns()), start_busy_(busy_ns()), start_own_(own_ns()) {}
    double cores() const {
        const double wall = now_ns() - start_wall_;
        const double others = (busy_ns() - start_busy_) - (own_ns() - start_own_);
        return std::max(0.0, others / wall);
    }

private:
    // One processor's times, as NtQuerySystemInformation gives them
    // (SystemProcessorPerformanceInformation); kernel time includes idle.
    struct ProcessorTimes {
        LARGE_INTEGER idle, kernel, user, reserved1[2];
        ULONG reserved2;
    };
    static double busy_ns() {
        using Query = LONG(WINAPI *)(int, void *, ULONG, ULONG *);
        static const auto query = reinterpret_cast<Query>(
            reinterpret_cast<void *>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQuerySystemInformation")));
        ProcessorTimes times[8 * sizeof(DWORD_PTR)];
        ULONG bytes = 0;
        constexpr int processorPerformance = 8;
        if (query == nullptr || query(processorPerformance, times, sizeof times, &bytes) != 0)
            return 0;
        const DWORD_PTR usable = usable_cores_mask();
        double busy = 0;
        for (size_t i = 0; i < bytes / sizeof(ProcessorTimes); ++i)
            if (usable & (DWORD_PTR(1) << i))
                busy += double(times[i].kernel.QuadPart + times[i].user.QuadPart - times[i].idle.QuadPart);
        return busy * 100.0;
    }
    static double ns(const FILETIME &t) {
        return double((ULONGLONG(t.dwHighDateTime) << 32) | t.dwLowDateTime) * 100.0;
    }
    static double own_ns() {
        FILETIME created, exited, kernel, user;
        GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
        return ns(kernel) + ns(user);
    }
    double start_wall_, start_busy_, start_own_;
};

} // namespace bench
