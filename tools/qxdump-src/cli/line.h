// The line check, --check of many modules in one command: each module read
// in a reader process and a worker (and sandbox) of its own
// (cli/line_reader.h), as many at a time as the command has cores (at most
// mostAtOnce), and reported in the order given, however
// they finish: one row per module (its path, the verdict, its findings'
// count, or why it has no verdict), then the findings, each naming its
// module, then the count of each verdict; with --json one document, schema
// "qxdump-line/1", holding each module's qxdump/1 document. The exit status
// is the worst of the modules' (tools/README.md, "A line at once").
#pragma once

#include "cli/options.h"

namespace qxdump {

// Each module at work takes a reader process and a sandboxed worker
// (about 200 MB together for a module of the family's size).
constexpr unsigned mostAtOnce = 32;

int run_line(const Options &options);

} // namespace qxdump
