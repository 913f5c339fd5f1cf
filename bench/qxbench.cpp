// Benchmarks of the module through the loader. Each figure is a ratio to a
// baseline measured in the same rounds, interleaved with it:
// The table is the model's largest, asked of the module by a size query of
// every sized-table getter its header lists (GetStatusInfo's 1768 bytes in
// QX_TBL07):
//   size query  its getter with a null buffer vs the least a size query
//               can do (three pointer tests, two stores), and for
//               information vs an empty call of the sized-table shape
//   copy call   its getter copying the table vs the faster of
//               rep movsb and rep movsd, the fastest copy every 32-bit x86
//               processor has; for information vs SSE2 and AVX loops and
//               the C library's memcpy
//   scalar      GetPrinterTypeID vs an empty scalar call
//   8 threads   copy calls of 8 threads at once (fewer where the run may
//               use fewer cores) vs 1 thread alone
// measure.h says how rounds are taken and summarised. A ratio is judged to
// the resolution of the clock. When too few rounds were quiet to tell a
// single-thread ratio from its target, or the thread figure falls short
// while other work took the cores the run may use, the verdict says so
// instead.
// Nothing here is a test: no test asserts a time.
#define _WIN32_WINNT 0x0601
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "measure.h"
#include QX_MODEL_HEADER

extern "C" {
int emptySizedTable(void *, uint32_t *, int32_t *);
int leastSizeAnswer(void *, uint32_t *, int32_t *);
int emptyScalar();
void copyRepMovsb(void *, const void *, uint32_t);
void copyRepMovsd(void *, const void *, uint32_t);
void copySse2(void *, const void *, uint32_t);
void copyAvx(void *, const void *, uint32_t);
}

