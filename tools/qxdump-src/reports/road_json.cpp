#include "reports/road_json.h"

#include "reports/report_json.h"

namespace qxdump {

using json::Value;

namespace {

Value count(size_t n) { return Value(static_cast<unsigned long long>(n)); }

Value road_json(const StatusRoad &road) {
    Value o = Value::object();
    o.set("statusCode", road.statusCode);
    Value codeRows = Value::array();
    for (size_t r : road.codeRows)
        codeRows.push(count(r));
    o.set("statusCodeRows", std::move(codeRows));
    Value infos = Value::array();
    for (const auto &p : road.pictures) {
        Value i = Value::object();
        i.set("row", count(p.infoRow));
        i.set("pictureClass", p.pictureClass);
        i.set("printerRow", p.printerRow ? count(*p.printerRow) : Value());
        i.set("bitmapId", p.printerRow ? Value(p.bitmapId) : Value());
        // null: the resources cannot be checked
        i.set("bitmapPresent",
              !p.printerRow ? Value(false) : p.present ? Value(*p.present) : Value());
        infos.push(std::move(i));
    }
    o.set("statusInfoRows", std::move(infos));
    return o;
}

Value codes_json(const std::vector<int32_t> &codes) {
    Value list = Value::array();
    for (int32_t code : codes)
        list.push(code);
    return list;
}

Value text_or_null(const std::string &text) { return text.empty() ? Value() : Value(text); }

} // namespace

Value roads_json(const Inspection &in, const Roads &roads, const std::vector<StatusRoad> &chosen,
                 bool all) {
    Value doc = Value::object();
    doc.set("schema", statusSchema);
    doc.set("module", in.path);
    doc.set("findings", findings_json(in));
    doc.set("findingCodes", finding_codes_json(in));
    Value statuses = Value::array();
    for (const auto &road : chosen)
        statuses.push(road_json(road));
    doc.set("statuses", std::move(statuses));
    if (all)
        doc.set("keyedNotYielded", codes_json(roads.keyedNotYielded()));
    return doc;
}

Value road_facts_json(std::shared_ptr<const Roads> shared) {
    const Roads &roads = *shared;
    Value o = Value::object();
    o.set("problem", text_or_null(roads.problem()));
    o.set("bitmapsUnchecked", text_or_null(roads.unchecked()));
    const bool followed = roads.problem().empty();
    const std::vector<int32_t> codes = followed ? roads.statusCodes() : std::vector<int32_t>{};
    // Made as they are printed: the roads live as long as the document.
    o.set("statuses", Value::lazy_array(codes.size(), [shared, codes](size_t i) {
              return road_json(shared->follow(codes[i]));
          }));
    o.set("keyedNotYielded", codes_json(followed ? roads.keyedNotYielded() : std::vector<int32_t>{}));
    Value bitmaps = Value::array();
    for (const auto &b : roads.bitmaps()) {
        Value x = Value::object();
        x.set("bitmapId", b.bitmapId);
        x.set("present", b.present ? Value(*b.present) : Value());
        Value rows = Value::array();
        for (const auto &[row, pictureClass] : b.printerRows) {
            Value r = Value::object();
            r.set("row", count(row));
            r.set("pictureClass", pictureClass);
            rows.push(std::move(r));
        }
        x.set("printerRows", std::move(rows));
        x.set("statuses", codes_json(b.statuses));
        Value settings = Value::array();
        for (size_t s : b.settings)
            settings.push(count(s));
        x.set("settings", std::move(settings));
        bitmaps.push(std::move(x));
    }
    o.set("bitmaps", std::move(bitmaps));
    auto backdrop = roads.arrowBackdrop();
    o.set("arrowBackdrop", backdrop ? Value(*backdrop) : Value());
    return o;
}

} // namespace qxdump
