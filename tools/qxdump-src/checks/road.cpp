/*
 * Indexes the rows of four tables once, then answers in both directions: from a status code
 * forward to its pictures, and from a bitmap number back to what names it. The constructor does
 * all the filling; the other methods only read, so they can be called in any order. Both
 * directions go through printerRowOf() and bitmapPresent(), which keeps their answers in
 * agreement. The Resources object is held by reference and must outlive this one.
 */
#include "checks/road.h"

#include <map>
#include <set>

namespace qxdump {

namespace {

// A table the inspection does not hold gives no records, so whatever is indexed from it stays
// empty.
template <typename Record>
std::vector<Record> records_of(const Inspection &in, const char *getter) {
    const TableResult *t = in.table(getter);
    return t ? records<Record>(t->read) : std::vector<Record>{};
}

// Pointer arrows are laid over the printer picture of this class.
constexpr int32_t arrowClass = 1;

} // namespace

Roads::Roads(const Inspection &in, const Resources &resources)
    : resources_(resources),
      codes_(records_of<QxStatusCode>(in, "GetStatusCode")),
      infos_(records_of<QxStatusInfo>(in, "GetStatusInfo")),
      printers_(records_of<QxPrinterBmp>(in, "GetPrinterBmpTable")),
      settings_(records_of<QxMonitorSetting>(in, "GetMonitorSettingInfo")) {
    // Must come before the printer loop below, which asks isTerminator(). While terminator_ is
    // none, no row number equals it and every row is indexed.
    if (const TableResult *t = in.table("GetPrinterBmpTable"))
        terminator_ = t->terminatorRow;
    for (size_t r = 0; r < codes_.size(); ++r)
        codeRows_[codes_[r].statusCode].push_back(r);
    for (size_t r = 0; r < infos_.size(); ++r)
        infoRows_[infos_[r].statusCode].push_back(r);
    // try_emplace leaves an existing key alone, so the lowest row wins: with one class in rows 2
    // and 7, classRow_ keeps 2.
    for (size_t p = 0; p < printers_.size(); ++p)
        if (!isTerminator(p))
            classRow_.try_emplace(printers_[p].pictureClass, p);
    // Only the first unreadable table is reported. The settings table is not among them, as
    // follow() does not use it.
    for (const char *getter : {"GetStatusCode", "GetStatusInfo", "GetPrinterBmpTable"}) {
        const TableResult *t = in.table(getter);
        if (t && t->read.image.empty()) {
            problem_ = "the status road cannot be followed: " + std::string(getter) + ": " +
                       t->read.problem;
            break;
        }
    }
}

std::optional<size_t> Roads::printerRowOf(int32_t pictureClass) const {
    auto found = classRow_.find(pictureClass);
    return found == classRow_.end() ? std::nullopt : std::optional<size_t>(found->second);
}

// None means the resources could not be read, which is not the same as absent. The range is tested
// before the cast to WORD, as 65537 would be cut to 1 and match another bitmap.
std::optional<bool> Roads::bitmapPresent(int32_t bitmapId) const {
    if (!resources_.unread().empty())
        return std::nullopt;
    return bitmapId > 0 && bitmapId <= 0xFFFF &&
           resources_.find(2, static_cast<WORD>(bitmapId)).has_value();
}

// A code no table holds is no error: its lists come back empty. Each information row gets its own
// step, even where two rows share a class.
StatusRoad Roads::follow(int32_t statusCode) const {
    StatusRoad road{statusCode, {}, {}, {}};
    if (auto found = codeRows_.find(statusCode); found != codeRows_.end())
        road.codeRows = found->second;
    auto keyed = infoRows_.find(statusCode);
    for (size_t r : keyed == infoRows_.end() ? std::vector<size_t>{} : keyed->second) {
        road.infoRows.push_back(r);
        PictureStep step{r, infos_[r].pictureClass, printerRowOf(infos_[r].pictureClass), 0,
                         std::nullopt, std::nullopt};
        // Without a printer row, `present` stays none as well, so a caller has to look at
        // printerRow before taking none for unreadable resources.
        if (step.printerRow) {
            step.bitmapId = printers_[*step.printerRow].bitmapId;
            step.present = bitmapPresent(step.bitmapId);
            if (step.present.value_or(false))
                step.bitmap = read_dib_header(*resources_.find(2, static_cast<WORD>(step.bitmapId)));
        }
        road.pictures.push_back(step);
    }
    return road;
}

std::vector<int32_t> Roads::yielded() const {
    std::vector<int32_t> codes;
    for (const auto &entry : codeRows_)
        codes.push_back(entry.first);
    return codes;
}

// With codes 1 and 2 yielded and 2 and 3 keyed, the answer is 3 alone.
std::vector<int32_t> Roads::keyedNotYielded() const {
    std::vector<int32_t> codes;
    for (const auto &entry : infoRows_)
        if (!codeRows_.count(entry.first))
            codes.push_back(entry.first);
    return codes;
}

std::vector<int32_t> Roads::statusCodes() const {
    std::set<int32_t> codes;
    for (const auto &entry : codeRows_)
        codes.insert(entry.first);
    for (const auto &entry : infoRows_)
        codes.insert(entry.first);
    return {codes.begin(), codes.end()};
}

std::vector<BitmapReach> Roads::bitmaps() const {
    std::map<int32_t, BitmapReach> found;
    // Creates the entry on first mention, so presence is looked up once per number however many
    // rows name it.
    auto reach = [&](int32_t id) -> BitmapReach & {
        auto [it, fresh] = found.try_emplace(id);
        if (fresh) {
            it->second.bitmapId = id;
            it->second.present = bitmapPresent(id);
        }
        return it->second;
    };
    for (size_t p = 0; p < printers_.size(); ++p)
        if (!isTerminator(p))
            reach(printers_[p].bitmapId).printerRows.emplace_back(p, printers_[p].pictureClass);
    // A status reaches the bitmap of the first printer row of each class it
    // names, as follow() goes.
    std::map<int32_t, std::set<int32_t>> statuses;
    // The inner set drops repeats: a status whose two information rows lead to one bitmap is
    // listed once for it.
    for (const auto &info : infos_)
        if (auto p = printerRowOf(info.pictureClass))
            statuses[printers_[*p].bitmapId].insert(info.statusCode);
    for (auto &[id, codes] : statuses)
        reach(id).statuses.assign(codes.begin(), codes.end());
    for (size_t s = 0; s < settings_.size(); ++s)
        if (settings_[s].settingId == bitmapSetting)
            reach(settings_[s].settingValue).settings.push_back(s);
    std::vector<BitmapReach> list;
    for (auto &[id, r] : found)
        list.push_back(std::move(r));
    return list;
}

// None covers three cases alike: no row of the class, a bitmap that is absent, and resources that
// cannot be checked.
std::optional<int32_t> Roads::arrowBackdrop() const {
    auto p = printerRowOf(arrowClass);
    if (!p || !bitmapPresent(printers_[*p].bitmapId).value_or(false))
        return std::nullopt;
    return printers_[*p].bitmapId;
}

} // namespace qxdump