namespace {

// Many short rounds: the shorter a round, the more of them fall in a quiet
// spell of the machine.
constexpr int rounds = 1001;
constexpr long callRound = 50'000; // calls per round of the short calls
constexpr long copyRound = 2'000;  // and of the table copies
// A verdict needs this share of the rounds quiet, and at least ten: in a
// run that is busy throughout, the fastest rounds are disturbed too, and
// few of them come near one another.
constexpr double quietShare = 0.05;
constexpr int threads = 8;
constexpr int windows = 61;    // throughput windows of each thread count
constexpr DWORD windowMs = 20; // and their length

// The header's export list, to find the sized-table getters by name.
struct Export {
    const char *name, *shape;
};
#define QX_BENCH_EXPORT(ordinal, name, entry, shape) {#name, #shape},
constexpr Export exportList[] = {QX_MODEL_EXPORTS(QX_BENCH_EXPORT)};
#undef QX_BENCH_EXPORT

// A buffer of size bytes starting on a cache line of its own.
struct Buffer {
    std::vector<unsigned char> bytes;
    unsigned char *data;
    explicit Buffer(uint32_t size) : bytes(size + 128) {
        data = bytes.data() + (64 - reinterpret_cast<uintptr_t>(bytes.data()) % 64);
    }
};

// Calls through volatile pointers, as a host calls resolved exports.
template <typename F> F opaque(F f) {
    volatile F v = f;
    return v;
}

// One line of the table. A target of 0 means the figure is for information;
// a negative target is a lower bound (the ratio must reach its magnitude).
struct Row {
    const char *what;
    std::string subject, baseline, baselineValue;
    bench::Figure figure; // its ratio, resolution, spread and quiet rounds
    double target;
    const char *note = "for information";
    // A pool's figure: other work only ever slows it down.
    bool pool = false;
    // Other work took the cores the pool needs.
    bool busy = false;
};

bool enough_quiet(const bench::Figure &f) {
    return f.quiet >= std::max<size_t>(10, size_t(quietShare * double(f.rounds)));
}

// Whether the ratio meets its target, as far as the clock can tell: a ratio
// within its resolution of the target is not told apart from it.
bool meets_target(const Row &row) {
    const bench::Figure &f = row.figure;
    return row.target > 0 ? f.ratio <= row.target * (1 + f.resolution)
                          : f.ratio >= -row.target * (1 - f.resolution);
}

// A pool that meets its target stands however busy the machine was, and
// one short of it is judged only if the others left it the cores it needs;
// a single-thread figure is judged only on enough quiet rounds, since a
// disturbance may move its ratio either way.
const char *verdict(const Row &row) {
    if (row.target == 0)
        return row.note;
    if (row.pool && meets_target(row))
        return "within target";
    if (row.pool && row.busy)
        return "too busy to judge";
    if (!enough_quiet(row.figure))
        return "too noisy to judge";
    if (meets_target(row))
        return "within target";
    return row.target > 0 ? "ABOVE TARGET" : "BELOW TARGET";
}

void print_header() {
    std::printf("%-11s %11s   %-10s %11s  %5s  %-8s %-19s %-12s %s\n", "figure", "subject", "baseline", "",
                "ratio", "target", "verdict", "all (spread)", "quiet");
}

void print(const Row &row) {
    char goal[16] = "-", all[24], quiet[24];
    if (row.target != 0)
        std::snprintf(goal, sizeof goal, "%s %.2f", row.target > 0 ? "<=" : ">=", row.target > 0 ? row.target : -row.target);
    const bench::Figure &f = row.figure;
    std::snprintf(all, sizeof all, "%.2f (%.0f%%)", f.all.median, 100 * f.all.spread);
    std::snprintf(quiet, sizeof quiet, "%zu/%zu", f.quiet, f.rounds);
    std::printf("%-11s %11s   %-10s %11s  %5.2f  %-8s %-19s %-12s %s\n", row.what,
                row.subject.c_str(), row.baseline.c_str(), row.baselineValue.c_str(), f.ratio, goal,
                verdict(row), all, quiet);
}

std::string ns_text(double ns) {
    char text[24];
    std::snprintf(text, sizeof text, "%.2f ns", ns);
    return text;
}

std::string rate_text(double perSecond) {
    char text[24];
    std::snprintf(text, sizeof text, "%.3g/s", perSecond);
    return text;
}

Row row(const char *what, const char *baseline, const bench::Figure &f, double target,
        const char *note = "for information") {
    return {what, ns_text(f.subject), baseline, ns_text(f.baseline), f, target, note};
}

// Nanoseconds per copy call of each of count threads, each copying into a
// buffer of its own, over one window. The threads are not pinned: on a
// machine busy elsewhere the scheduler finds the idle cores, which a fixed
// choice would not.
std::vector<double> ns_per_copy_call(QxSizedTableGetter getter, uint32_t tableSize, int count) {
    std::atomic<bool> go{false}, stop{false};
    std::atomic<int> ready{0};
    std::vector<long> calls(count, 0);
    std::vector<std::thread> pool;
    for (int t = 0; t < count; ++t)
        pool.emplace_back([&, t] {
            Buffer own(tableSize);
            uint32_t size;
            int32_t rows;
            long n = 0;
            ++ready;
            while (!go.load())
                ;
            while (!stop.load(std::memory_order_relaxed)) {
                size = tableSize;
                getter(own.data, &size, &rows);
                ++n;
            }
            calls[t] = n;
        });
    while (ready.load() < count)
        Sleep(0);
    const double start = bench::now_ns();
    go = true;
    Sleep(windowMs);
    stop = true;
    const double ns = bench::now_ns() - start;
    for (auto &thread : pool)
        thread.join();
    std::vector<double> perCall;
    for (long c : calls)
        perCall.push_back(ns / double(c));
    return perCall;
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: qxbench PATH-TO-MODULE.dll\n");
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
    const char *tableName = nullptr;
    QxSizedTableGetter largest = nullptr;
    uint32_t tableSize = 0;
    for (const Export &e : exportList) {
        if (std::strcmp(e.shape, "SIZED") != 0)
            continue;
        auto getter = reinterpret_cast<QxSizedTableGetter>(reinterpret_cast<void *>(GetProcAddress(module, e.name)));
        uint32_t n = 0;
        int32_t c = 0;
        if (getter && getter(nullptr, &n, &c) == 1 && n > tableSize) {
            tableName = e.name, largest = getter, tableSize = n;
        }
    }
    if (!largest) {
        std::fprintf(stderr, "qxbench: %s answers no size query\n", path.c_str());
        return 1;
    }
    auto getTable = opaque(largest);
    auto getPrinterTypeId = opaque(reinterpret_cast<QxScalarGetter>(
        reinterpret_cast<void *>(GetProcAddress(module, "GetPrinterTypeID"))));
    auto empty = opaque(&emptySizedTable);
    auto least = opaque(&leastSizeAnswer);
    auto emptyGetter = opaque(&emptyScalar);

    // Destination and source on cache lines of their own, one after the
    // other: a source a multiple of 4 KiB from its destination would stall
    // the plain copies.
    const uint32_t apart = (tableSize + 63) / 64 * 64;
    Buffer both(2 * apart);
    unsigned char *buffer = both.data, *source = both.data + apart;
    uint32_t size = tableSize;
    int32_t rows = 0;
    getTable(source, &size, &rows);

    // The single-thread figures run on the core the scheduler gave us, and
    // stay there, so no migration lands inside a round; the clock speed
    // settles before the first one.
    const DWORD core = GetCurrentProcessorNumber();
    const DWORD_PTR allCores = SetThreadAffinityMask(GetCurrentThread(), DWORD_PTR(1) << core);
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_HIGHEST);
    for (const double until = bench::now_ns() + 300e6; bench::now_ns() < until;)
        for (int i = 0; i < 1000; ++i)
            getTable(nullptr, &size, &rows);

