#include "family/tables.h"

#include "common/text.h"

namespace qxdump {

std::wstring Cell::text() const {
    std::wstring result;
    for (uint16_t unit : units) {
        if (unit == 0)
            break;
        result += static_cast<wchar_t>(unit);
    }
    return result;
}

#define QXDUMP_COLUMN(Record, field) column(#field, &Record::field)

const std::vector<TableLayout> &table_layouts() {
    using C = QxCartridge;
    using R = QxInkReport;
    const std::vector<Column> cartridge = {
        QXDUMP_COLUMN(C, cartridgeId), QXDUMP_COLUMN(C, colorIndex),
        QXDUMP_COLUMN(C, colorCode), QXDUMP_COLUMN(C, inkPosition)};
    const std::vector<Column> report = {
        QXDUMP_COLUMN(R, conditionMask), QXDUMP_COLUMN(R, inkId), QXDUMP_COLUMN(R, reportCode),
        QXDUMP_COLUMN(R, flagA), QXDUMP_COLUMN(R, flagB), QXDUMP_COLUMN(R, flagC),
        QXDUMP_COLUMN(R, reserved1)};
    static const std::vector<TableLayout> layouts = {
        {"GetCartColorCode", QX_CART_COLOR_CODE_RECORD,
         {QXDUMP_COLUMN(QxCartColorCode, colorCode), QXDUMP_COLUMN(QxCartColorCode, colorOrder)},
         {"colorCode"}},
        {"GetColorNotifyTable", QX_COLOR_NOTIFY_RECORD,
         {QXDUMP_COLUMN(QxColorNotify, inkPosition), QXDUMP_COLUMN(QxColorNotify, colorOrder),
          QXDUMP_COLUMN(QxColorNotify, colorCode), QXDUMP_COLUMN(QxColorNotify, filler0),
          QXDUMP_COLUMN(QxColorNotify, pairedColorOrder),
          QXDUMP_COLUMN(QxColorNotify, colorRank)},
         {"inkPosition"}},
        {"GetCsicCheck", QX_CSIC_CHECK_RECORD,
         {QXDUMP_COLUMN(QxCsicCheck, inkBit), QXDUMP_COLUMN(QxCsicCheck, inkPosition),
          QXDUMP_COLUMN(QxCsicCheck, checkIndex)},
         {"inkPosition"}},
        {"GetInkCartTable", QX_CARTRIDGE_RECORD, cartridge, {"cartridgeId"}},
        {"GetInkConditionIDTable", QX_INK_CONDITION_RECORD,
         {QXDUMP_COLUMN(QxInkCondition, inkId), QXDUMP_COLUMN(QxInkCondition, codeA),
          QXDUMP_COLUMN(QxInkCondition, codeB), QXDUMP_COLUMN(QxInkCondition, codeC),
          QXDUMP_COLUMN(QxInkCondition, inkCode)},
         {"inkId"}},
        {"GetInkCsicCartTable", QX_CARTRIDGE_RECORD, cartridge, {"cartridgeId"}},
        {"GetInkErrReportIDTable", QX_INK_REPORT_RECORD, report, {"conditionMask", "inkId"}},
        {"GetInkIOCartSxTable", QX_CARTRIDGE_RECORD, cartridge, {"cartridgeId"}},
        {"GetInkIOCartTable", QX_CARTRIDGE_RECORD, cartridge, {"cartridgeId"}},
        {"GetInkStatusInfo", QX_INK_STATUS_INFO_RECORD,
         {QXDUMP_COLUMN(QxInkStatusInfo, colorCode), QXDUMP_COLUMN(QxInkStatusInfo, label)},
         {"colorCode"}},
        {"GetInkWrnReportIDTable", QX_INK_REPORT_RECORD, report, {"conditionMask", "inkId"}},
        {"GetMonitorSettingInfo", QX_MONITOR_SETTING_RECORD,
         {QXDUMP_COLUMN(QxMonitorSetting, settingId),
          QXDUMP_COLUMN(QxMonitorSetting, settingValue)},
         {"settingId"}},
        {"GetPrinterBmpTable", QX_PRINTER_BMP_RECORD,
         {QXDUMP_COLUMN(QxPrinterBmp, pictureClass), QXDUMP_COLUMN(QxPrinterBmp, bitmapId),
          QXDUMP_COLUMN(QxPrinterBmp, pictureValue), QXDUMP_COLUMN(QxPrinterBmp, reserved1),
          QXDUMP_COLUMN(QxPrinterBmp, reserved2)},
         {"pictureClass"}},
        {"GetStatusCode", QX_STATUS_CODE_RECORD,
         {QXDUMP_COLUMN(QxStatusCode, key0), QXDUMP_COLUMN(QxStatusCode, key1),
          QXDUMP_COLUMN(QxStatusCode, key2), QXDUMP_COLUMN(QxStatusCode, key3),
          QXDUMP_COLUMN(QxStatusCode, key4), QXDUMP_COLUMN(QxStatusCode, key5),
          QXDUMP_COLUMN(QxStatusCode, reserved1), QXDUMP_COLUMN(QxStatusCode, detail),
          QXDUMP_COLUMN(QxStatusCode, statusCode), QXDUMP_COLUMN(QxStatusCode, reserved2)},
         {"statusCode"}},
        {"GetStatusInfo", QX_STATUS_INFO_RECORD,
         {QXDUMP_COLUMN(QxStatusInfo, group), QXDUMP_COLUMN(QxStatusInfo, statusCode),
          QXDUMP_COLUMN(QxStatusInfo, kindA), QXDUMP_COLUMN(QxStatusInfo, kindB),
          QXDUMP_COLUMN(QxStatusInfo, numberA), QXDUMP_COLUMN(QxStatusInfo, numberB),
          QXDUMP_COLUMN(QxStatusInfo, pictureClass), QXDUMP_COLUMN(QxStatusInfo, valueA),
          QXDUMP_COLUMN(QxStatusInfo, valueB), QXDUMP_COLUMN(QxStatusInfo, reserved1),
          QXDUMP_COLUMN(QxStatusInfo, reserved2), QXDUMP_COLUMN(QxStatusInfo, numberC),
          QXDUMP_COLUMN(QxStatusInfo, numberD)},
         {"statusCode"}},
    };
    return layouts;
}

const std::vector<BlockLayout> &block_layouts() {
    static const std::vector<BlockLayout> layouts = {
        {"GetCheckBeforePrintingTable", QX_CHECK_BEFORE_PRINTING_SIZE,
         {QXDUMP_COLUMN(QxCheckBeforePrinting, checkCount),
          QXDUMP_COLUMN(QxCheckBeforePrinting, checkValues)}},
        {"GetCompileSw", QX_COMPILE_SW_SIZE, {QXDUMP_COLUMN(QxCompileSw, switchValues)}},
    };
    return layouts;
}

} // namespace qxdump
