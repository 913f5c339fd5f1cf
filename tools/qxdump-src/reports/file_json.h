// What tells two modules, or two rows, apart for the module diff: qxdump/1's
// "file" (the file's header fields and sections, where no host looks) and
// each table's "keyFields".
#pragma once

#include "family/tables.h"
#include "formats/file_layout.h"
#include "formats/json.h"

namespace qxdump {

// null when the headers could not be read.
json::Value file_json(const FileLayout &layout);
json::Value key_fields_json(const TableLayout &layout);

} // namespace qxdump