    std::string model = path.substr(path.find_last_of("/\\:") + 1);
    model = model.substr(0, model.rfind('.'));
    std::printf("%s benchmark of %s, its largest table (%lu bytes).\n", model.c_str(), tableName,
                static_cast<unsigned long>(tableSize));
    std::printf(
        "%d rounds per single-thread figure on core %lu, %d windows of\n"
        "%lu ms for the threads. subject and baseline are medians over their quiet rounds (within\n"
        "%.0f%% of the fastest), ratio the median ratio within the rounds quiet for both, judged\n"
        "to the clock's resolution (a tick, %.0f ns, over a round of each); a single-thread\n"
        "verdict needs %.0f%% of the rounds quiet. \"all\" is the median ratio of every round,\n"
        "its spread the interquartile range over the median.\n\n",
        rounds, static_cast<unsigned long>(core), windows, static_cast<unsigned long>(windowMs),
        100 * bench::quietMargin, bench::tick_ns(), 100 * quietShare);
    print_header();
    const bench::OtherLoad singleLoad;
    const auto short_calls = [&](auto call) {
        return [&, call] { return bench::ns_per_call(callRound, call); };
    };

    // A size query must test its three pointers and store N and C: the
    // limit is a plain function that does only that, and the module's may
    // cost 1.2 times as much (as the copy's protocol may). Against an empty
    // call it also pays those tests and stores: for information.
    {
        const auto ns = bench::interleave(rounds, {short_calls([&] { getTable(nullptr, &size, &rows); }),
                                                   short_calls([&] { least(nullptr, &size, &rows); }),
                                                   short_calls([&] { empty(nullptr, &size, &rows); })});
        print(row("size query", "least size", bench::compare(ns[0], ns[1], callRound), 1.2));
        print(row("size query", "empty call", bench::compare(ns[0], ns[2], callRound), 0,
                  "cost of any call"));
    }

    // The copy call against plain copies of the same bytes, all interleaved.
    // It is held to the fastest copy every 32-bit x86 processor has, rep
    // movsb or rep movsd (target 1.2: the cost of the protocol around the
    // copy). SSE2 and AVX loops are faster where the processor has them,
    // but a copy that uses them must ask the processor first (CPUID), and
    // the module keeps no state and does nothing in DllMain, so it cannot
    // remember the answer: those lines, and memcpy's, are for information.
    {
        struct Copy {
            const char *name;
            bench::Candidate measure;
        };
        const auto copying = [&](const char *name, auto copy) {
            return Copy{name, [&, copy] {
                            return bench::ns_per_call(copyRound, [&] { copy(buffer, source, tableSize); });
                        }};
        };
        std::vector<Copy> copies = {
            {"copy call", [&] {
                 return bench::ns_per_call(copyRound, [&] {
                     size = tableSize;
                     getTable(buffer, &size, &rows);
                 });
             }},
            copying("memcpy", opaque(&std::memcpy)),
            copying("rep movsb", opaque(&copyRepMovsb)),
            copying("rep movsd", opaque(&copyRepMovsd)),
            copying("SSE2 loop", opaque(&copySse2)),
        };
        __builtin_cpu_init();
        if (__builtin_cpu_supports("avx"))
            copies.push_back(copying("AVX loop", opaque(&copyAvx)));
        std::vector<bench::Candidate> candidates;
        for (const Copy &c : copies)
            candidates.push_back(c.measure);
        const auto ns = bench::interleave(rounds, candidates);

        constexpr size_t memcpyAt = 1, repMovsbAt = 2, repMovsdAt = 3, sse2At = 4;
        const size_t everyHost = bench::compare(ns[repMovsdAt], ns[repMovsbAt], copyRound).ratio < 1
                                     ? repMovsdAt
                                     : repMovsbAt;
        print(row("copy call", copies[everyHost].name,
                  bench::compare(ns[0], ns[everyHost], copyRound), 1.2));
        for (size_t i = sse2At; i < ns.size(); ++i)
            print(row("copy call", copies[i].name, bench::compare(ns[0], ns[i], copyRound), 0,
                      "needs CPUID first"));
        print(row("copy call", "memcpy", bench::compare(ns[0], ns[memcpyAt], copyRound), 0,
                  "C library (msvcrt)"));
        std::printf("  %lu bytes, quiet rounds:", static_cast<unsigned long>(tableSize));
        for (size_t i = 1; i < ns.size(); ++i)
            std::printf("%s %s %.1f ns", i == 1 ? "" : ",", copies[i].name,
                        bench::summarise(bench::quiet_rounds(ns[i])).median);
        std::printf("\n  the copy is held to the fastest copy every 32-bit x86 processor has (%s here);\n"
                    "  SSE2 and AVX need the processor asked first, and the module keeps no state and\n"
                    "  does nothing in DllMain to remember the answer: those lines are information.\n",
                    copies[everyHost].name);
    }

