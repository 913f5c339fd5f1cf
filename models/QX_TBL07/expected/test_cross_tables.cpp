// How the tables refer to one another, checked on the copies a host gets
// through the exports: the status road (status code -> status information
// -> printer picture), the inks as every per-ink table names them, and the
// condition bits shared by the status code table and the ink reports.
// Each fact is found by parsing the copied bytes, not by listing rows.
#include "contract.h"
#include "tables_image.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

using tables::Bytes;
using tables::i16;
using tables::i32;
using tables::u64;
using tables::u8;

namespace {

constexpr int kInks = 4;
constexpr int kFirstInkId = 390;

// A copied table with the record layout it is parsed by.
struct Table {
    const char *name = "";
    Bytes image;
    int rows = 0;
    size_t record = 0;

    size_t at(int row, size_t offset) const { return row * record + offset; }
    int32_t s32(int row, size_t offset) const { return i32(image, at(row, offset)); }
};

// Parsed by the contract's record size.
Table load(const qxtest::Module &module, const char *name) {
    const QxContractExport *contract = qx_contract_find(name);
    const size_t record = contract != nullptr ? contract->record : 0;
    auto copied = tables::copy_table(module, name);
    Table t{name, std::move(copied.image), copied.rows, record};
    if (!ok(t.rows > 0 && t.image.size() == t.rows * record,
            "%s: %u bytes in %d rows, expected records of %u", name,
            static_cast<unsigned>(t.image.size()), t.rows, static_cast<unsigned>(record)))
        t.rows = 0; // parse nothing from an image of the wrong shape
    return t;
}

struct ModuleTables {
    Table cartColorCode, colorNotify, csicCheck, inkStatusInfo;
    Table inkCart, inkCsicCart, inkIOCartSx;
    Table inkCondition, errorReport, warningReport;
    Table statusCode, statusInfo, monitorSetting, printerBmp;
};

ModuleTables load_all(const qxtest::Module &module) {
    return {
        load(module, "GetCartColorCode"),
        load(module, "GetColorNotifyTable"),
        load(module, "GetCsicCheck"),
        load(module, "GetInkStatusInfo"),
        load(module, "GetInkCartTable"),
        load(module, "GetInkCsicCartTable"),
        load(module, "GetInkIOCartSxTable"),
        load(module, "GetInkConditionIDTable"),
        load(module, "GetInkErrReportIDTable"),
        load(module, "GetInkWrnReportIDTable"),
        load(module, "GetStatusCode"),
        load(module, "GetStatusInfo"),
        load(module, "GetMonitorSettingInfo"),
        load(module, "GetPrinterBmpTable"),
    };
}

// Status code: statusCode at 24. Status information: statusCode at 4,
// pictureClass at 24. Printer picture: pictureClass at 0, bitmapId at 4.
void test_status_road(const ModuleTables &m) {
    std::set<int32_t> yielded;
    for (int r = 0; r < m.statusCode.rows; ++r)
        yielded.insert(m.statusCode.s32(r, 24));
    ok(yielded.size() == 24, "status code table yields %u different codes, expected 24",
       static_cast<unsigned>(yielded.size()));

    std::map<int32_t, int> infoRowsByCode;
    for (int r = 0; r < m.statusInfo.rows; ++r)
        ++infoRowsByCode[m.statusInfo.s32(r, 4)];
    for (int32_t code : yielded) {
        const int expected = code == 11 ? 2 : 1;
        ok(infoRowsByCode[code] == expected,
           "status code %d keys %d status information rows, expected %d", code,
           infoRowsByCode[code], expected);
    }
    for (int32_t unyielded : {-1, 1000})
        ok(infoRowsByCode.count(unyielded) && !yielded.count(unyielded),
           "status information has %d rows for %d, which the status code table %s",
           infoRowsByCode.count(unyielded) ? infoRowsByCode[unyielded] : 0, unyielded,
           yielded.count(unyielded) ? "yields" : "never yields");

    // The picture rows end at the terminator row, whose class is 0.
    std::map<int32_t, int32_t> bitmapByClass;
    std::map<int32_t, int> rowsByClass;
    for (int r = 0; r < m.printerBmp.rows; ++r) {
        const int32_t pictureClass = m.printerBmp.s32(r, 0);
        if (pictureClass == 0)
            continue;
        bitmapByClass[pictureClass] = m.printerBmp.s32(r, 4);
        ++rowsByClass[pictureClass];
    }
    std::set<int32_t> classesNamed;
    for (int r = 0; r < m.statusInfo.rows; ++r) {
        const int32_t pictureClass = m.statusInfo.s32(r, 24);
        classesNamed.insert(pictureClass);
        ok(rowsByClass[pictureClass] == 1,
           "status information row %d names picture class %d, which has %d printer picture rows",
           r, pictureClass, rowsByClass[pictureClass]);
    }
    for (const auto &[pictureClass, bitmap] : bitmapByClass)
        ok(classesNamed.count(pictureClass),
           "printer picture class %d (bitmap %d) is named by no status information row",
           pictureClass, bitmap);

    const std::map<int32_t, int32_t> expectedBitmaps = {{1, 511}, {2, 512}, {3, 510}};
    ok(bitmapByClass == expectedBitmaps,
       "printer picture table names %u bitmaps (class 1: %d, 2: %d, 3: %d), expected 511, 512, 510",
       static_cast<unsigned>(bitmapByClass.size()), bitmapByClass[1], bitmapByClass[2],
       bitmapByClass[3]);
}

// Monitor setting: settingId at 0, settingValue at 4.
void test_setting_names_bitmap(const ModuleTables &m) {
    int rows = 0;
    int32_t value = 0;
    for (int r = 0; r < m.monitorSetting.rows; ++r)
        if (m.monitorSetting.s32(r, 0) == 1004) {
            ++rows;
            value = m.monitorSetting.s32(r, 4);
        }
    ok(rows == 1 && value == 501, "setting 1004: %d rows, value %d, expected one row with 501",
       rows, value);
}

// The four inks, as the colour-code pair table gives them.
struct Ink {
    int colorCode = 0;
    int colorOrder = 0;
};

std::vector<Ink> inks_from_pairs(const Table &pairs) {
    std::vector<Ink> inks;
    for (int k = 0; k < pairs.rows; ++k)
        inks.push_back({u8(pairs.image, pairs.at(k, 0)), u8(pairs.image, pairs.at(k, 1))});
    return inks;
}

void test_ink_order(const qxtest::Module &module, const ModuleTables &m) {
    const auto inks = inks_from_pairs(m.cartColorCode);
    auto inkCount = module.get<QxScalarGetter>("GetInkCount");
    const int count = inkCount ? inkCount() : -1;
    ok(static_cast<int>(inks.size()) == kInks && count == kInks,
       "%u colour-code pairs, GetInkCount %d, expected %d of each",
       static_cast<unsigned>(inks.size()), count, kInks);
    if (static_cast<int>(inks.size()) != kInks)
        return;

    // ColorOrder ranks the inks by ascending ColorCode.
    for (int j = 0; j < kInks; ++j)
        for (int k = 0; k < kInks; ++k)
            ok((inks[j].colorCode < inks[k].colorCode) == (inks[j].colorOrder < inks[k].colorOrder),
               "inks %d and %d: codes %d, %d but orders %d, %d", j, k, inks[j].colorCode,
               inks[k].colorCode, inks[j].colorOrder, inks[k].colorOrder);

    // Every per-ink table: one row per ink in InkPosition order, then its
    // terminator row.
    for (const Table *t : {&m.colorNotify, &m.csicCheck, &m.inkStatusInfo, &m.inkCart,
                           &m.inkCsicCart, &m.inkIOCartSx, &m.inkCondition})
        ok(t->rows == kInks + 1, "%s has %d rows, expected %d inks and a terminator", t->name,
           t->rows, kInks);

    for (int k = 0; k < kInks && m.colorNotify.rows > k; ++k) {
        const Ink &ink = inks[k];
        // Colour notify: inkPosition 0, colorOrder 4, bytes 8-11 the pair
        // (colorCode, filler, 16-bit pairedColorOrder), colorRank 12.
        const Table &n = m.colorNotify;
        const uint8_t pairBytes[4] = {static_cast<uint8_t>(ink.colorCode), 0,
                                      static_cast<uint8_t>(ink.colorOrder), 0};
        ok(n.s32(k, 0) == k && n.s32(k, 4) == ink.colorOrder &&
               std::equal(pairBytes, pairBytes + 4, n.image.begin() + n.at(k, 8)) &&
               i16(n.image, n.at(k, 10)) == ink.colorOrder && n.s32(k, 12) == ink.colorOrder + 1,
           "colour notify row %d is %s, expected ink %d with pair (%d, %d)", k,
           tables::to_hex(n.image.data() + n.at(k, 0), n.record).c_str(), k, ink.colorCode,
           ink.colorOrder);
        // Ink labels: colorCode at 0.
        ok(m.inkStatusInfo.s32(k, 0) == ink.colorCode, "ink status row %d: colour %d, expected %d",
           k, m.inkStatusInfo.s32(k, 0), ink.colorCode);
        // Csic check: inkBit at 0, inkPosition at 4, checkIndex at 8.
        ok(m.csicCheck.s32(k, 0) == 1 << k && m.csicCheck.s32(k, 4) == k &&
               m.csicCheck.s32(k, 8) == k,
           "csic check row %d: bit 0x%X, position %d, index %d, expected 0x%X, %d, %d", k,
           m.csicCheck.s32(k, 0), m.csicCheck.s32(k, 4), m.csicCheck.s32(k, 8), 1 << k, k, k);
        // Ink condition: inkId at 0.
        ok(m.inkCondition.s32(k, 0) == kFirstInkId + k,
           "ink condition row %d: inkId %d, expected %d", k, m.inkCondition.s32(k, 0),
           kFirstInkId + k);
        // Cartridges: cartridgeId 0, colorIndex 4, colorCode 8, inkPosition 12;
        // identifiers consecutive from the black one.
        for (const Table *t : {&m.inkCart, &m.inkCsicCart, &m.inkIOCartSx}) {
            const int32_t first = t->s32(0, 0);
            ok(t->s32(k, 0) == first + k && t->s32(k, 4) == ink.colorCode - 1 &&
                   t->s32(k, 8) == ink.colorCode && t->s32(k, 12) == k,
               "%s row %d: %d, %d, %d, %d, expected %d, %d, %d, %d", t->name, k, t->s32(k, 0),
               t->s32(k, 4), t->s32(k, 8), t->s32(k, 12), first + k, ink.colorCode - 1,
               ink.colorCode, k);
        }
    }

    // The ink bits together are the value of RCALLCOLOR and the field that
    // GETWRCMASK keeps.
    int32_t allBits = 0;
    for (int k = 0; k < kInks; ++k)
        allBits |= m.csicCheck.s32(k, 0);
    auto allColor = module.get<QxScalarGetter>("RCALLCOLOR");
    auto rcMask = module.get<QxBitFieldHelper>("GETWRCMASK");
    ok(allColor && rcMask && allColor() == allBits && rcMask(0xFFFFFFFF) == allBits,
       "ink bits make 0x%X; RCALLCOLOR gives %d, GETWRCMASK(all bits) %d", allBits,
       allColor ? allColor() : -1, rcMask ? rcMask(0xFFFFFFFF) : -1);
}

// An ink report row's single set bit, located by the table's packing.
struct Condition {
    int ink = -1; // -1: no bit, or more than one
    int bit = 0;
};

Condition locate(uint64_t mask, int bitsPerInk) {
    if (mask == 0 || (mask & (mask - 1)) != 0)
        return {};
    int position = 0;
    while (!(mask >> position & 1))
        ++position;
    return {position / bitsPerInk, 1 << (position % bitsPerInk)};
}

// Ink report: conditionMask at 0 (64-bit), inkId at 8; the terminator row
// is the one whose mask is 0.
void test_report_inks(const ModuleTables &m) {
    for (const auto &[table, bitsPerInk] :
         {std::pair{&m.errorReport, 8}, std::pair{&m.warningReport, 4}}) {
        for (int r = 0; r + 1 < table->rows; ++r) {
            const uint64_t mask = u64(table->image, table->at(r, 0));
            const Condition c = locate(mask, bitsPerInk);
            const int32_t inkId = table->s32(r, 8);
            ok(c.ink >= 0 && c.ink < kInks && inkId == kFirstInkId + c.ink &&
                   inkId == m.inkCondition.s32(c.ink, 0),
               "%s row %d: mask 0x%016llX is ink %d, but inkId is %d", table->name, r,
               static_cast<unsigned long long>(mask), c.ink, inkId);
        }
    }
}

// The condition bits: the error table uses a byte per ink, the status
// code table's detail bytes carry the same bits (one bit in all eight
// bytes of a row), and the warning table uses a nibble per ink.
void test_condition_bits(const ModuleTables &m) {
    // Status code: detail at 16, statusCode at 24.
    std::set<int> detailBits;
    std::set<int32_t> bitCodes, numberCodes;
    int zeroRows = 0;
    for (int r = 0; r < m.statusCode.rows; ++r) {
        const Bytes detail(m.statusCode.image.begin() + m.statusCode.at(r, 16),
                           m.statusCode.image.begin() + m.statusCode.at(r, 24));
        const bool uniform = std::all_of(detail.begin(), detail.end(),
                                         [&](uint8_t b) { return b == detail[0]; });
        const bool restZero =
            std::all_of(detail.begin() + 1, detail.end(), [](uint8_t b) { return b == 0; });
        const int first = detail[0];
        if (first == 0 && restZero) {
            ++zeroRows;
        } else if (uniform && (first & (first - 1)) == 0) {
            ok(!detailBits.count(first), "status code row %d repeats detail bit 0x%02X", r, first);
            detailBits.insert(first);
            bitCodes.insert(m.statusCode.s32(r, 24));
        } else if (restZero && first >= 10 && first <= 13) {
            numberCodes.insert(m.statusCode.s32(r, 24));
        } else {
            ok(false, "status code row %d: detail %s is neither a bit in every byte nor a number",
               r, tables::to_hex(detail.data(), detail.size()).c_str());
        }
    }
    ok(detailBits.size() == 5 && numberCodes.size() == 4 && zeroRows == 20,
       "status code detail: %u bit rows, %u number rows, %d zero rows, expected 5, 4 and 20",
       static_cast<unsigned>(detailBits.size()), static_cast<unsigned>(numberCodes.size()),
       zeroRows);

    std::set<int> errorBits;
    std::map<std::pair<int, int>, std::pair<int, uint64_t>> errorRow; // (ink, bit) -> (inkId, mask)
    for (int r = 0; r + 1 < m.errorReport.rows; ++r) {
        const uint64_t mask = u64(m.errorReport.image, m.errorReport.at(r, 0));
        const Condition c = locate(mask, 8);
        errorBits.insert(c.bit);
        ok(!errorRow.count({c.ink, c.bit}), "error report row %d repeats ink %d bit 0x%02X", r,
           c.ink, c.bit);
        errorRow[{c.ink, c.bit}] = {m.errorReport.s32(r, 8), mask};
    }
    ok(errorBits == detailBits, "error report uses %u bits, status code detail %u; they %s",
       static_cast<unsigned>(errorBits.size()), static_cast<unsigned>(detailBits.size()),
       errorBits == detailBits ? "agree" : "differ");
    for (int bit : detailBits)
        for (int ink = 0; ink < kInks; ++ink)
            ok(errorRow.count({ink, bit}), "error report has no row for ink %d bit 0x%02X", ink,
               bit);

    // The warning table's (ink, bit) pairs, read by nibble, are error rows
    // of the same ink and bit: the same inkId under a differently packed mask.
    int warningRows = 0;
    for (int r = 0; r + 1 < m.warningReport.rows; ++r) {
        const uint64_t mask = u64(m.warningReport.image, m.warningReport.at(r, 0));
        const Condition c = locate(mask, 4);
        ++warningRows;
        const auto found = errorRow.find({c.ink, c.bit});
        if (!ok(found != errorRow.end() && (c.bit == 1 || c.bit == 2),
                "warning row %d: ink %d bit 0x%X has no error row", r, c.ink, c.bit))
            continue;
        const auto &[errorInkId, errorMask] = found->second;
        ok(m.warningReport.s32(r, 8) == errorInkId,
           "warning row %d (ink %d bit 0x%X): inkId %d, error row has %d", r, c.ink, c.bit,
           m.warningReport.s32(r, 8), errorInkId);
        ok((mask == errorMask) == (c.ink == 0),
           "warning row %d (ink %d bit 0x%X): mask 0x%llX, error mask 0x%llX", r, c.ink, c.bit,
           static_cast<unsigned long long>(mask), static_cast<unsigned long long>(errorMask));
    }
    ok(warningRows == 2 * kInks, "warning table has %d ink rows, expected %d", warningRows,
       2 * kInks);

    // The status information rows of those codes: kindA 10 exactly for the
    // codes of the bit rows, valueA 5 exactly for those of the number rows.
    for (int r = 0; r < m.statusInfo.rows; ++r) {
        const int32_t code = m.statusInfo.s32(r, 4);
        const int32_t kindA = m.statusInfo.s32(r, 8), valueA = m.statusInfo.s32(r, 28);
        ok((kindA == 10) == (bitCodes.count(code) > 0),
           "status information row %d (code %d): kindA %d", r, code, kindA);
        ok((valueA == 5) == (numberCodes.count(code) > 0),
           "status information row %d (code %d): valueA %d", r, code, valueA);
    }
}

} // namespace

int main(int argc, char **argv) {
    qxtest::Module module;
    if (!module.load(argc, argv))
        return 1;
    const ModuleTables tables = load_all(module);
    test_status_road(tables);
    test_setting_names_bitmap(tables);
    test_ink_order(module, tables);
    test_report_inks(tables);
    test_condition_bits(tables);
    return qxtest::finish("cross_tables");
}
