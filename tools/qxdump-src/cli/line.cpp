/*
 * Checks a list of modules several at a time and prints one report, as text or as JSON, in the
 * order of the list. Worker threads each read through their own LineReader into results[i]; the
 * calling thread alone prints a result and then clears it. A report is opened by its constructor,
 * fed by add() for each module and closed by end(). The highest exit code among the modules is
 * returned.
 */
#include "cli/line.h"

#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cli/in_order.h"
#include "cli/line_list.h"
#include "cli/line_reader.h"
#include "cli/scratch_file.h"
#include "common/text.h"
#include "formats/json.h"
#include "reports/output.h"

namespace qxdump {

namespace {

constexpr const char *lineSchema = "qxdump-line/1";
// The path column of the rows is as wide as the longest path, up to this;
// a longer path pushes its own row only.
constexpr size_t widestPathColumn = 64;

// The cores this process may run on (its affinity mask).
unsigned affinity_cores() {
    DWORD_PTR process = 0, system = 0;
    if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system) || !process)
        return 1;
    unsigned cores = 0;
    // Each round clears the lowest set bit, so a mask of binary 1011 takes three rounds and counts
    // 3.
    for (; process; process &= process - 1)
        ++cores;
    return cores;
}

std::string verdict(const LineResult &r) {
    return r.exitCode == 0 ? "passed" : r.exitCode == exitProblems ? "failed" : "no verdict";
}

std::string counted(size_t n, const char *what) {
    return decimal(static_cast<int64_t>(n)) + " " + what + (n == 1 ? "" : "s");
}

// The text report: rows as the modules are handed over, the findings kept
// in a file until the rows are out.
class TextReport {
public:
    // Widths of 20, 30 and 90 give a column of 64: the widest path counts, but only up to the cap.
    explicit TextReport(const std::vector<std::string> &shown) {
        for (const auto &path : shown)
            if (size_t width = display_width(path); width > pathColumn_)
                pathColumn_ = std::min(width, widestPathColumn);
    }
    void add(const std::string &shown, const LineResult &r) {
        std::string row = shown;
        // The comparison guards an unsigned subtraction, which would wrap for a path wider than
        // the column. Padding goes by display width, as bytes and columns can differ.
        row.append(pathColumn_ > display_width(shown) ? pathColumn_ - display_width(shown) : 0, ' ');
        std::string word = verdict(r);
        // Ten is the length of "no verdict", the longest of the three words, so nothing is cut.
        word.resize(10, ' ');
        row += "  " + word + "  ";
        row += r.exitCode > exitProblems ? r.problem : counted(r.findings.size(), "finding");
        out(row + "\n");
        for (const auto &finding : r.findings) {
            const std::string line = shown + ": " + finding + "\n";
            std::fwrite(line.data(), 1, line.size(), findings_.file());
        }
        ++counts_[r.exitCode == 0 ? 0 : r.exitCode == exitProblems ? 1 : 2];
    }
    void end(size_t modules) {
        // Whatever stdout still buffers goes out first, so the findings follow the rows even if
        // copy_to() writes past that buffer.
        std::fflush(stdout);
        findings_.copy_to(stdout);
        out(counted(modules, "module") + ": " + decimal(counts_[0]) + " passed, " +
            decimal(counts_[1]) + " failed, " + decimal(counts_[2]) + " no verdict\n");
    }

private:
    size_t pathColumn_ = 0;
    ScratchFile findings_;
    int64_t counts_[3] = {};
};

// Trailing newlines are dropped so that the value can stand in the middle of a line written by
// hand.
std::string json_text(const json::Value &value) {
    std::string text = value.dump();
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

// The line's document, written as the modules are handed over: each
// module's document set in as it was printed, indented to its place.
class JsonReport {
public:
    // Leaves the object and its array open; the output is complete JSON only after end().
    JsonReport() { out("{\n  \"schema\": " + json_text(lineSchema) + ",\n  \"modules\": ["); }
    void add(const std::string &shown, LineResult &r) {
        out(std::string(first_ ? "\n" : ",\n") + "    {\n      \"module\": " + json_text(shown) +
            ",\n      \"exitStatus\": " + decimal(r.exitCode) + ",\n      \"problem\": " +
            (r.problem.empty() ? std::string("null") : json_text(r.problem)) +
            ",\n      \"document\": ");
        if (r.document) {
            std::fflush(stdout);
            r.document->copy_to(stdout, "      ");
            // No newline is written before this brace, unlike in the null branch: the layout
            // relies on the copied document ending its last line.
            out("    }");
        } else {
            out("null\n    }");
        }
        first_ = false;
    }
    // With no modules the array closes on the line it opened, as "[]".
    void end(int worst) {
        out(std::string(first_ ? "" : "\n  ") + "],\n  \"exitStatus\": " + decimal(worst) +
            "\n}\n");
    }

private:
    bool first_ = true;
};

} // namespace

int run_line(const Options &options) {
    const std::vector<LineModule> modules = line_modules(options);
    std::vector<std::string> shownPaths;
    for (const auto &m : modules)
        shownPaths.push_back(shown(m));
    const unsigned cores = options.cores ? options.cores : affinity_cores();
    // With 8 cores and 3 modules this is at most 3; an empty list gives 0, so no readers and no
    // threads are made.
    const unsigned atOnce = static_cast<unsigned>(std::min<size_t>({cores, mostAtOnce, modules.size()}));
    progress("qxdump: checking " + counted(modules.size(), "module") + ", " + decimal(atOnce) +
             " at a time\n");

    std::unique_ptr<TextReport> text;
    std::unique_ptr<JsonReport> document;
    if (options.json)
        document = std::make_unique<JsonReport>();
    else
        text = std::make_unique<TextReport>(shownPaths);
    // One reader per thread number. run_in_order() gives each thread a number of its own below
    // atOnce, so no two jobs use a reader at the same time.
    std::vector<std::unique_ptr<LineReader>> readers;
    for (unsigned t = 0; t < atOnce; ++t)
        readers.push_back(
            std::make_unique<LineReader>(options.json, options.timeoutMs, options.budgetMs));
    // Sized in full beforehand, so jobs write to separate elements that never move. Element i is
    // read only once its job is marked done.
    std::vector<LineResult> results(modules.size());
    int worst = 0;
    run_in_order(
        modules.size(), atOnce, 4 * size_t(atOnce),
        [&](size_t i, unsigned thread) { results[i] = readers[thread]->read(modules[i]); },
        [&](size_t i) {
            LineResult &r = results[i];
            worst = std::max(worst, r.exitCode);
            if (document)
                document->add(shownPaths[i], r);
            else
                text->add(shownPaths[i], r);
            // Frees what the module held once it is printed, so only results inside the window, 16
            // for 4 threads, take up memory.
            r = LineResult{};
            const size_t n = modules.size();
            // Reports when a further tenth is complete, for 20 modules or more. Of 25, the first
            // report comes at i = 2: 30 / 25 is 1 while 20 / 25 is 0, giving "3 of 25".
            if (n >= 20 && (i + 1) * 10 / n != i * 10 / n)
                progress("qxdump: " + decimal(static_cast<int64_t>(i + 1)) + " of " +
                         counted(n, "module") + " checked\n");
        });
    // The threads have ended by the time run_in_order() returns, so no job still uses a reader.
    readers.clear();
    if (document)
        document->end(worst);
    else
        text->end(modules.size());
    return worst;
}

} // namespace qxdump
