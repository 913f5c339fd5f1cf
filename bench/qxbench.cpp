// Benchmarks of the module through the loader, each as a ratio to a
// baseline of the same shape measured in the same run:
//   size query   vs an empty call of the sized-table shape
//   1768-byte copy (GetStatusInfo) vs memcpy of the same bytes
//   scalar getter vs an empty scalar call
//   8 threads of copy calls vs 1 thread (throughput)
// Subject and baseline are measured alternately, round after round, and each
// is taken at its best round, so a busy machine or a changing clock speed
// blurs both alike.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "qx_tbl07.h"

extern "C" int emptySizedTable(void *, uint32_t *, int32_t *);
extern "C" int emptyScalar();

namespace {

constexpr int rounds = 15;
constexpr long iterations = 4'000'000;

double now_ns() {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return double(t.QuadPart) * 1e9 / double(frequency.QuadPart);
}

template <typename Body> double ns_per_call(Body body) {
    const double start = now_ns();
    for (long i = 0; i < iterations; ++i)
        body();
    return (now_ns() - start) / iterations;
}

struct Pair {
    double subject = 1e300, baseline = 1e300, ratio = 0;
};

template <typename Subject, typename Baseline> Pair best_of_rounds(Subject subject, Baseline baseline) {
    Pair best;
    for (int r = 0; r < rounds; ++r) {
        best.subject = std::min(best.subject, ns_per_call(subject));
        best.baseline = std::min(best.baseline, ns_per_call(baseline));
    }
    best.ratio = best.subject / best.baseline;
    return best;
}

// Calls through volatile pointers, as a host calls resolved exports.
template <typename F> F opaque(F f) {
    volatile F v = f;
    return v;
}

void report(const char *what, const char *baseline, const Pair &pair, double target) {
    const double ns = pair.subject, base_ns = pair.baseline, ratio = pair.ratio;
    std::printf("%-28s %8.2f ns  %-26s %8.2f ns  ratio %5.2f  (target <= %.1f)%s\n", what, ns,
                baseline, base_ns, ratio, target, ratio <= target ? "" : "  ABOVE TARGET");
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: qxbench PATH-TO-QX_TBL07.dll\n");
        return 2;
    }
    std::string path = argv[1];
    if (!path.empty() && path[0] == '/')
        path = "Z:" + path;
    HMODULE module = LoadLibraryA(path.c_str());
    if (!module) {
        std::fprintf(stderr, "qxbench: cannot load %s\n", path.c_str());
        return 1;
    }
    auto getStatusInfo = opaque(reinterpret_cast<QxSizedTableGetter>(
        reinterpret_cast<void *>(GetProcAddress(module, "GetStatusInfo"))));
    auto getPrinterTypeId = opaque(reinterpret_cast<QxScalarGetter>(
        reinterpret_cast<void *>(GetProcAddress(module, "GetPrinterTypeID"))));
    auto empty = opaque(&emptySizedTable);
    auto emptyGetter = opaque(&emptyScalar);
    auto copy = opaque(&std::memcpy);

    alignas(16) static unsigned char buffer[QX_STATUS_INFO_SIZE], source[QX_STATUS_INFO_SIZE];
    uint32_t size = 0;
    int32_t rows = 0;
    getStatusInfo(nullptr, &size, &rows);
    getStatusInfo(source, &size, &rows);

    // One core for the single-thread figures, so a migration cannot land in
    // the middle of a round; the clock speed settles before the first one.
    const DWORD_PTR allCores = SetThreadAffinityMask(GetCurrentThread(), 1);
    for (const double until = now_ns() + 300e6; now_ns() < until;)
        for (int i = 0; i < 1000; ++i)
            getStatusInfo(nullptr, &size, &rows);

    std::printf("QX_TBL07 benchmark, %ld calls per round, best of %d rounds\n", iterations, rounds);
    const Pair query = best_of_rounds([&] { getStatusInfo(nullptr, &size, &rows); },
                                      [&] { empty(nullptr, &size, &rows); });
    report("size query (GetStatusInfo)", "empty call, same shape", query, 1.5);

    const Pair full = best_of_rounds(
        [&] {
            size = QX_STATUS_INFO_SIZE;
            getStatusInfo(buffer, &size, &rows);
        },
        [&] { copy(buffer, source, QX_STATUS_INFO_SIZE); });
    report("copy call, 1768 bytes", "memcpy, 1768 bytes", full, 1.2);

    const Pair scalar = best_of_rounds([&] { getPrinterTypeId(); }, [&] { emptyGetter(); });
    report("scalar (GetPrinterTypeID)", "empty call, same shape", scalar, 1.5);

    SetThreadAffinityMask(GetCurrentThread(), allCores);

    // Throughput: every thread copies into its own buffer for a fixed time.
    auto throughput = [&](int threads) {
        std::atomic<bool> go{false}, stop{false};
        std::vector<long> counts(threads, 0);
        std::vector<std::thread> pool;
        for (int t = 0; t < threads; ++t)
            pool.emplace_back([&, t] {
                alignas(64) unsigned char own[QX_STATUS_INFO_SIZE];
                uint32_t s;
                int32_t r;
                long n = 0;
                while (!go.load())
                    ;
                while (!stop.load(std::memory_order_relaxed)) {
                    s = QX_STATUS_INFO_SIZE;
                    getStatusInfo(own, &s, &r);
                    ++n;
                }
                counts[t] = n;
            });
        go = true;
        Sleep(500);
        stop = true;
        for (auto &thread : pool)
            thread.join();
        long total = 0;
        for (long c : counts)
            total += c;
        return total / 0.5;
    };
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    double one = 0, eight = 0;
    for (int r = 0; r < 3; ++r) {
        one = std::max(one, throughput(1));
        eight = std::max(eight, throughput(8));
    }
    const double expected = 0.9 * std::min(8u, cores);
    std::printf("%-28s %8.3g /s  %-26s %8.3g /s  ratio %5.2f  (target >= %.1f, %u cores)%s\n",
                "8 threads, copy calls", eight, "1 thread", one, eight / one, expected, cores,
                eight / one >= expected ? "" : "  BELOW TARGET");
    FreeLibrary(module);
    return 0;
}
