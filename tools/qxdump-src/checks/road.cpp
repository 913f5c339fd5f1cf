#include "checks/road.h"

#include <set>

namespace qxdump {

namespace {

template <typename Record>
std::vector<Record> records_of(const Inspection &in, const char *getter) {
    const TableResult *t = in.table(getter);
    return t ? records<Record>(t->read) : std::vector<Record>{};
}

} // namespace

Roads::Roads(const Inspection &in, const Resources &resources)
    : resources_(resources),
      codes_(records_of<QxStatusCode>(in, "GetStatusCode")),
      infos_(records_of<QxStatusInfo>(in, "GetStatusInfo")),
      printers_(records_of<QxPrinterBmp>(in, "GetPrinterBmpTable")) {}

StatusRoad Roads::follow(int32_t statusCode) const {
    StatusRoad road{statusCode, {}, {}, {}};
    for (size_t r = 0; r < codes_.size(); ++r)
        if (codes_[r].statusCode == statusCode)
            road.codeRows.push_back(r);
    for (size_t r = 0; r < infos_.size(); ++r) {
        if (infos_[r].statusCode != statusCode)
            continue;
        road.infoRows.push_back(r);
        PictureStep step{r, infos_[r].pictureClass, std::nullopt, 0, std::nullopt};
        // Class 0 belongs to the terminator row, which names no picture.
        for (size_t p = 0; p < printers_.size() && step.pictureClass != 0; ++p)
            if (printers_[p].pictureClass == step.pictureClass) {
                step.printerRow = p;
                step.bitmapId = printers_[p].bitmapId;
                if (step.bitmapId > 0 && step.bitmapId <= 0xFFFF)
                    if (auto bytes = resources_.find(2, static_cast<WORD>(step.bitmapId)))
                        step.bitmap = read_dib_header(*bytes);
                break;
            }
        road.pictures.push_back(step);
    }
    return road;
}

std::vector<int32_t> Roads::yielded() const {
    std::set<int32_t> codes;
    for (const auto &row : codes_)
        codes.insert(row.statusCode);
    return {codes.begin(), codes.end()};
}

std::vector<int32_t> Roads::keyedNotYielded() const {
    std::set<int32_t> yielded, keyed;
    for (const auto &row : codes_)
        yielded.insert(row.statusCode);
    for (const auto &row : infos_)
        if (!yielded.count(row.statusCode))
            keyed.insert(row.statusCode);
    return {keyed.begin(), keyed.end()};
}

} // namespace qxdump
