/*
 * Compares what the module's tables say with each other and with its resources, after inspect has
 * filled the Inspection. check_module runs the checks in turn over one shared CheckResult. A check
 * notes how many problems exist when it starts and adds its summary line to passed only if that
 * count has not grown, so problems must be appended to and not trimmed. The status road and bitmap
 * checks walk the tables through Roads, so check_module first makes sure that the four tables they
 * need have bytes to read.
 */
#include "checks/check.h"

#include <map>
#include <set>

#include "checks/road.h"
#include "common/text.h"

namespace qxdump {

namespace {

// A hostile table can name thousands of rows: a check lists the first few
// findings of its kind, and a list the first few numbers, then counts the rest.
constexpr size_t mostListed = 20;

// With 23 values this gives the first 20, separated by commas, then " and 3 more"; an empty vector
// gives an empty string.
std::string list(const std::vector<int64_t> &values) {
    std::string text;
    for (size_t i = 0; i < values.size() && i < mostListed; ++i)
        text += (text.empty() ? "" : ", ") + decimal(values[i]);
    if (values.size() > mostListed)
        text += " and " + decimal(static_cast<int64_t>(values.size() - mostListed)) + " more";
    return text;
}

// Findings of one kind: the count of those not listed is one of that kind too.
class Findings {
public:
    // Keeps a reference to the result's problem vector, so the CheckResult must outlive this
    // object.
    Findings(CheckResult &result, FindingCode code) : problems_(result.problems), code_(code) {}
    // The count of unlisted findings is written when the object goes out of scope. That is why
    // callers open a block around it: the closing line then directly follows its own kind, before
    // anything else is appended.
    ~Findings() {
        if (unlisted_)
            problems_.push_back({code_, "... and " + decimal(static_cast<int64_t>(unlisted_)) +
                                            " more like it"});
    }
    void add(std::string text) {
        if (listed_ < mostListed) {
            ++listed_;
            problems_.push_back({code_, std::move(text)});
        } else {
            ++unlisted_;
        }
    }

private:
    std::vector<Finding> &problems_;
    FindingCode code_;
    size_t listed_ = 0, unlisted_ = 0;
};

// Every sized-table getter: N a multiple of the record, N / record == C.
// A table whose calls went wrong is a finding of its own already.
void check_sizes(const Inspection &in, CheckResult &result) {
    // Tables with a problem are passed over without a new finding, but they clear allRead, because
    // the summary line speaks for the whole set of tables.
    size_t before = result.problems.size();
    bool allRead = true;
    for (const auto &t : in.tables) {
        const auto &r = t.read;
        const std::string name = t.layout->getter;
        if (!r.problem.empty()) {
            allRead = false;
            continue;
        }
        // With a 12-byte record, N = 40 leaves a remainder of 4 and is reported here. N = 36
        // divides evenly into 3 records, so the next branch compares that 3 with C. One table gets
        // at most one of the two findings.
        if (r.size % t.layout->recordSize != 0) {
            result.problems.push_back({FindingCode::TableSizeMismatch,
                                       name + ": N " + decimal(r.size) +
                                           " is not a multiple of its " +
                                           decimal(t.layout->recordSize) + "-byte record"});
        } else if (r.size / t.layout->recordSize != static_cast<uint32_t>(r.rows)) {
            result.problems.push_back({FindingCode::TableSizeMismatch,
                                       name + ": N " + decimal(r.size) + " holds " +
                                           decimal(r.size / t.layout->recordSize) +
                                           " records of " + decimal(t.layout->recordSize) +
                                           " bytes, but C is " + decimal(r.rows)});
        }
    }
    if (allRead && result.problems.size() == before)
        result.passed.push_back(decimal(static_cast<int64_t>(in.tables.size())) +
                                " sized tables: N a multiple of the record, N / record = C");
}

// Follows the road in two steps, each with its own findings and summary line: from yielded status
// codes to the status information rows keyed by them, then from those rows' picture classes to
// printer picture rows.
void check_status_road(const Inspection &in, const Resources &resources, CheckResult &result) {
    Roads roads(in, resources);
    size_t before = result.problems.size();
    // Rows are grouped by code so that a code is reported once however many rows yield it: code 7
    // in rows 2 and 5 gives one finding that names "rows 2, 5". Row numbers count from 0.
    std::map<int32_t, std::vector<int64_t>> yieldingRows;
    for (size_t r = 0; r < roads.codes().size(); ++r)
        yieldingRows[roads.codes()[r].statusCode].push_back(static_cast<int64_t>(r));
    std::set<int32_t> keys;
    for (const auto &info : roads.infos())
        keys.insert(info.statusCode);
    {
        Findings found(result, FindingCode::StatusCodeUnkeyed);
        for (const auto &[code, rows] : yieldingRows)
            if (!keys.count(code))
                found.add("status code " + decimal(code) + ", yielded by status code table row" +
                          (rows.size() > 1 ? "s " : " ") + list(rows) +
                          ", keys no status information row");
    }
    if (result.problems.size() == before)
        result.passed.push_back(decimal(static_cast<int64_t>(yieldingRows.size())) +
                                " status codes yielded, each keys a status information row");

    // Taken afresh, so that unkeyed status codes found above do not withhold the summary line of
    // the picture classes.
    before = result.problems.size();
    std::map<int32_t, std::vector<int64_t>> unresolved;
    std::set<int32_t> named;
    for (size_t r = 0; r < roads.infos().size(); ++r) {
        int32_t c = roads.infos()[r].pictureClass;
        named.insert(c);
        if (!roads.printerRowOf(c))
            unresolved[c].push_back(static_cast<int64_t>(r));
    }
    {
        Findings found(result, FindingCode::PictureClassUnresolved);
        for (const auto &[c, rows] : unresolved)
            found.add("picture class " + decimal(c) + ", named by status information row" +
                      (rows.size() > 1 ? "s " : " ") + list(rows) + ", has no printer picture row");
    }
    if (result.problems.size() == before)
        result.passed.push_back(decimal(static_cast<int64_t>(named.size())) +
                                " picture classes named, each has a printer picture row");
}

// Bitmap numbers come from two places, the printer picture rows and the monitor setting
// bitmapSetting; both are counted in references and looked up the same way.
void check_bitmap_numbers(const Inspection &in, const Resources &resources, CheckResult &result) {
    size_t before = result.problems.size();
    int references = 0;
    Roads roads(in, resources);
    bool found = false;
    {
        Findings named(result, FindingCode::BitmapMissing);
        for (size_t r = 0; r < roads.printers().size(); ++r) {
            const auto &p = roads.printers()[r];
            // A terminator row is skipped before the count, so it adds neither a reference nor a
            // finding.
            if (roads.isTerminator(r))
                continue;
            ++references;
            // An empty answer from bitmapPresent counts as missing, so check_module calls this
            // check only when resources.unread() is empty.
            if (!roads.bitmapPresent(p.bitmapId).value_or(false))
                named.add("printer picture row " + decimal(static_cast<int64_t>(r)) +
                          " (picture class " + decimal(p.pictureClass) + ") names bitmap " +
                          decimal(p.bitmapId) +
                          ", which is no RT_BITMAP resource in language 1033");
        }
        for (const auto &s : roads.settings())
            if (s.settingId == bitmapSetting) {
                // Set as soon as the setting exists, even if its bitmap is missing. One wrong
                // number is therefore not also reported as an absent setting.
                found = true;
                ++references;
                if (!roads.bitmapPresent(s.settingValue).value_or(false))
                    named.add("setting 1004 names bitmap " + decimal(s.settingValue) +
                              ", which is no RT_BITMAP resource in language 1033");
            }
    }
    if (!found)
        result.problems.push_back(
            {FindingCode::BitmapSettingMissing, "the monitor setting table has no setting 1004"});
    if (result.problems.size() == before)
        result.passed.push_back(decimal(references) +
                                " bitmap numbers named by tables, each an RT_BITMAP in 1033");
}

void check_icons(const Inspection &in, CheckResult &result) {
    size_t before = result.problems.size();
    std::set<int64_t> images;
    for (const auto &i : in.icons)
        if (!i.entry->name.named())
            images.insert(i.entry->name.id);
    // With neither images nor groups there is nothing to compare, so the check adds no finding and
    // no summary line.
    if (images.empty() && in.groups.empty())
        return;
    // The set is ordered, so its last element is the highest number. Images 1, 2 and 5 give
    // highest = 5 and the gaps 3 and 4.
    int64_t highest = images.empty() ? 0 : *images.rbegin();
    std::vector<int64_t> gaps;
    for (int64_t n = 1; n <= highest; ++n)
        if (!images.count(n))
            gaps.push_back(n);
    if (!gaps.empty())
        result.problems.push_back({FindingCode::IconNumbering,
                                   "icon images are not numbered 1 to " + decimal(highest) +
                                       " without gaps: missing " + list(gaps)});
    std::map<int64_t, std::vector<int64_t>> owners;
    {
        Findings found(result, FindingCode::IconGroupImageMissing);
        for (const auto &g : in.groups) {
            for (const auto &e : g.group.entries) {
                // A group that lists the same image twice is entered twice, so the "exactly one"
                // test below sees two owners and reports the image.
                owners[e.id].push_back(g.entry->name.id);
                if (!images.count(e.id))
                    found.add("icon group " + g.entry->name.shown() + " lists image " +
                              decimal(e.id) + ", which is no RT_ICON resource");
            }
        }
    }
    {
        Findings found(result, FindingCode::IconImageGroups);
        for (int64_t image : images) {
            // Indexing creates an empty vector for an image that no group listed, which then shows
            // up as "listed by 0 groups".
            const auto &groups = owners[image];
            if (groups.size() != 1)
                found.add("icon image " + decimal(image) + " is listed by " +
                          decimal(static_cast<int64_t>(groups.size())) + " groups" +
                          (groups.empty() ? "" : " (" + list(groups) + ")") + ", not exactly one");
        }
    }
    if (result.problems.size() == before)
        result.passed.push_back(decimal(static_cast<int64_t>(images.size())) +
                                " icon images numbered 1 to " + decimal(highest) +
                                " without gaps, each in exactly one of " +
                                decimal(static_cast<int64_t>(in.groups.size())) + " groups");
}

} // namespace

CheckResult check_module(const Inspection &in, const Resources &resources) {
    CheckResult result;
    check_sizes(in, result);
    // The road and the bitmap numbers need these four tables readable; the
    // first that is not is named (its own finding says why).
    std::string unreadable;
    // The test is for an empty image, not for a problem: a table that was copied but reported a
    // differing row count still has bytes, and the road is checked on them. The result of table()
    // is used without a null test, so these names must be among table_layouts().
    for (const char *getter : {"GetStatusCode", "GetStatusInfo", "GetPrinterBmpTable",
                               "GetMonitorSettingInfo"})
        if (unreadable.empty() && in.table(getter)->read.image.empty())
            unreadable = getter;
    if (unreadable.empty()) {
        check_status_road(in, resources, result);
        if (resources.unread().empty())
            check_bitmap_numbers(in, resources, result);
        else
            result.problems.push_back(
                {FindingCode::BitmapsUnchecked,
                 "the bitmap numbers named by tables cannot be checked: " + resources.unread()});
    } else {
        result.problems.push_back({FindingCode::RoadUnchecked,
                                   "the status road and the bitmap numbers cannot be checked: " +
                                       unreadable + ", which they need, is unreadable"});
    }
    // Unread resources (the budget spent) would read as images no group lists.
    if (resources.unread().empty())
        check_icons(in, result);
    return result;
}

} // namespace qxdump
