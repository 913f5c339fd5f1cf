// The modules of a line, as the command line names them or as the wrapper
// lists them: it sees the Unix files, and hands over each regular file as
// a plain link Windows can open (a line may hold more names than a Windows
// command line: the list is a file).
#pragma once

#include <string>
#include <vector>

#include "cli/options.h"

namespace qxdump {

struct LineModule {
    std::wstring argument; // the path to open
    std::wstring shownAs;  // the path as given, where `argument` is another
    bool notRegular = false;
};

// The module's path as every message shows it.
std::string shown(const LineModule &module);

// The list file: for each module three fields, each ending in a NUL, in
// UTF-8: what the wrapper found ("file": `open` is a link to it; "other":
// no regular file; "given": no such file or a folder, `open` the path as
// given), the path as given, the path to open. Throws Fatal (exit 2) for a
// list that cannot be read or that is not of this form.
std::vector<LineModule> line_modules(const Options &options);

} // namespace qxdump
