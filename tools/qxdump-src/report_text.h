// The readable dump: every export, scalar, block, table and resource.
#pragma once

#include "inspection.h"

namespace qxdump {

std::string cell_text(const Cell &cell);
std::string print_text(const Inspection &inspection);

} // namespace qxdump
