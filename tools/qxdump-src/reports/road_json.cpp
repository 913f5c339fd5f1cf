#include "reports/road_json.h"

#include "reports/report_json.h"

namespace qxdump {

using json::Value;

namespace {

Value road_json(const StatusRoad &road) {
    Value o = Value::object();
    o.set("statusCode", road.statusCode);
    Value codeRows = Value::array();
    for (size_t r : road.codeRows)
        codeRows.push(static_cast<unsigned long long>(r));
    o.set("statusCodeRows", std::move(codeRows));
    Value infos = Value::array();
    for (const auto &p : road.pictures) {
        Value i = Value::object();
        i.set("row", static_cast<unsigned long long>(p.infoRow));
        i.set("pictureClass", p.pictureClass);
        i.set("printerRow",
              p.printerRow ? Value(static_cast<unsigned long long>(*p.printerRow)) : Value());
        i.set("bitmapId", p.printerRow ? Value(p.bitmapId) : Value());
        i.set("bitmapPresent", p.bitmap.has_value());
        infos.push(std::move(i));
    }
    o.set("statusInfoRows", std::move(infos));
    return o;
}

} // namespace

Value roads_json(const Inspection &in, const Roads &roads, const std::vector<StatusRoad> &chosen,
                 bool all) {
    Value doc = Value::object();
    doc.set("schema", statusSchema);
    doc.set("module", in.path);
    doc.set("findings", findings_json(in));
    Value statuses = Value::array();
    for (const auto &road : chosen)
        statuses.push(road_json(road));
    doc.set("statuses", std::move(statuses));
    if (all) {
        Value unyielded = Value::array();
        for (int32_t code : roads.keyedNotYielded())
            unyielded.push(code);
        doc.set("keyedNotYielded", std::move(unyielded));
    }
    return doc;
}

} // namespace qxdump
