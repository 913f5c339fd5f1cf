// The status road: the status code rows that yield a StatusCode, the status
// information rows it keys, their picture class, the printer picture row of
// that class and the bitmap it names.
#pragma once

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
    std::optional<DibHeader> bitmap;  // none: no RT_BITMAP of that number in 1033
};

struct StatusRoad {
    int32_t statusCode;
    std::vector<size_t> codeRows;
    std::vector<size_t> infoRows;
    std::vector<PictureStep> pictures;
};

class Roads {
public:
    Roads(const Inspection &inspection, const Resources &resources);
    StatusRoad follow(int32_t statusCode) const;
    std::vector<int32_t> yielded() const;        // ascending, each once
    std::vector<int32_t> keyedNotYielded() const; // info keys no code row yields

    const std::vector<QxStatusCode> &codes() const { return codes_; }
    const std::vector<QxStatusInfo> &infos() const { return infos_; }
    const std::vector<QxPrinterBmp> &printers() const { return printers_; }

private:
    const Resources &resources_;
    std::vector<QxStatusCode> codes_;
    std::vector<QxStatusInfo> infos_;
    std::vector<QxPrinterBmp> printers_;
};

} // namespace qxdump
