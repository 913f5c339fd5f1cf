/*
 * Turns the command line into Options and refuses, by throwing Fatal with the usage text, what
 * cannot be run. parse_options first walks the arguments once, checking each option's own value,
 * and then checks how the options go together. Those later checks wait for the end of the walk
 * because options and modules may come in any order.
 */
#include "cli/options.h"

#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/failure.h"
#include "common/text.h"

namespace qxdump {

const char usage[] =
    "usage: qxdump.exe [--json] [--status N|all | --check | --export DIR]\n"
    "                  [--timeout SECONDS] [--budget SECONDS] [--] MODULE\n"
    "       qxdump.exe --check [--json] [--timeout SECONDS] [--budget SECONDS] [--] MODULE...\n"
    "qxdump.exe is the inspector tools/qxdump runs under Wine (--html, --diff and\n"
    "--source are the wrapper's own). Every mode, its options and its exit codes:\n"
    "tools/qxdump --help; details in tools/README.md.\n";

bool parse_status_code(const std::string &text, int32_t &code) {
    // The sign is left out of the digit count. Ten digits are enough for any int32_t and far too
    // few to overflow strtoll, so 4294967295 gets through here and is turned down by the range
    // check below. `code` is written only on success.
    size_t start = !text.empty() && text[0] == '-' ? 1 : 0;
    if (text.size() == start || text.size() - start > 10)
        return false;
    for (size_t i = start; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (value < INT32_MIN || value > INT32_MAX)
        return false;
    code = static_cast<int32_t>(value);
    return true;
}

namespace {

[[noreturn]] void refuse(const std::string &message) {
    throw Fatal(message + "\n" + usage, exitUnusable);
}

// Decimal seconds, digits with at most one point (no sign, exponent, hex or
// blanks: a status code is refused in those forms too), whole milliseconds.
bool parse_seconds(const std::string &text, unsigned &ms) {
    size_t digits = 0, points = 0;
    for (char c : text) {
        if (c >= '0' && c <= '9')
            ++digits;
        else if (c == '.')
            ++points;
        else
            return false;
    }
    // A lone "." has no digits and is refused.
    if (digits == 0 || points > 1 || digits > 12)
        return false;
    double seconds = std::strtod(text.c_str(), nullptr);
    if (seconds < 0.001 || seconds > 3600)
        return false;
    // Adding 0.5 rounds to the nearest millisecond: 0.0016 gives 1.6 + 0.5 = 2.1, so 2. The range
    // above keeps the result from 1 to 3600000, never zero.
    ms = static_cast<unsigned>(seconds * 1000 + 0.5);
    return true;
}

} // namespace

Options parse_options(int argc, wchar_t **argv) {
    Options options;
    bool timeoutGiven = false, budgetGiven = false, optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        std::wstring arg = argv[i];
        // Only the first "--" ends the options; a second one is taken as a module's path.
        if (arg == L"--" && !optionsEnded) {
            optionsEnded = true;
            continue;
        }
        const std::string shown = shown_path(arg);
        // For options that may come only once: `given` is whether an earlier argument has set it
        // already.
        auto once = [&](bool given) {
            if (given)
                refuse(shown + " given twice");
        };
        // Takes the next argument whatever it looks like, so "--export --json" names a folder
        // "--json". It moves `i` on, so the loop does not see the value again.
        auto value = [&](const char *needs) {
            if (i + 1 >= argc)
                refuse(shown + " needs " + needs);
            return std::wstring(argv[++i]);
        };
        // A lone "-" and an empty argument also land here; the empty one is refused after the
        // loop.
        if (optionsEnded || arg.size() <= 1 || arg[0] != L'-') {
            options.modules.push_back(arg);
        } else if (arg == L"--help" || arg == L"-h") {
            // The walk goes on after this, so a bad option later on the line is still refused.
            options.help = true;
        } else if (arg == L"--json") {
            once(options.json);
            options.json = true;
        } else if (arg == L"--source-facts") {
            once(options.sourceFacts);
            options.sourceFacts = true;
        } else if (arg == L"--check") {
            once(options.check);
            options.check = true;
        } else if (arg == L"--status") {
            once(options.status.has_value());
            std::string which = utf8(value("a status code or \"all\""));
            int32_t code = 0;
            if (which != "all" && !parse_status_code(which, code)) {
                // "--status MODULE": the number was forgotten.
                if (i + 1 == argc && options.modules.empty())
                    refuse("--status needs a status code or \"all\" before the module");
                refuse("--status takes a decimal status code or \"all\", not \"" +
                       shown_path(widen(which)) + "\"");
            }
            options.status = which;
        } else if (arg == L"--export") {
            once(options.exportFolder.has_value());
            options.exportFolder = value("a folder");
            if (options.exportFolder->empty())
                refuse("--export needs a folder, not an empty folder name");
        } else if (arg == L"--timeout") {
            once(timeoutGiven);
            // timeoutMs is a plain number and cannot show whether it was given, hence the separate
            // flag.
            timeoutGiven = true;
            std::string seconds = utf8(value("a number of seconds"));
            if (!parse_seconds(seconds, options.timeoutMs))
                refuse("--timeout takes seconds in decimal, from 0.001 to 3600, not \"" +
                       shown_path(widen(seconds)) + "\"");
        } else if (arg == L"--budget") {
            once(budgetGiven);
            budgetGiven = true;
            std::string seconds = utf8(value("a number of seconds"));
            if (!parse_seconds(seconds, options.budgetMs))
                refuse("--budget takes seconds in decimal, from 0.001 to 3600, not \"" +
                       shown_path(widen(seconds)) + "\"");
        } else if (arg == L"--shown-as") {
            // From here to --cores a repeated option is not refused: the last value stands.
            options.shownAs = value("the module path as given");
        } else if (arg == L"--export-shown-as") {
            options.exportShownAs = value("the export folder as given");
        } else if (arg == L"--export-entries") {
            options.exportEntries = value("the list of the export folder's entries");
        } else if (arg == L"--not-regular") {
            options.notRegular = true;
        } else if (arg == L"--read-only-export") {
            options.readOnlyExport = true;
        } else if (arg == L"--line-list") {
            options.lineList = value("the list of the line's modules");
        } else if (arg == L"--cores") {
            const std::string cores = utf8(value("a number of cores"));
            // At most six digits keep stoul from throwing. Zero stands for anything unusable, so
            // "0" and "abc" are refused alike.
            const bool digits = !cores.empty() && cores.size() <= 6 &&
                                cores.find_first_not_of("0123456789") == std::string::npos;
            options.cores = digits ? static_cast<unsigned>(std::stoul(cores)) : 0;
            if (!options.cores)
                refuse("--cores takes a number of cores, not \"" + shown_path(widen(cores)) + "\"");
        } else {
            refuse("unknown option " + shown);
        }
    }
    // Returns before the checks below, so --help needs no module.
    if (options.help)
        return options;
    if (options.lineList) {
        // The list alone names the modules, so none may stand on the command line beside it.
        if (!options.modules.empty() || !options.check)
            refuse("--line-list is tools/qxdump's own, for --check of many modules");
    } else {
        if (options.modules.empty())
            refuse("no module named");
        if (options.modules.size() > 1 && !options.check)
            refuse("one module at a time (only --check takes many)");
        for (const auto &module : options.modules)
            if (module.empty())
                refuse("an empty module path");
    }
    // Each condition adds 0 or 1, so "--check --status 5" makes 2 and is refused. A sum of 0 is
    // allowed: that is the plain dump.
    int modes = options.check + options.status.has_value() + options.exportFolder.has_value() +
                options.sourceFacts;
    if (modes > 1)
        refuse("--check, --status, --export and --source-facts go one at a time");
    // One module's document is --json MODULE's; --check --json is a line's.
    if (options.json && ((options.check && !options.line()) || options.sourceFacts))
        refuse("--json goes with the dump, --status or --export");
    return options;
}

} // namespace qxdump
