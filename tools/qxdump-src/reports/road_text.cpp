#include "reports/road_text.h"

#include "common/text.h"
#include "reports/output.h"
#include "reports/report_text.h"

namespace qxdump {

using Align = TextTable::Align;

namespace {

std::string row_list(const std::vector<size_t> &rows) {
    std::string text;
    for (size_t r : rows)
        text += (text.empty() ? "" : ", ") + decimal(static_cast<int64_t>(r));
    return text.empty() ? "none" : text;
}

std::string bitmap_text(const PictureStep &step) {
    if (!step.printerRow)
        return "no printer picture row";
    std::string text = decimal(step.bitmapId);
    if (!step.present)
        return text + " (cannot be checked: the resources are not read)";
    if (!*step.present || !step.bitmap)
        return text + " (missing: no RT_BITMAP " + decimal(step.bitmapId) + " in language 1033)";
    const auto &d = *step.bitmap;
    return text + " (present, " + decimal(d.width) + "x" + decimal(d.height) + ", " +
           decimal(d.bitCount) + " bits)";
}

// Selected rows of a table, with the table's own field names.
std::string rows_text(const Inspection &in, const char *getter, const std::vector<size_t> &rows) {
    const TableResult *t = in.table(getter);
    TextTable table("    ");
    table.column("row", Align::Right);
    for (const auto &c : t->layout->columns) {
        Cell first = c.read(t->read.image.data());
        bool number = first.kind == Cell::Kind::Integer || first.kind == Cell::Kind::Mask64;
        table.column(c.name, number ? Align::Right : Align::Left);
    }
    for (size_t r : rows) {
        std::vector<std::string> line = {decimal(static_cast<int64_t>(r))};
        for (const auto &c : t->layout->columns)
            line.push_back(cell_text(c.read(t->read.image.data() + r * t->layout->recordSize)));
        table.row(line);
    }
    return table.render();
}

} // namespace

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

std::string roads_summary_text(const Roads &roads) {
    TextTable summary;
    for (const char *h :
         {"status", "status code rows", "status info rows", "pictureClass", "bitmapId"})
        summary.column(h, std::string(h) == "status" ? Align::Right : Align::Left);
    for (int32_t code : roads.yielded()) {
        StatusRoad road = roads.follow(code);
        std::string classes, bitmaps;
        for (const auto &p : road.pictures) {
            classes += (classes.empty() ? "" : ", ") + decimal(p.pictureClass);
            bitmaps += (bitmaps.empty() ? "" : ", ") +
                       (p.printerRow ? decimal(p.bitmapId) + (!p.present    ? " unchecked"
                                                              : !*p.present ? " missing"
                                                                            : "")
                                     : std::string("none"));
        }
        summary.row({decimal(code), row_list(road.codeRows), row_list(road.infoRows),
                     classes.empty() ? "-" : classes, bitmaps.empty() ? "-" : bitmaps});
    }
    std::string others;
    for (int32_t code : roads.keyedNotYielded())
        others += (others.empty() ? "" : ", ") + decimal(code);
    return "Status road of every status code the status code table yields\n" + summary.render() +
           "Status information keys that no status code row yields: " +
           (others.empty() ? "none" : others) + "\n";
}

} // namespace qxdump
