// The status roads as JSON: schema "qxdump-status/1", and the "roads" of
// qxdump/1 (tools/README.md).
#pragma once

#include <memory>

#include "checks/road.h"
#include "formats/json.h"

namespace qxdump {

constexpr const char *statusSchema = "qxdump-status/1";

// The document for the roads given; `all` adds the keys no row yields.
json::Value roads_json(const Inspection &inspection, const Roads &roads,
                       const std::vector<StatusRoad> &chosen, bool all);

// Every road of the module both ways, and what cannot be followed or
// checked and why.
json::Value road_facts_json(std::shared_ptr<const Roads> roads);

} // namespace qxdump
