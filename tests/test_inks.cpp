// The inks as every per-ink table names them, whatever their number: the
// colour-code pair table gives one pair per ink (GetInkCount of them), each
// per-ink table lists the inks in InkPosition order before its terminator
// row and carries that ink's ColorCode, ColorOrder or position, and every
// ink report row's condition bit (a byte per ink in the error table, a
// nibble in the warning table) names the ink whose InkId it carries.
#include "contract.h"
#include "tables_image.h"

#include <vector>

using tables::Bytes;
using tables::i32;
using tables::u64;
using tables::u8;

namespace {

struct Table {
    const char *name = "";
    Bytes image;
    int rows = 0;
    size_t record = 0;

    int32_t s32(int row, size_t offset) const { return i32(image, row * record + offset); }
};

// Parsed by the contract's record size; nothing is parsed from an image of
// another shape.
Table load(const qxtest::Module &module, const char *name) {
    const QxContractExport *contract = qx_contract_find(name);
    const size_t record = contract != nullptr ? contract->record : 0;
    auto copied = tables::copy_table(module, name);
    Table t{name, std::move(copied.image), copied.rows, record};
    if (!ok(t.rows > 0 && t.image.size() == t.rows * record, "%s: %u bytes in %d rows of %u",
            name, static_cast<unsigned>(t.image.size()), t.rows, static_cast<unsigned>(record)))
        t.rows = 0;
    return t;
}

struct Ink {
    int colorCode, colorOrder;
};

} // namespace

int main(int argc, char **argv) {
    qxtest::Module module;
    if (!module.load(argc, argv))
        return 1;
    const Table pairs = load(module, "GetCartColorCode");
    std::vector<Ink> inks;
    for (int k = 0; k < pairs.rows; ++k)
        inks.push_back({u8(pairs.image, 2 * k), u8(pairs.image, 2 * k + 1)});
    auto inkCount = module.get<QxScalarGetter>("GetInkCount");
    const int count = static_cast<int>(inks.size());
    ok(inkCount != nullptr && inkCount() == count, "GetInkCount %d, %d colour-code pairs",
       inkCount ? inkCount() : -1, count);

    // Each per-ink table: the inks in InkPosition order, then a terminator;
    // the offset of the field that carries the ink's position, colour code
    // and colour order, where the record has one (-1 where not).
    struct PerInk {
        const char *name;
        int position, colorCode, colorOrder;
    };
    const PerInk perInk[] = {
        {"GetColorNotifyTable", 0, -1, 4}, {"GetInkStatusInfo", -1, 0, -1},
        {"GetCsicCheck", 4, -1, -1},       {"GetInkCartTable", 12, 8, -1},
        {"GetInkCsicCartTable", 12, 8, -1}, {"GetInkIOCartSxTable", 12, 8, -1},
        {"GetInkConditionIDTable", -1, -1, -1},
    };
    for (const PerInk &p : perInk) {
        const Table t = load(module, p.name);
        if (!ok(t.rows == count + 1, "%s: %d rows, expected %d inks and a terminator", p.name,
                t.rows, count))
            continue;
        for (int k = 0; k < count; ++k)
            ok((p.position < 0 || t.s32(k, p.position) == k) &&
                   (p.colorCode < 0 || t.s32(k, p.colorCode) == inks[k].colorCode) &&
                   (p.colorOrder < 0 || t.s32(k, p.colorOrder) == inks[k].colorOrder),
               "%s row %d does not carry ink %d (colour code %d, order %d)", p.name, k, k,
               inks[k].colorCode, inks[k].colorOrder);
    }
    // The colour notify table's byte 8 holds the 8-bit colour code.
    const Table notify = load(module, "GetColorNotifyTable");
    for (int k = 0; k < count && k + 1 < notify.rows; ++k)
        ok(u8(notify.image, k * notify.record + 8) == inks[k].colorCode,
           "GetColorNotifyTable row %d: colour code %d, expected %d", k,
           u8(notify.image, k * notify.record + 8), inks[k].colorCode);

    // Report rows: the one set bit of the mask locates the ink, whose InkId
    // the row carries; the terminator row's mask is 0.
    const Table conditions = load(module, "GetInkConditionIDTable");
    for (const auto &[name, bitsPerInk] :
         {std::pair{"GetInkErrReportIDTable", 8}, std::pair{"GetInkWrnReportIDTable", 4}}) {
        const Table reports = load(module, name);
        for (int r = 0; r < reports.rows; ++r) {
            const uint64_t mask = u64(reports.image, r * reports.record);
            if (r + 1 == reports.rows) {
                ok(mask == 0, "%s: the terminator row's mask is %#llx", name,
                   static_cast<unsigned long long>(mask));
                continue;
            }
            int ink = -1;
            if (mask != 0 && (mask & (mask - 1)) == 0)
                for (int bit = 0; bit < 64; ++bit)
                    if (mask >> bit & 1)
                        ink = bit / bitsPerInk;
            ok(ink >= 0 && ink < count && ink + 1 < conditions.rows &&
                   reports.s32(r, 8) == conditions.s32(ink, 0),
               "%s row %d: mask %#llx names ink %d, but the row's inkId is %d", name, r,
               static_cast<unsigned long long>(mask), ink, reports.s32(r, 8));
        }
    }
    return qxtest::finish("inks");
}
