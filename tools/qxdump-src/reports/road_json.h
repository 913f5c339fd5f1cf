// The status road as JSON, schema "qxdump-status/1" (tools/README.md).
#pragma once

#include "checks/road.h"
#include "formats/json.h"

namespace qxdump {

constexpr const char *statusSchema = "qxdump-status/1";

// The document for the roads given; `all` adds the keys no row yields.
json::Value roads_json(const Inspection &inspection, const Roads &roads,
                       const std::vector<StatusRoad> &chosen, bool all);

} // namespace qxdump
