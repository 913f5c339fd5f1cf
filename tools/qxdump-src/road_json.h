// The status road as JSON, schema "qxdump-status/1" (tools/README.md).
#pragma once

#include "json.h"
#include "road.h"

namespace qxdump {

constexpr const char *statusSchema = "qxdump-status/1";

// The document for the roads given; `all` adds the keys no row yields.
json::Value roads_json(const Inspection &inspection, const Roads &roads,
                       const std::vector<StatusRoad> &chosen, bool all);

} // namespace qxdump
