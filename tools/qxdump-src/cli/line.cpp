#include "cli/line.h"

#include <windows.h>

#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "cli/in_order.h"
#include "cli/line_list.h"
#include "cli/reading.h"
#include "cli/scratch_file.h"
#include "common/text.h"
#include "formats/json.h"
#include "reports/output.h"
#include "reports/report_json.h"

namespace qxdump {

namespace {

constexpr const char *lineSchema = "qxdump-line/1";
// The path column of the rows is as wide as the longest path, up to this;
// a longer path pushes its own row only.
constexpr size_t widestPathColumn = 64;

struct LineResult {
    int exitCode = exitUnusable;
    std::vector<std::string> findings;
    std::string problem; // no verdict: why
    std::unique_ptr<ScratchFile> document; // --json: the module's qxdump/1 document
};

// The cores this process may run on (its affinity mask).
unsigned affinity_cores() {
    DWORD_PTR process = 0, system = 0;
    if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system) || !process)
        return 1;
    unsigned cores = 0;
    for (; process; process &= process - 1)
        ++cores;
    return cores;
}

// A failure's message, without the path it begins with (the row names it),
// on one line.
std::string problem_text(const std::string &message, const std::string &shown) {
    std::string text = message;
    if (text.size() > shown.size() + 2 && text.compare(0, shown.size(), shown) == 0 &&
        text.compare(shown.size(), 2, ": ") == 0)
        text.erase(0, shown.size() + 2);
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return shown_path(widen(text));
}

// One module of the line read and checked, into `r`; false when it ran short
// of memory that the line's other modules may have held (and is not `alone`).
bool read_module(const LineModule &m, const std::string &shown, const Options &options,
                 bool alone, LineResult &r) {
    r = LineResult{};
    auto failed = [&](const std::string &message, int code) {
        r = LineResult{};
        r.exitCode = code;
        r.problem = problem_text(message, shown);
    };
    try {
        Reading reading(m.argument, m.shownAs, m.notRegular, options.timeoutMs, options.budgetMs,
                        options.json);
        r.findings = reading.in.findings;
        r.exitCode = r.findings.empty() ? 0 : exitProblems;
        if (options.json) {
            r.document = std::make_unique<ScratchFile>();
            inspection_json(reading.in, reading.resources).print(r.document->file());
        }
    } catch (const ShortOfMemory &failure) {
        if (!alone)
            return false;
        failed(failure.what(), failure.exitCode);
    } catch (const std::bad_alloc &failure) {
        if (!alone)
            return false;
        failed(failure.what(), exitUnusable);
    } catch (const Fatal &failure) {
        failed(failure.what(), failure.exitCode);
    } catch (const std::exception &failure) {
        failed(failure.what(), exitUnusable);
    }
    return true;
}

std::string verdict(const LineResult &r) {
    return r.exitCode == 0 ? "passed" : r.exitCode == exitProblems ? "failed" : "no verdict";
}

size_t columns(const std::string &utf8Text) {
    size_t n = 0;
    for (unsigned char c : utf8Text)
        n += (c & 0xC0) != 0x80;
    return n;
}

std::string counted(size_t n, const char *what) {
    return decimal(static_cast<int64_t>(n)) + " " + what + (n == 1 ? "" : "s");
}

// The text report: rows as the modules are handed over, the findings kept
// in a file until the rows are out.
class TextReport {
public:
    explicit TextReport(const std::vector<std::string> &shown) {
        for (const auto &path : shown)
            if (size_t width = columns(path); width > pathColumn_)
                pathColumn_ = std::min(width, widestPathColumn);
    }
    void add(const std::string &shown, const LineResult &r) {
        std::string row = shown;
        row.append(pathColumn_ > columns(shown) ? pathColumn_ - columns(shown) : 0, ' ');
        std::string word = verdict(r);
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
    JsonReport() { out("{\n  \"schema\": " + json_text(lineSchema) + ",\n  \"modules\": ["); }
    void add(const std::string &shown, LineResult &r) {
        out(std::string(first_ ? "\n" : ",\n") + "    {\n      \"module\": " + json_text(shown) +
            ",\n      \"exitStatus\": " + decimal(r.exitCode) + ",\n      \"problem\": " +
            (r.problem.empty() ? std::string("null") : json_text(r.problem)) +
            ",\n      \"document\": ");
        if (r.document) {
            std::fflush(stdout);
            r.document->copy_to(stdout, "      ");
            out("    }");
        } else {
            out("null\n    }");
        }
        first_ = false;
    }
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
    std::vector<std::string> shown;
    for (const auto &m : modules)
        shown.push_back(shown_path(m.shownAs.empty() ? m.argument : m.shownAs));
    const unsigned cores = options.cores ? options.cores : affinity_cores();
    const unsigned atOnce = std::min<size_t>({cores, mostAtOnce, modules.size()});
    progress("qxdump: checking " + counted(modules.size(), "module") + ", " + decimal(atOnce) +
             " at a time\n");

    std::unique_ptr<TextReport> text;
    std::unique_ptr<JsonReport> document;
    if (options.json)
        document = std::make_unique<JsonReport>();
    else
        text = std::make_unique<TextReport>(shown);
    std::vector<LineResult> results(modules.size());
    int worst = 0;
    run_in_order(
        modules.size(), atOnce, 4 * size_t(atOnce),
        [&](size_t i, bool alone) {
            return read_module(modules[i], shown[i], options, alone, results[i]);
        },
        [&](size_t i) {
            LineResult &r = results[i];
            worst = std::max(worst, r.exitCode);
            if (document)
                document->add(shown[i], r);
            else
                text->add(shown[i], r);
            r = LineResult{};
            const size_t n = modules.size();
            if (n >= 20 && (i + 1) * 10 / n != i * 10 / n)
                progress("qxdump: " + decimal(static_cast<int64_t>(i + 1)) + " of " +
                         counted(n, "module") + " checked\n");
        });
    if (document)
        document->end(worst);
    else
        text->end(modules.size());
    return worst;
}

} // namespace qxdump
