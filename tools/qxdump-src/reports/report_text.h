// The readable dump: every export, scalar, block, table and resource, and
// the findings last.
#pragma once

#include "checks/inspection.h"

namespace qxdump {

std::string cell_text(const Cell &cell);
// Writes it to stdout.
void print_text(const Inspection &inspection, const Resources &resources);

} // namespace qxdump
