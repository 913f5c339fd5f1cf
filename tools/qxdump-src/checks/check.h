// --check: the cross-references of a module, each broken one named.
#pragma once

#include "checks/inspection.h"

namespace qxdump {

CheckResult check_module(const Inspection &inspection, const Resources &resources);

} // namespace qxdump