    {
        const auto ns = bench::interleave(rounds, {short_calls([&] { getPrinterTypeId(); }),
                                                   short_calls([&] { emptyGetter(); })});
        print(row("scalar", "empty call", bench::compare(ns[0], ns[1], callRound), 1.5));
    }
    const double othersSingle = singleLoad.cores();

    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_NORMAL);
    SetThreadAffinityMask(GetCurrentThread(), allCores);

    // Throughput, 8 threads against 1, window by window; where the run may
    // use fewer cores, as many threads as it has, since threads that share
    // a core tell nothing of the module. The machine is seldom quiet on 8
    // cores at once, so the quiet figure is per thread: each thread of the
    // pool in its quiet windows against one thread alone in its own, and
    // the pool is that many of those. All windows give the pool's calls per
    // second against one thread's in the next window.
    const unsigned cores = std::max(1u, bench::usable_cores());
    const int poolSize = int(std::min<unsigned>(threads, cores));
    const bench::OtherLoad threadLoad;
    std::vector<double> eachOfPool, alone, poolRatio;
    for (int w = 0; w < windows; ++w) {
        const std::vector<double> pool = ns_per_copy_call(getTable, tableSize, poolSize);
        const double one = ns_per_copy_call(getTable, tableSize, 1)[0];
        double perSecond = 0;
        for (double ns : pool)
            perSecond += 1e9 / ns;
        eachOfPool.insert(eachOfPool.end(), pool.begin(), pool.end());
        alone.push_back(one);
        poolRatio.push_back(perSecond * one / 1e9);
    }
    const double othersThreads = threadLoad.cores();
    const std::vector<double> quietPool = bench::quiet_rounds(eachOfPool), quietAlone = bench::quiet_rounds(alone);
    const double pool = poolSize * 1e9 / bench::summarise(quietPool).median;
    const double single = 1e9 / bench::summarise(quietAlone).median;
    char poolName[16];
    std::snprintf(poolName, sizeof poolName, "%d threads", poolSize);
    bench::Figure threadFigure;
    threadFigure.ratio = pool / single;
    threadFigure.resolution = 2 * bench::tick_ns() / (windowMs * 1e6);
    threadFigure.all = bench::summarise(poolRatio);
    threadFigure.quiet = std::min(quietPool.size(), quietAlone.size());
    threadFigure.rounds = size_t(windows);
    Row scaling = {poolName,          rate_text(pool), "1 thread",
                   rate_text(single), threadFigure,    -0.9 * poolSize};
    scaling.pool = true;
    scaling.busy = othersThreads > double(cores) - double(poolSize);
    print(scaling);

    std::printf("\nother work meanwhile on the %u cores this run may use, as Wine sees it (no hypervisor\n"
                "steal): %.1f cores busy during the single-thread figures, %.1f during the threads\n",
                cores, othersSingle, othersThreads);
    FreeLibrary(module);
    return 0;
}
