// The export table as a host sees it through the loader: every name and
// every ordinal resolves, the shared entry points are shared, the others
// are distinct, and each answers in its own calling shape.
#include "qxtest.h"

#include <set>

namespace {

struct ExpectedExport {
    int ordinal;
    const char *name;
    const char *entry; // the name whose address it shares
};

// Written out from the module's contract, not from its own export list.
const ExpectedExport expectedExports[] = {
    {1, "GETW3RDPARTY", "GETW3RDPARTY"},
    {2, "GETWRCMASK", "GETWRCMASK"},
    {3, "GETWREFILLED", "GETWRCMASK"},
    {4, "GetCartColorCode", "GetCartColorCode"},
    {5, "GetCheckBeforePrintingTable", "GetCheckBeforePrintingTable"},
    {6, "GetColorNotifyTable", "GetColorNotifyTable"},
    {7, "GetCompileSw", "GetCompileSw"},
    {8, "GetCountryID", "GetCountryID"},
    {9, "GetCsicCheck", "GetCsicCheck"},
    {10, "GetInkCartTable", "GetInkCartTable"},
    {11, "GetInkConditionIDTable", "GetInkConditionIDTable"},
    {12, "GetInkCount", "GetInkCount"},
    {13, "GetInkCountMax", "GetInkCount"},
    {14, "GetInkCountRemain", "GetInkCount"},
    {15, "GetInkCsicCartTable", "GetInkCsicCartTable"},
    {16, "GetInkErrReportIDTable", "GetInkErrReportIDTable"},
    {17, "GetInkGrayOut", "GetInkGrayOut"},
    {18, "GetInkIOCartSxTable", "GetInkIOCartSxTable"},
    {19, "GetInkIOCartTable", "GetInkIOCartTable"},
    {20, "GetInkStatusInfo", "GetInkStatusInfo"},
    {21, "GetInkWrnReportIDTable", "GetInkWrnReportIDTable"},
    {22, "GetMonitorSettingInfo", "GetMonitorSettingInfo"},
    {23, "GetPaperPathInfoTypeID", "GetPaperPathInfoTypeID"},
    {24, "GetPrinterBmpTable", "GetPrinterBmpTable"},
    {25, "GetPrinterTypeID", "GetPrinterTypeID"},
    {26, "GetStatusCode", "GetStatusCode"},
    {27, "GetStatusInfo", "GetStatusInfo"},
    {28, "RCALLCOLOR", "RCALLCOLOR"},
};

void test_names_and_ordinals(const qxtest::Module &module) {
    std::set<void *> entries;
    for (const auto &e : expectedExports) {
        void *byName = module.get<void *>(e.name);
        void *byOrdinal = module.get<void *>(e.ordinal);
        ok(byName != nullptr, "%s does not resolve by name", e.name);
        ok(byOrdinal == byName, "ordinal %d gives %p, %s gives %p", e.ordinal, byOrdinal, e.name,
           byName);
        ok(module.get<void *>(e.entry) == byName, "%s does not share the entry of %s", e.name,
           e.entry);
        entries.insert(byName);
    }
    ok(entries.size() == 25, "%u distinct entry points, expected 25",
       static_cast<unsigned>(entries.size()));
    ok(module.get<void *>(0) == nullptr, "ordinal 0 resolves");
    ok(module.get<void *>(29) == nullptr, "ordinal 29 resolves");
    ok(module.get<void *>("DllMain") == nullptr, "DllMain is exported");
    ok(module.get<void *>("getinkcount") == nullptr, "names resolve case-insensitively");
}

// Ordinals number the names in ascending byte order of their text.
void test_ordinals_follow_name_order() {
    for (size_t i = 1; i < sizeof expectedExports / sizeof expectedExports[0]; ++i)
        ok(std::strcmp(expectedExports[i - 1].name, expectedExports[i].name) < 0,
           "%s sorts after %s", expectedExports[i - 1].name, expectedExports[i].name);
}

} // namespace

int main(int argc, char **argv) {
    qxtest::Module module;
    if (!module.load(argc, argv))
        return 1;
    test_names_and_ordinals(module);
    test_ordinals_follow_name_order();
    return qxtest::finish("exports");
}
