/*
 * Turns layouts that are already parsed into JSON, so nothing here goes back to the module's
 * bytes; the full report puts the first result at the top of its document and the second inside
 * each table.
 */
#include "reports/file_json.h"

#include "common/text.h"

namespace qxdump {

using json::Value;

Value file_json(const FileLayout &layout) {
    if (!layout.read)
        return Value();
    Value o = Value::object();
    o.set("timeDateStamp", layout.timeDateStamp);
    o.set("checkSum", layout.checkSum);
    Value sections = Value::array();
    for (const auto &s : layout.sections) {
        Value x = Value::object();
        x.set("name", shown_ansi(s.header.name));
        x.set("virtualSize", s.header.virtualSize);
        x.set("rawSize", s.header.rawSize);
        x.set("characteristics", s.header.characteristics);
        // A section without a hash keeps the key, as null, so the five keys are the same in each
        // section.
        x.set("sha256", s.sha256 ? Value(*s.sha256) : Value());
        sections.push(std::move(x));
    }
    o.set("sections", std::move(sections));
    return o;
}

Value key_fields_json(const TableLayout &layout) {
    Value names = Value::array();
    for (const char *name : layout.keyFields)
        names.push(name);
    return names;
}

} // namespace qxdump
