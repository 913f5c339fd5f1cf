// The command line: what to show of which module. Wrong use is refused
// with a message naming the fault (exit 2).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qxdump {

extern const char usage[];

struct Options {
    bool json = false;
    bool check = false;
    bool help = false;
    bool sourceFacts = false; // the importer's document (tools/qxsource)
    std::optional<std::string> status; // "all" or a decimal status code
    std::optional<std::wstring> exportFolder;
    // As given; more than one only with --check (a line, cli/line.h).
    std::vector<std::wstring> modules;
    // From the wrapper, which sees the Unix file: the module path as the
    // user wrote it (the wrapper hands over a plain name Windows can open),
    // and whether it named something other than a regular file or the
    // export folder lies on a read-only file system, and a file listing
    // what the export folder holds under the outputs' names.
    std::optional<std::wstring> shownAs, exportShownAs, exportEntries;
    bool notRegular = false;
    bool readOnlyExport = false;
    // From the wrapper, for a line: the file listing its modules with what
    // the wrapper saw of each (cli/line_list.h), in place of `modules`, and
    // the cores the command may use (nproc: the affinity mask).
    std::optional<std::wstring> lineList;
    unsigned cores = 0;
    // --check of many modules: the line check.
    bool line() const { return check && (lineList || modules.size() > 1); }
    unsigned timeoutMs = 5000; // per call into the module
    unsigned budgetMs = 120000; // for the run's calls in all
};

Options parse_options(int argc, wchar_t **argv);

// A --status value: a decimal status code (hex is refused: status codes
// are written in decimal everywhere in the family).
bool parse_status_code(const std::string &text, int32_t &code);

} // namespace qxdump
