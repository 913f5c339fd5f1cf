#include "options.h"

#include <cstdint>
#include <cstdlib>

#include "module.h"
#include "text.h"

namespace qxdump {

const char usage[] =
    "usage: qxdump [--json] MODULE             every export, table and resource\n"
    "       qxdump [--json] --status N|all MODULE  the status road of one or every status\n"
    "       qxdump --check MODULE              cross-references and findings\n"
    "       qxdump --export DIR MODULE         bitmaps, icon images and the banner as PNG\n"
    "       --timeout SECONDS                  time each call into the module may take\n"
    "                                          (default 5)\n"
    "\n"
    "MODULE is a 32-bit DLL of the QX_TBL07 family; it is loaded and called in a worker\n"
    "process, so a module that crashes or hangs is reported, not obeyed. N is a decimal\n"
    "status code. Exit status: 0 no findings, 1 findings (each named), 2 the module is\n"
    "unusable (missing, not a DLL, 64-bit, refused by the loader, DllMain fails), the\n"
    "command line is wrong or DIR cannot be written. --json prints one document of\n"
    "schema \"qxdump/1\" (\"qxdump-status/1\" with --status), described in tools/README.md.\n";

// Writes code only on success. The limit of 10 digits keeps strtoll far from overflow, and the
// range test does the rest: "2147483648" has ten digits but is refused, while "-2147483648"
// passes. Leading zeros count as digits.
bool parse_status_code(const std::string &text, int32_t &code) {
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

// Marked noreturn because callers go on as if the condition were settled, such as reading argv
// after the bounds check.
[[noreturn]] void refuse(const std::string &message) {
    throw Fatal(message + "\n" + usage, exitUnusable);
}

bool parse_seconds(const std::string &text, unsigned &ms) {
    char *end = nullptr;
    double seconds = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !(seconds > 0) || seconds > 3600)
        return false;
    ms = static_cast<unsigned>(seconds * 1000 + 0.5);
    return ms > 0;
}

} // namespace

Options parse_options(int argc, wchar_t **argv) {
    Options options;
    bool timeoutGiven = false;
    for (int i = 1; i < argc; ++i) {
        std::wstring arg = argv[i];
        const std::string shown = utf8(arg);
        auto once = [&](bool given) {
            if (given)
                refuse(shown + " given twice");
        };
        auto value = [&](const char *needs) {
            if (i + 1 >= argc)
                refuse(shown + " needs " + needs);
            return std::wstring(argv[++i]);
        };
        if (arg == L"--help" || arg == L"-h") {
            options.help = true;
        } else if (arg == L"--json") {
            once(options.json);
            options.json = true;
        } else if (arg == L"--check") {
            once(options.check);
            options.check = true;
        } else if (arg == L"--status") {
            once(options.status.has_value());
            std::string which = utf8(value("a status code or \"all\""));
            int32_t code = 0;
            if (which != "all" && !parse_status_code(which, code)) {
                // "--status MODULE": the number was forgotten.
                if (i + 1 == argc && !options.module)
                    refuse("--status needs a status code or \"all\" before the module");
                refuse("--status takes a decimal status code or \"all\", not \"" + which + "\"");
            }
            options.status = which;
        } else if (arg == L"--export") {
            once(options.exportFolder.has_value());
            options.exportFolder = value("a folder");
        } else if (arg == L"--timeout") {
            once(timeoutGiven);
            timeoutGiven = true;
            std::string seconds = utf8(value("a number of seconds"));
            if (!parse_seconds(seconds, options.timeoutMs))
                refuse("--timeout takes seconds above 0 and at most 3600, not \"" + seconds + "\"");
        } else if (arg.size() > 1 && arg[0] == L'-') {
            refuse("unknown option " + shown);
        } else if (options.module) {
            refuse("one module at a time");
        } else {
            options.module = arg;
        }
    }
    if (options.help)
        return options;
    if (!options.module)
        refuse("no module named");
    int modes = options.check + options.status.has_value() + options.exportFolder.has_value();
    if (modes > 1)
        refuse("--check, --status and --export go one at a time");
    if (options.json && (options.check || options.exportFolder))
        refuse("--json goes with the dump or --status");
    return options;
}

} // namespace qxdump
