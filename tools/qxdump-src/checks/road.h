// The status roads: the status code rows that yield a StatusCode, the status
// information rows it keys, their picture class, the printer picture row of
// that class and the bitmap it names; and back, from each bitmap number a
// table names to what reaches it. Every mode and the page read them here.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "checks/inspection.h"

namespace qxdump {

struct PictureStep {
    size_t infoRow;
    int32_t pictureClass;
    std::optional<size_t> printerRow; // none: no printer picture row has the class
    int32_t bitmapId = 0;
    std::optional<bool> present;      // none: the resources cannot be checked
    std::optional<DibHeader> bitmap;  // the RT_BITMAP of that number in 1033
};

struct StatusRoad {
    int32_t statusCode;
    std::vector<size_t> codeRows;
    std::vector<size_t> infoRows;
    std::vector<PictureStep> pictures;
};

// A bitmap number some table names, and what names it.
struct BitmapReach {
    int32_t bitmapId;
    std::optional<bool> present; // none: the resources cannot be checked
    std::vector<std::pair<size_t, int32_t>> printerRows; // (row, picture class)
    std::vector<int32_t> statuses;                        // whose road leads to it
    std::vector<size_t> settings;                         // setting rows naming it
};

// The monitor setting whose value is a bitmap number.
constexpr int32_t bitmapSetting = 1004;

class Roads {
public:
    Roads(const Inspection &inspection, const Resources &resources);
    StatusRoad follow(int32_t statusCode) const;
    std::vector<int32_t> yielded() const;        // ascending, each once
    std::vector<int32_t> keyedNotYielded() const; // info keys no code row yields
    std::vector<int32_t> statusCodes() const;    // yielded or keyed, ascending
    std::vector<BitmapReach> bitmaps() const;    // ascending by number
    // The first printer picture row of a class, the terminator row aside.
    std::optional<size_t> printerRowOf(int32_t pictureClass) const;
    bool isTerminator(size_t printerRow) const { return printerRow == terminator_; }
    std::optional<bool> bitmapPresent(int32_t bitmapId) const;
    // The picture the pointer arrows are drawn over, when it is there.
    std::optional<int32_t> arrowBackdrop() const;
    // Why the roads cannot be followed (a table they need is unreadable),
    // and why the bitmaps they reach cannot be checked; empty: they can.
    const std::string &problem() const { return problem_; }
    const std::string &unchecked() const { return resources_.unread(); }

    const std::vector<QxStatusCode> &codes() const { return codes_; }
    const std::vector<QxStatusInfo> &infos() const { return infos_; }
    const std::vector<QxPrinterBmp> &printers() const { return printers_; }
    const std::vector<QxMonitorSetting> &settings() const { return settings_; }

private:
    const Resources &resources_;
    std::vector<QxStatusCode> codes_;
    std::vector<QxStatusInfo> infos_;
    std::vector<QxPrinterBmp> printers_;
    std::vector<QxMonitorSetting> settings_;
    std::optional<size_t> terminator_; // of the printer picture table
    std::string problem_;
    // Indexes, so that a hostile table of thousands of rows costs no
    // quadratic time: status code -> rows, picture class -> first row.
    std::map<int32_t, std::vector<size_t>> codeRows_, infoRows_;
    std::map<int32_t, size_t> classRow_;
};

} // namespace qxdump
