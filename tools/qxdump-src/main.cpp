// qxdump: shows what a host sees of a model data module of the QX_TBL07
// family, reading it only through the loader, its exports and the resource
// API, as a host does.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "check.h"
#include "export.h"
#include "inspection.h"
#include "report_json.h"
#include "report_text.h"
#include "road.h"
#include "text.h"

namespace {

using namespace qxdump;

const char usage[] =
    "usage: qxdump [--json] MODULE             every export, table and resource\n"
    "       qxdump [--json] --status N|all MODULE  the status road of one or every status\n"
    "       qxdump --check MODULE              cross-references; exit 1 names what is broken\n"
    "       qxdump --export DIR MODULE         bitmaps, icon images and the banner as PNG\n"
    "\n"
    "MODULE is a 32-bit DLL of the QX_TBL07 family. Exit status: 0 fine, 1 a check or\n"
    "lookup failed, 2 the module is unusable (missing, not a DLL, 64-bit, exports\n"
    "lacking) or the command line is wrong. --json prints one document of schema\n"
    "\"qxdump/1\", described in tools/README.md.\n";

struct Options {
    bool json = false;
    bool check = false;
    std::optional<std::string> status;
    std::optional<std::wstring> exportFolder;
    std::optional<std::wstring> module;
};

Options parse(int argc, wchar_t **argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::wstring arg = argv[i];
        auto value = [&](const char *option) {
            if (i + 1 >= argc)
                throw Fatal(std::string(option) + " needs a value\n" + usage, exitUnusable);
            return std::wstring(argv[++i]);
        };
        if (arg == L"--help" || arg == L"-h") {
            out(usage);
            std::exit(0);
        } else if (arg == L"--json") {
            options.json = true;
        } else if (arg == L"--check") {
            options.check = true;
        } else if (arg == L"--status") {
            options.status = utf8(value("--status"));
        } else if (arg == L"--export") {
            options.exportFolder = value("--export");
        } else if (arg.size() > 1 && arg[0] == L'-') {
            throw Fatal("unknown option " + utf8(arg) + "\n" + usage, exitUnusable);
        } else if (options.module) {
            throw Fatal("one module at a time\n" + std::string(usage), exitUnusable);
        } else {
            options.module = arg;
        }
    }
    if (!options.module)
        throw Fatal(std::string("no module named\n") + usage, exitUnusable);
    int modes = options.check + options.status.has_value() + options.exportFolder.has_value();
    if (modes > 1)
        throw Fatal("--check, --status and --export go one at a time\n" + std::string(usage),
                    exitUnusable);
    if (options.json && (options.check || options.exportFolder))
        throw Fatal("--json goes with the dump or --status\n" + std::string(usage), exitUnusable);
    return options;
}

int run(const Options &options) {
    Module module(*options.module);
    Resources resources(module.handle());
    Inspection inspection = inspect(module, resources);

    if (options.check) {
        CheckResult result = check_module(inspection, resources);
        for (const auto &problem : result.problems)
            err("qxdump: check failed: " + problem + "\n");
        if (!result.problems.empty()) {
            err("qxdump: " + utf8(inspection.path) + ": " +
                decimal(static_cast<int64_t>(result.problems.size())) + " problem" +
                (result.problems.size() > 1 ? "s" : "") + "\n");
            return exitProblems;
        }
        out("check passed: " + utf8(inspection.path) + "\n");
        for (const auto &line : result.passed)
            out("  " + line + "\n");
        return 0;
    }
    if (options.status)
        return print_status(inspection, resources, *options.status, options.json);
    if (options.exportFolder)
        return export_pictures(inspection, resources, *options.exportFolder);
    out(options.json ? inspection_json(inspection).dump() : print_text(inspection));
    return 0;
}

} // namespace

int wmain(int argc, wchar_t **argv) {
    // Bytes out as they are: no CR before LF, UTF-8 on a console too.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    SetConsoleOutputCP(CP_UTF8);
    // A missing DLL of the module's must be reported, not shown in a box.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    try {
        int code = run(parse(argc, argv));
        std::fflush(stdout);
        return code;
    } catch (const Fatal &fatal) {
        std::fflush(stdout);
        std::string message = fatal.what();
        if (message.empty() || message.back() != '\n')
            message += '\n';
        err("qxdump: " + message);
        return fatal.exitCode;
    } catch (const std::exception &failure) {
        std::fflush(stdout);
        err("qxdump: " + std::string(failure.what()) + "\n");
        return exitUnusable;
    }
}
