/*
 * Reads one module and turns whatever happens into a LineResult. read_module builds a Reading,
 * copies its findings, derives the exit status from them and, when asked, prints the module's
 * document into a scratch file. A Fatal or standard exception on the way becomes a result with a
 * problem instead of leaving the function.
 */
#include "cli/line_entry.h"

#include "cli/reading.h"
#include "common/text.h"
#include "reports/report_json.h"

namespace qxdump {

namespace {

// A failure's message, without the path it begins with (the row names it),
// on one line.
std::string problem_text(const std::string &message, const std::string &shown) {
    std::string text = message;
    // With the path "a.dll", "a.dll: no exports" becomes "no exports"; a message that is nothing
    // but the path and ": " stays whole.
    if (text.size() > shown.size() + 2 && text.compare(0, shown.size(), shown) == 0 &&
        text.compare(shown.size(), 2, ": ") == 0)
        text.erase(0, shown.size() + 2);
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return shown_path(widen(text));
}

} // namespace

LineResult read_module(const LineModule &module, bool document, unsigned timeoutMs,
                       unsigned budgetMs) {
    LineResult r;
    auto failed = [&](const std::string &message, int code) {
        // Findings or a half-written document may already be in the result, so it starts afresh.
        r = LineResult{};
        r.exitCode = code;
        r.problem = problem_text(message, shown(module));
    };
    try {
        Reading reading(module.argument, module.shownAs, module.notRegular, timeoutMs, budgetMs,
                        document);
        for (const auto &finding : reading.in.findings)
            r.findings.push_back(finding.text);
        r.exitCode = r.findings.empty() ? 0 : exitProblems;
        if (document) {
            r.document = std::make_unique<ScratchFile>();
            inspection_json(reading.in, reading.resources).print(r.document->file());
        }
    } catch (const Fatal &failure) {
        failed(failure.what(), failure.exitCode);
    } catch (const std::exception &failure) {
        failed(failure.what(), exitUnusable);
    }
    return r;
}

} // namespace qxdump
