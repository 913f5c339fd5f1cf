// --check: the cross-references of a module, each broken one named.
#pragma once

#include <string>
#include <vector>

#include "inspection.h"

namespace qxdump {

struct CheckResult {
    std::vector<std::string> problems;
    std::vector<std::string> passed; // one line per kind of check, for the summary
};

CheckResult check_module(const Inspection &inspection, const Resources &resources);

} // namespace qxdump
