// qxdump: shows what a host sees of a model data module of the
// family, reading it only through the loader, its exports and the resource
// API, as a host does, in a worker process of its own.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>

#include "checks/inspection.h"
#include "cli/line.h"
#include "cli/line_reader.h"
#include "cli/options.h"
#include "cli/reading.h"
#include "common/beside.h"
#include "common/text.h"
#include "reports/export.h"
#include "reports/output.h"
#include "reports/report_json.h"
#include "reports/report_text.h"
#include "reports/road_json.h"
#include "reports/road_text.h"
#include "reports/source_facts.h"
#include "worker/worker.h"

namespace {

using namespace qxdump;

// --status: the road of one status or of all; 1 when one has no road.
int run_status(const Inspection &in, const Resources &resources, const std::string &which,
               bool asJson) {
    Roads roads(in, resources);
    if (!roads.problem().empty())
        throw Fatal(roads.problem(), exitProblems);
    std::vector<StatusRoad> chosen;
    const bool all = which == "all";
    int32_t code = 0;
    if (all) {
        for (int32_t yielded : roads.yielded())
            chosen.push_back(roads.follow(yielded));
    } else {
        parse_status_code(which, code);
        chosen.push_back(roads.follow(code));
    }
    if (asJson)
        out(roads_json(in, roads, chosen, all).dump());
    else
        out(all ? roads_summary_text(roads) : road_text(in, chosen.front()));
    if (!all && chosen.front().codeRows.empty() && chosen.front().infoRows.empty()) {
        err("qxdump: status " + decimal(code) +
            ": no status code row yields it and no status information row keys it\n");
        return exitProblems;
    }
    return 0;
}

int run(const Options &options) {
    if (options.line())
        return run_line(options);
    // Only the qxdump/1 document shows the sections' hashes.
    const bool document = (options.json && !options.status) || options.sourceFacts;
    Reading reading(options.modules.front(), options.shownAs.value_or(L""), options.notRegular,
                    options.timeoutMs, options.budgetMs, document);
    Module &module = reading.module;
    const Resources &resources = reading.resources;
    const Inspection &in = reading.in;
    const bool found = !in.findings.empty();

    if (options.check) {
        for (const auto &finding : in.findings)
            err("qxdump: check failed: " + finding.text + "\n");
        if (found) {
            err("qxdump: " + in.path + ": " + decimal(static_cast<int64_t>(in.findings.size())) +
                " problem" + (in.findings.size() > 1 ? "s" : "") + "\n");
            return exitProblems;
        }
        out("check passed: " + in.path + "\n");
        for (const auto &line : in.check.passed)
            out("  " + line + "\n");
        return 0;
    }
    // After the mode's own lines, so that they come in the same order on a
    // terminal (where progress lines show at once) as in a pipe.
    auto tell = [&] {
        for (const auto &finding : in.findings)
            err("qxdump: finding: " + finding.text + "\n");
    };
    int code = 0;
    try {
        if (options.status)
            code = run_status(in, resources, *options.status, options.json);
        else if (options.exportFolder) {
            // The pictures and the document of one inspection, for the page
            // and the diff: the document is built beside the export (both
            // only read the inspection) and printed once the pictures are
            // written.
            std::optional<json::Value> document;
            Beside building([&] {
                if (options.json)
                    document = inspection_json(in, resources);
            });
            code = export_pictures(in, resources, *options.exportFolder,
                                   options.exportShownAs.value_or(L""), options.readOnlyExport,
                                   options.exportEntries.value_or(L""));
            building.wait();
            if (document)
                document->print(stdout);
        }
        else if (options.sourceFacts)
            print_source_facts(in, resources, module);
        else if (options.json)
            inspection_json(in, resources).print(stdout);
        else
            print_text(in, resources);
    } catch (const Fatal &) {
        tell();
        throw;
    }
    tell();
    return found ? exitProblems : code;
}

} // namespace

int wmain(int argc, wchar_t **argv) {
    if (argc == 3 && std::wstring(argv[1]) == protocol::workerOption)
        return worker_main(user_path(argv[2]).windows);
    if (argc == 3 && std::wstring(argv[1]) == protocol::workerHostOption)
        return worker_host(user_path(argv[2]).windows, argv[2]);
    if (argc > 1 && std::wstring(argv[1]) == lineReaderOption)
        return line_reader_main(argc, argv);
    // Bytes out as they are: no CR before LF, UTF-8 on a console too.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    SetConsoleOutputCP(CP_UTF8);
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    int code = exitUnusable;
    try {
        Options options = parse_options(argc, argv);
        if (options.help) {
            out(usage);
            code = 0;
        } else {
            code = run(options);
        }
        std::fflush(stdout);
    } catch (const Fatal &fatal) {
        std::fflush(stdout);
        std::string message = fatal.what();
        if (message.empty() || message.back() != '\n')
            message += '\n';
        err("qxdump: " + message);
        code = fatal.exitCode;
    } catch (const std::exception &failure) {
        std::fflush(stdout);
        err("qxdump: " + std::string(failure.what()) + "\n");
    }
    // The wrapper tells a run that ended with a result from one Wine could
    // not start by this file.
    wchar_t status[4096];
    DWORD length = GetEnvironmentVariableW(L"QXDUMP_STATUS", status, 4096);
    if (length && length < 4096) {
        UserPath path = user_path(std::wstring(status, length));
        HANDLE file = CreateFileW(path.windows.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0,
                                  nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            std::string text = decimal(code) + "\n";
            DWORD written = 0;
            WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
            CloseHandle(file);
        }
    }
    return code;
}
