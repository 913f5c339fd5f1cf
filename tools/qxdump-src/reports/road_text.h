// The status road as text: one status in full, or a line per status.
#pragma once

#include <string>

#include "checks/road.h"

namespace qxdump {

std::string road_text(const Inspection &inspection, const StatusRoad &road);
std::string roads_summary_text(const Roads &roads);

} // namespace qxdump
