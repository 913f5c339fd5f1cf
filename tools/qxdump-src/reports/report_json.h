// The machine-readable dump: one JSON document, schema "qxdump/1"
// (described in tools/README.md).
#pragma once

#include "checks/inspection.h"
#include "formats/json.h"

namespace qxdump {

constexpr const char *jsonSchema = "qxdump/1";

json::Value cell_json(const Cell &cell);
json::Value findings_json(const Inspection &inspection);
// Each finding's code, in the order of findings_json.
json::Value finding_codes_json(const Inspection &inspection);
std::string hex_bytes(const std::vector<uint8_t> &bytes);
json::Value inspection_json(const Inspection &inspection, const Resources &resources);

} // namespace qxdump
