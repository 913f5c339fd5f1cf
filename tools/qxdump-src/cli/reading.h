// One module read through its worker and inspected: what every mode, and
// each module of a line, starts from.
#pragma once

#include <string>

#include "checks/inspection.h"

namespace qxdump {

struct Reading {
    // Throws Fatal (exit 2) for what cannot be read as a module: a path the
    // wrapper found to be no regular file (`notRegular`), and whatever
    // Module refuses. `document`: the qxdump/1 document is to be made (it
    // shows the sections' hashes).
    Reading(const std::wstring &argument, const std::wstring &shownAs, bool notRegular,
            unsigned timeoutMs, unsigned budgetMs, bool document);
    Module module;
    Resources resources;
    const Inspection in;
};

} // namespace qxdump
