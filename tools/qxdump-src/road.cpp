/*
 * Joins three tables of an inspected module by key: rows that yield a status code, information
 * rows keyed by it, and the printer row and bitmap that an information row's picture class leads
 * to. Roads holds the decoded records and follow() collects row numbers from them. The text output
 * uses those numbers to go back to the tables' raw images, so a road must be shown with the
 * Inspection it was made from. print_status checks the tables before any lookup, then writes
 * either text or JSON.
 */
#include "road.h"

#include <algorithm>
#include <set>

#include "report_json.h"
#include "report_text.h"
#include "text.h"

namespace qxdump {

using Align = TextTable::Align;
using json::Value;

namespace {

// A table that is not there gives an empty vector, so the lookups in Roads simply find no rows.
// Record must be the type that belongs to the getter's table; nothing here checks the pairing.
template <typename Record> std::vector<Record> records_of(const Inspection &in, const char *getter) {
    const TableResult *t = in.table(getter);
    return t ? records<Record>(t->read) : std::vector<Record>{};
}

} // namespace

Roads::Roads(const Inspection &in, const Resources &resources)
    : resources_(resources),
      codes_(records_of<QxStatusCode>(in, "GetStatusCode")),
      infos_(records_of<QxStatusInfo>(in, "GetStatusInfo")),
      printers_(records_of<QxPrinterBmp>(in, "GetPrinterBmpTable")) {}

// Both status tables are scanned to the end, because several rows may carry the same code. Row
// numbers count from 0 and come out in table order. A code found nowhere gives a road whose lists
// are all empty.
StatusRoad Roads::follow(int32_t statusCode) const {
    StatusRoad road{statusCode, {}, {}, {}};
    for (size_t r = 0; r < codes_.size(); ++r)
        if (codes_[r].statusCode == statusCode)
            road.codeRows.push_back(r);
    for (size_t r = 0; r < infos_.size(); ++r) {
        if (infos_[r].statusCode != statusCode)
            continue;
        road.infoRows.push_back(r);
        // Every matching information row gets a step, even when no picture is found. infoRows and
        // pictures therefore stay parallel, and road_json relies on this when it lists the
        // information rows from pictures alone.
        PictureStep step{r, infos_[r].pictureClass, std::nullopt, 0, std::nullopt};
        // Class 0 belongs to the terminator row, which names no picture.
        for (size_t p = 0; p < printers_.size() && step.pictureClass != 0; ++p)
            if (printers_[p].pictureClass == step.pictureClass) {
                step.printerRow = p;
                step.bitmapId = printers_[p].bitmapId;
                // An integer resource id has 16 bits. Without the range test the cast would wrap,
                // and an id of 65537 would look up bitmap 1. An id outside the range leaves the
                // bitmap empty, just as a failed lookup does.
                if (step.bitmapId > 0 && step.bitmapId <= 0xFFFF)
                    if (auto bytes = resources_.find(2, static_cast<WORD>(step.bitmapId)))
                        step.bitmap = read_dib_header(*bytes);
                // The first printer row with the class wins; later rows with the same class are
                // not looked at, even if this one's bitmap was not found.
                break;
            }
        road.pictures.push_back(step);
    }
    return road;
}

// The set drops duplicates and sorts, so code rows yielding 7, 3, 7 give 3, 7.
std::vector<int32_t> Roads::yielded() const {
    std::set<int32_t> codes;
    for (const auto &row : codes_)
        codes.insert(row.statusCode);
    return {codes.begin(), codes.end()};
}

// Needs the complete set of yielded codes before it looks at the first information row. The result
// is ascending and without duplicates, however many information rows share a key.
std::vector<int32_t> Roads::keyedNotYielded() const {
    std::set<int32_t> yielded, keyed;
    for (const auto &row : codes_)
        yielded.insert(row.statusCode);
    for (const auto &row : infos_)
        if (!yielded.count(row.statusCode))
            keyed.insert(row.statusCode);
    return {keyed.begin(), keyed.end()};
}

namespace {

std::string row_list(const std::vector<size_t> &rows) {
    std::string text;
    for (size_t r : rows)
        text += (text.empty() ? "" : ", ") + decimal(static_cast<int64_t>(r));
    return text.empty() ? "none" : text;
}

// Tells two gaps apart: no printer row has the picture class, or a row names a bitmap id for which
// no header was obtained.
std::string bitmap_text(const PictureStep &step) {
    if (!step.printerRow)
        return "no printer picture row";
    std::string text = decimal(step.bitmapId);
    if (!step.bitmap)
        return text + " (missing: no RT_BITMAP " + decimal(step.bitmapId) + " in language 1033)";
    const auto &d = *step.bitmap;
    return text + " (present, " + decimal(d.width) + "x" + decimal(d.height) + ", " +
           decimal(d.bitCount) + " bits)";
}

// Selected rows of a table, with the table's own field names.
std::string rows_text(const Inspection &in, const char *getter, const std::vector<size_t> &rows) {
    // Needs a table that is there and holds at least one record, since the first record is read
    // below to choose the alignment. road_text keeps to this by calling only with row numbers that
    // were found.
    const TableResult *t = in.table(getter);
    TextTable table("    ");
    table.column("row", Align::Right);
    for (const auto &c : t->layout->columns) {
        // A column's alignment comes from the kind of its cell in record 0, whichever rows are
        // selected, so a column looks the same for every status.
        Cell first = c.read(t->read.image.data());
        bool number = first.kind == Cell::Kind::Integer || first.kind == Cell::Kind::Mask64;
        table.column(c.name, number ? Align::Right : Align::Left);
    }
    for (size_t r : rows) {
        std::vector<std::string> line = {decimal(static_cast<int64_t>(r))};
        // Records lie one after another in the image, so record r starts r * recordSize bytes in:
        // row 3 of 12-byte records is read from byte 36.
        for (const auto &c : t->layout->columns)
            line.push_back(cell_text(c.read(t->read.image.data() + r * t->layout->recordSize)));
        table.row(line);
    }
    return table.render();
}

std::string road_text(const Inspection &in, const StatusRoad &road) {
    std::string text = "Status " + decimal(road.statusCode) + "\n";
    text += "  status code rows that yield it (GetStatusCode): " + row_list(road.codeRows) + "\n";
    if (!road.codeRows.empty())
        text += rows_text(in, "GetStatusCode", road.codeRows);
    text += "  status information rows it keys (GetStatusInfo): " + row_list(road.infoRows) + "\n";
    if (!road.infoRows.empty())
        text += rows_text(in, "GetStatusInfo", road.infoRows);
    if (!road.pictures.empty()) {
        text += "  printer picture (GetPrinterBmpTable)\n";
        TextTable table("    ");
        table.column("info row", Align::Right);
        table.column("pictureClass", Align::Right);
        table.column("printer row", Align::Right);
        table.column("bitmapId", Align::Left);
        for (const auto &p : road.pictures)
            table.row({decimal(static_cast<int64_t>(p.infoRow)), decimal(p.pictureClass),
                       p.printerRow ? decimal(static_cast<int64_t>(*p.printerRow)) : "none",
                       bitmap_text(p)});
        text += table.render();
    }
    return text;
}

Value road_json(const StatusRoad &road) {
    Value o = Value::object();
    o.set("statusCode", road.statusCode);
    Value codeRows = Value::array();
    for (size_t r : road.codeRows)
        codeRows.push(static_cast<unsigned long long>(r));
    o.set("statusCodeRows", std::move(codeRows));
    Value infos = Value::array();
    // Goes through pictures, not infoRows, to have the picture fields at hand with the row number.
    // Without a printer row, printerRow and bitmapId are null, which keeps "no row" distinct from
    // row 0 or id 0.
    for (const auto &p : road.pictures) {
        Value i = Value::object();
        i.set("row", static_cast<unsigned long long>(p.infoRow));
        i.set("pictureClass", p.pictureClass);
        i.set("printerRow", p.printerRow ? Value(static_cast<unsigned long long>(*p.printerRow))
                                         : Value());
        i.set("bitmapId", p.printerRow ? Value(p.bitmapId) : Value());
        i.set("bitmapPresent", p.bitmap.has_value());
        infos.push(std::move(i));
    }
    o.set("statusInfoRows", std::move(infos));
    return o;
}

// Leaves `code` untouched when it returns false.
bool parse_code(const std::string &text, int32_t &code) {
    if (text.empty())
        return false;
    char *end = nullptr;
    // Base 0 lets the prefix choose the base: "16" and "0x10" both give 16, and "010" gives 8.
    // Text with no digits leaves `end` at its start, so the test below refuses it. A number too
    // large for long long comes back as that type's limit and fails the range test.
    long long value = std::strtoll(text.c_str(), &end, 0);
    if (*end != '\0' || value < INT32_MIN || value > INT32_MAX)
        return false;
    code = static_cast<int32_t>(value);
    return true;
}

} // namespace

int print_status(const Inspection &in, const Resources &resources, const std::string &which,
                 bool asJson) {
    // A table with a read problem ends the run here, before `which` is even parsed, so no road is
    // drawn from incomplete rows.
    for (const char *getter : {"GetStatusCode", "GetStatusInfo", "GetPrinterBmpTable"})
        if (!in.table(getter)->read.problem.empty())
            throw Fatal(std::string(getter) + ": " + in.table(getter)->read.problem, exitProblems);
    Roads roads(in, resources);
    Value doc = Value::object();
    doc.set("schema", jsonSchema);
    doc.set("module", utf8(in.path));
    Value statuses = Value::array();

    if (which == "all") {
        TextTable summary;
        for (const char *h : {"status", "status code rows", "status info rows", "pictureClass",
                              "bitmapId"})
            summary.column(h, std::string(h) == "status" ? Align::Right : Align::Left);
        for (int32_t code : roads.yielded()) {
            StatusRoad road = roads.follow(code);
            std::string classes, bitmaps;
            // Both lists get one entry per information row, so their positions match. Classes "2,
            // 5" with bitmaps "130, none" mean that class 5 has no printer row. A "-" in the row
            // below means there was no information row at all.
            for (const auto &p : road.pictures) {
                classes += (classes.empty() ? "" : ", ") + decimal(p.pictureClass);
                bitmaps += (bitmaps.empty() ? "" : ", ") +
                           (p.printerRow ? decimal(p.bitmapId) + (p.bitmap ? "" : " missing")
                                         : std::string("none"));
            }
            summary.row({decimal(code), row_list(road.codeRows), row_list(road.infoRows),
                         classes.empty() ? "-" : classes, bitmaps.empty() ? "-" : bitmaps});
            statuses.push(road_json(road));
        }
        std::string others;
        Value unyielded = Value::array();
        for (int32_t code : roads.keyedNotYielded()) {
            others += (others.empty() ? "" : ", ") + decimal(code);
            unyielded.push(code);
        }
        // keyedNotYielded is set in this mode only; the document for a single status has just the
        // statuses array.
        doc.set("statuses", std::move(statuses));
        doc.set("keyedNotYielded", std::move(unyielded));
        if (asJson)
            out(doc.dump());
        else
            out("Status road of every status code the status code table yields\n" +
                summary.render() + "Status information keys that no status code row yields: " +
                (others.empty() ? "none" : others) + "\n");
        return 0;
    }

    int32_t code = 0;
    if (!parse_code(which, code))
        throw Fatal("--status takes a status code or \"all\", not \"" + which + "\"",
                    exitUnusable);
    StatusRoad road = roads.follow(code);
    statuses.push(road_json(road));
    doc.set("statuses", std::move(statuses));
    if (asJson)
        out(doc.dump());
    else
        out(road_text(in, road));
    // The output has already been written at this point: an unknown status still gives a complete
    // document with empty lists, and only the error text and the exit code tell it apart. One
    // table knowing the code is enough for success.
    if (road.codeRows.empty() && road.infoRows.empty()) {
        err("qxdump: status " + decimal(code) +
            ": no status code row yields it and no status information row keys it\n");
        return exitProblems;
    }
    return 0;
}

} // namespace qxdump
