// One module of a line, read and checked: the verdict and what the line's
// report shows of it. Made in a reader process (cli/line_reader.h).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cli/line_list.h"
#include "cli/scratch_file.h"
#include "common/failure.h"

namespace qxdump {

struct LineResult {
    int exitCode = exitUnusable;
    std::vector<std::string> findings;
    std::string problem; // no verdict: why, on one line, without the module's path
    std::unique_ptr<ScratchFile> document; // with --json: the module's qxdump/1 document
};

// Reads the module as every mode does; `document`: its qxdump/1 document too.
LineResult read_module(const LineModule &module, bool document, unsigned timeoutMs,
                       unsigned budgetMs);

} // namespace qxdump
