/*
 * Builds the Inspection of a module: it calls the exports, decodes the resources and gathers
 * everything found wrong in one list of findings. inspect drives the steps in an order they depend
 * on: read_calls fills the exports and tables, share_entries needs those exports, read_resources
 * fills the icons and groups, and check_module then compares the lot. Calls are first collected as
 * requests, run together, and their results handed back to the scalars, helpers, blocks and
 * tables. Much of the Inspection points into the layout lists and the Resources, which must
 * therefore outlive it.
 */
#include "checks/inspection.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "checks/check.h"
#include "common/text.h"

namespace qxdump {

using protocol::CallReply;
using protocol::CallShape;

// Compares the getter's text, not its address, and returns null for a name that has no layout. A
// table that could not be called is still found, since read_calls adds an entry for each layout.
// The pointer goes into the tables vector, so adding to that vector can invalidate it.
const TableResult *Inspection::table(const char *getter) const {
    for (const auto &t : tables)
        if (std::strcmp(t.layout->getter, getter) == 0)
            return &t;
    return nullptr;
}

namespace {

// Gives the record as it lies in memory, so that it can be compared byte by byte with the end of a
// table image. Record must be trivially copyable for the memcpy to be valid.
template <typename Record> std::vector<uint8_t> bytes_of(const Record &record) {
    std::vector<uint8_t> bytes(sizeof record);
    std::memcpy(bytes.data(), &record, sizeof record);
    return bytes;
}

// Each terminator as the family's header and tables give it.
const std::vector<std::pair<const char *, std::vector<uint8_t>>> &terminators() {
    // Built on the first call and then shared, so callers may keep the reference. A getter that is
    // not in this list has no known terminator, and terminator_row returns nothing for it.
    static const std::vector<std::pair<const char *, std::vector<uint8_t>>> all = {
        {"GetColorNotifyTable", bytes_of(QxColorNotify{-1, -1, 0xFF, 0, -1, 0})},
        {"GetCsicCheck", bytes_of(QxCsicCheck{-1, -2, 0})},
        {"GetInkCartTable", bytes_of(QxCartridge{-1, 17, 0, -1})},
        {"GetInkConditionIDTable", bytes_of(QxInkCondition{})},
        {"GetInkCsicCartTable", bytes_of(QxCartridge{-1, 17, 0, -1})},
        {"GetInkErrReportIDTable", bytes_of(QxInkReport{})},
        {"GetInkIOCartSxTable", bytes_of(QxCartridge{-1, 17, 0, -1})},
        {"GetInkIOCartTable", bytes_of(QxCartridge{-1, 17, 0, -1})},
        {"GetInkStatusInfo", bytes_of(QxInkStatusInfo{})},
        {"GetInkWrnReportIDTable", bytes_of(QxInkReport{})},
        {"GetMonitorSettingInfo", bytes_of(QxMonitorSetting{})},
        {"GetPrinterBmpTable", bytes_of(QxPrinterBmp{0, 0, 1, 0, 0})},
    };
    return all;
}

// Arguments that show which bits each helper keeps.
constexpr uint32_t probeArguments[] = {0x00000000, 0x0000000F, 0x00000008, 0x00000F00,
                                       0x00000500, 0xFFFFF0FF, 0xFFFFFFF0, 0xFFFFFFFF,
                                       0x12345678};
// table_read takes a rowCount that still holds this value after a refused call as one the call did
// not write.
constexpr uint32_t poison = 0xCDCDCDCDu;

std::string bytes_text(uint32_t n) { return decimal(n) + (n == 1 ? " byte" : " bytes"); }

// What a call did wrong besides its result: the calling convention, the
// registers it must keep, writes around its buffer and integers.
void call_faults(const std::string &what, const CallReply &r, const std::string &declared,
                 std::vector<Finding> &out) {
    // A C function leaves its arguments on the stack for the caller, so a count other than 0 shows
    // that the callee removed them, as a stdcall function does.
    if (r.popped)
        out.push_back({FindingCode::CallingConvention,
                       what + " removed " + bytes_text(r.popped) +
                           " of arguments itself: the wrong calling convention (exports are C "
                           "functions; the caller removes the arguments)"});
    if (r.registers & 16)
        out.push_back({FindingCode::DirectionFlag,
                       what + " returned with the direction flag set (a C function must leave "
                              "it clear)"});
    // Bits 0 to 3 stand for the four registers in the order of the array below, and bit 4 is the
    // direction flag tested above. A mask of 5 (binary 0101) names "ebx, edi".
    if (r.registers & 15) {
        std::string names;
        const char *all[] = {"ebx", "esi", "edi", "ebp"};
        for (int i = 0; i < 4; ++i)
            if (r.registers & (1u << i))
                names += (names.empty() ? "" : ", ") + std::string(all[i]);
        out.push_back({FindingCode::PreservedRegisters,
                       what + " changed " + names + ", which a C function must preserve"});
    }
    if (r.before)
        out.push_back({FindingCode::WroteBeforeBuffer,
                       what + " wrote " + bytes_text(r.before) + " before its buffer"});
    // declared says how large the buffer was, in words, and is used in this text alone; callers
    // whose call has no buffer pass an empty string.
    if (r.past)
        out.push_back(
            {FindingCode::WrotePastBuffer, what + " wrote " + bytes_text(r.past) + " past " + declared});
    if (r.outsPast)
        out.push_back({FindingCode::WrotePastRowCount,
                       what + " wrote " + bytes_text(r.outsPast) + " past the rowCount integer"});
}

const char *phase_name(uint32_t phase) {
    return phase == 0 ? "size query" : phase == 1 ? "copy call" : "copy call declaring N + 1";
}

// The two calls of the protocol, and a copy call it must refuse.
TableRead table_read(const char *name, const CallResult &call, std::vector<Finding> &findings) {
    // Goes through up to three replies in call order: size query, copy call, and copy call
    // declaring one byte too many. Fewer replies mean that the exchange ended early, and what the
    // earlier ones told is still kept.
    TableRead t;
    // Marks where this table's findings begin; the first one added after it becomes t.problem at
    // the end.
    const size_t first = findings.size();
    auto fail = [&](FindingCode code, const std::string &text) {
        findings.push_back({code, std::string(name) + " " + text});
    };
    // A fault the three calls share (the calling convention, say) is named once.
    std::vector<std::string> seen;
    // Compares the fault texts without their leading call name. " removed 8 bytes ..." from the
    // size query and again from the copy call is thus one finding, while a different byte count is
    // a different text and is reported too.
    auto faults = [&](const std::string &what, const protocol::CallReply &r,
                      const std::string &declared) {
        std::vector<Finding> found;
        call_faults(what, r, declared, found);
        for (const auto &f : found) {
            std::string kind = f.text.substr(what.size());
            if (std::find(seen.begin(), seen.end(), kind) == seen.end()) {
                seen.push_back(kind);
                findings.push_back(f);
            }
        }
    };
    // A skipped call gets a problem text but no finding here, and so does not add to the list of
    // findings. A call that failed by itself is reported together with the phase it had reached.
    if (call.skipped)
        t.problem = call.failure;
    else if (!call.replied && !call.failure.empty())
        fail(FindingCode::CallFailed, std::string(phase_name(call.phase)) + ": " + call.failure);
    const auto &replies = call.replies;
    if (!replies.empty()) {
        const auto &q = replies[0];
        faults(std::string(name) + " size query", q, "");
        t.queryResult = q.result;
        t.size = q.sizeOut;
        t.rows = static_cast<int32_t>(q.rowsOut);
        // One finding at most comes from this chain: N is judged only if the query returned 1,
        // since otherwise the size it left means nothing.
        if (t.queryResult != 1)
            fail(FindingCode::SizeQueryResult,
                 "size query returned " + decimal(t.queryResult) + ", expected 1");
        else if (t.size == 0)
            fail(FindingCode::EmptyTable, "size query reports N = 0: an empty table");
        else if (t.size > protocol::largestCopy)
            fail(FindingCode::TableTooLarge, "size query reports N = " + decimal(t.size) +
                                                 ", over the limit of " +
                                                 decimal(protocol::largestCopy) +
                                                 " bytes: not copied");
    }
    if (replies.size() >= 2) {
        const auto &r = replies[1];
        faults(std::string(name) + " copy call", r,
               "the " + decimal(t.size) + " bytes it declared");
        t.copyResult = r.result;
        t.copiedRows = static_cast<int32_t>(r.rowsOut);
        if (r.result != 1) {
            fail(FindingCode::CopyResult, "copy call declaring " + decimal(t.size) +
                                              " bytes returned " + decimal(r.result) +
                                              ", expected 1");
        } else if (r.changed == 0) {
            // Its rows would be the fill pattern, read as data.
            fail(FindingCode::CopyUntouched,
                 "copy call returned 1 but left its buffer of " + bytes_text(t.size) +
                     " untouched (still the 0xCD fill): nothing of it is decoded");
        } else {
            // The only place where bytes are accepted: the call returned 1 and changed its buffer.
            // The two comparisons below add findings but keep the image, so a table can have both
            // a problem and an image that later checks read.
            t.image = r.image;
            if (t.copiedRows != t.rows)
                fail(FindingCode::CopyRowCount, "copy call reports " + decimal(t.copiedRows) +
                                                    " rows, size query " + decimal(t.rows));
            if (r.sizeOut != t.size)
                fail(FindingCode::CopyBufferSize, "copy call changed bufferSize from " +
                                                      decimal(t.size) + " to " +
                                                      decimal(r.sizeOut));
        }
    }
    if (replies.size() >= 3) {
        const auto &r = replies[2];
        // One byte more than N must be refused. For N = 48 the call declares 49 and should return
        // 0, leave the buffer and rowCount as they were, and leave bufferSize at 49.
        const uint32_t wrong = t.size + 1;
        const std::string what = "copy call declaring " + decimal(wrong) + " bytes (N + 1)";
        faults(std::string(name) + " " + what, r, "the " + decimal(wrong) + " bytes it declared");
        if (r.result != 0)
            fail(FindingCode::OversizeCopyResult,
                 what + " returned " + decimal(r.result) + ", expected 0");
        // Collects what the refused call touched, for example "3 bytes of its buffer, rowCount".
        // An empty string means that it left everything alone.
        std::string wrote;
        if (r.changed)
            wrote = bytes_text(r.changed) + " of its buffer";
        if (r.rowsOut != poison)
            wrote += (wrote.empty() ? "" : ", ") + std::string("rowCount");
        if (r.sizeOut != wrong)
            wrote += (wrote.empty() ? "" : ", ") + std::string("bufferSize");
        if (!wrote.empty())
            fail(FindingCode::OversizeCopyWrote, what + " failed but wrote " + wrote);
    }
    // The name and the space after it are cut off, which relies on the texts added here beginning
    // with exactly that; fail and the names passed to faults both see to it.
    if (findings.size() > first)
        t.problem = findings[first].text.substr(std::strlen(name) + 1);
    if (t.copyResult != 1)
        t.image.clear();
    return t;
}

// Works in two passes over the same lists: the first collects requests for what is callable, the
// second looks up each result and stores it. An export that could not be called still gets its
// entry, without a value.
void read_calls(Module &module, Inspection &in) {
    auto &findings = in.findings;
    // Every call, in one list, so that they run in as few batches as they can.
    std::vector<CallRequest> requests;
    for (const auto &e : export_names()) {
        // Keeps a pointer to the element of export_names(), so that list must stay in place as
        // long as the Inspection is used. The last member, the sharing, is filled in later by
        // share_entries.
        in.exports.push_back(
            {&e, module.present(e), module.rva(e), module.ordinal(e), module.forwarder(e), {}});
        if (e.shape == Shape::Scalar && module.callable(e))
            requests.push_back({CallShape::Scalar, e.name, 0});
        // Noted whether or not the helper can be called, so that its name has a place in the probe
        // results even when they are empty.
        if (e.shape == Shape::BitField)
            in.helperNames.push_back(e.name);
    }
    // Nine requests per callable helper, one for each probe argument.
    for (const char *name : in.helperNames)
        if (module.callable(export_named(name)))
            for (uint32_t argument : probeArguments)
                requests.push_back({CallShape::BitField, name, argument});
    // For a block the argument carries the size in bytes, unlike the 0 given for scalars and
    // tables.
    for (const auto &layout : block_layouts())
        if (module.callable(export_named(layout.getter)))
            requests.push_back({CallShape::FixedCopy, layout.getter, layout.size});
    for (const auto &layout : table_layouts())
        if (module.callable(export_named(layout.getter)))
            requests.push_back({CallShape::Table, layout.getter, 0});
    // results[i] must answer requests[i], because result_of finds the index in one vector and uses
    // it in the other.
    const std::vector<CallResult> results = module.calls(requests);
    // Returns null if no request was made, which is how the loops below recognise an export that
    // was not callable. The argument counts only for helpers, which have several requests under
    // one name; for the other shapes callers pass 0, even for a block whose request holds its
    // size.
    auto result_of = [&](CallShape shape, const char *name,
                         uint32_t argument) -> const CallResult * {
        for (size_t i = 0; i < requests.size(); ++i)
            if (requests[i].shape == shape && requests[i].name == name &&
                (shape != CallShape::BitField || requests[i].argument == argument))
                return &results[i];
        return nullptr;
    };

    for (const auto &e : export_names()) {
        if (e.shape != Shape::Scalar)
            continue;
        std::optional<int> value;
        if (const CallResult *c = result_of(CallShape::Scalar, e.name, 0)) {
            if (c->replied) {
                value = c->replies[0].result;
                call_faults(e.name, c->replies[0], "", findings);
            } else if (!c->failure.empty() && !c->skipped) {
                findings.push_back({FindingCode::CallFailed, std::string(e.name) + ": " + c->failure});
            }
        }
        // Stored even without a value, so that a scalar that was not called or gave no answer is
        // still listed.
        in.scalars.emplace_back(e.name, value);
    }
    // One row per argument, made before any result is known. The loop over helpers then appends
    // one column at a time.
    for (uint32_t argument : probeArguments)
        in.probes.push_back({argument, {}});
    for (const char *name : in.helperNames) {
        const size_t before = findings.size();
        for (auto &probe : in.probes) {
            std::optional<int> value;
            const CallResult *c = result_of(CallShape::BitField, name, probe.argument);
            const std::string what = std::string(name) + "(" + hex(probe.argument, 8) + ")";
            if (c && c->replied) {
                value = c->replies[0].result;
                // One fault of a helper is enough to know.
                if (findings.size() == before) {
                    call_faults(what, c->replies[0], "", findings);
                    // A 4-bit field can hold 0 to 15, so -1 or 16 shows that the helper did not
                    // mask its result. The value is stored all the same.
                    if (*value < 0 || *value > 15)
                        findings.push_back({FindingCode::BitFieldRange,
                                            what + " returned " + decimal(*value) +
                                                ", not a 4-bit field"});
                }
            } else if (c && !c->failure.empty() && !c->skipped) {
                findings.push_back({FindingCode::CallFailed, what + ": " + c->failure});
            }
            // An empty result is appended as well. Without it, the results of later helpers would
            // move up and no longer match their position in helperNames.
            probe.results.push_back(value);
        }
    }
    for (const auto &layout : block_layouts()) {
        BlockRead block{&layout, std::nullopt, {}};
        if (const CallResult *c = result_of(CallShape::FixedCopy, layout.getter, 0)) {
            if (!c->replied) {
                if (!c->failure.empty() && !c->skipped)
                    findings.push_back(
                        {FindingCode::CallFailed, std::string(layout.getter) + ": " + c->failure});
            } else {
                const auto &r = c->replies[0];
                block.result = r.result;
                call_faults(layout.getter, r, "its " + decimal(layout.size) + "-byte block",
                            findings);
                // The result is judged before the contents: an untouched block is reported only if
                // the call claimed success.
                if (r.result != 1)
                    findings.push_back({FindingCode::BlockResult,
                                        std::string(layout.getter) + " returned " +
                                            decimal(r.result) + ", expected 1"});
                else if (r.changed == 0)
                    findings.push_back({FindingCode::BlockUntouched,
                                        std::string(layout.getter) +
                                            " returned 1 but left its block of " +
                                            bytes_text(layout.size) + " untouched (still the " +
                                            "0xCD fill): nothing of it is decoded"});
                // A block that failed, or that was left as the 0xCD fill,
                // holds nothing of the module's: none of it is decoded.
                if (r.result == 1 && r.changed)
                    block.image = r.image;
            }
        }
        // Added whether or not the call succeeded; an empty result and an empty image tell that
        // there is nothing to show.
        in.blocks.push_back(std::move(block));
    }
    for (const auto &layout : table_layouts()) {
        TableRead read;
        // A table without a request is not a finding: read.problem just says whether the getter is
        // forwarded elsewhere or not exported.
        if (const CallResult *c = result_of(CallShape::Table, layout.getter, 0))
            read = table_read(layout.getter, *c, findings);
        else if (const std::string &to = module.forwarder(export_named(layout.getter));
                 !to.empty())
            read.problem = "forwarded to " + shown_ansi(to) + ": not called";
        else
            read.problem = "not exported";
        // Has to come before the next line, which moves read into the table entry and would leave
        // no image to look at.
        const auto terminator = terminator_row(layout, read.image);
        in.tables.push_back({&layout, std::move(read), terminator});
    }
    if (!module.calls_stopped().empty())
        findings.push_back({FindingCode::CallsStopped, module.calls_stopped()});

}

// Takes the first entry that lists the image, in group order, or null if there is none. Further
// groups with the same image are left to check_icons.
const GroupEntry *group_entry(const Inspection &in, WORD image) {
    for (const auto &g : in.groups)
        for (const auto &e : g.group.entries)
            if (e.id == image)
                return &e;
    return nullptr;
}

// Sorts each resource into the list of its kind in one pass, completes the icons in a second, and
// only then turns problems into findings. The stored entry pointers refer to the Resources object.
void read_resources(const Resources &resources, Inspection &in) {
    for (const auto &e : resources.entries()) {
        // The numbers compared below are the standard Windows types: 2 bitmap, 3 icon, 6 string,
        // 10 rcdata, 14 icon group, 16 version. A resource whose type or name is a string gets 0
        // here and ends up in others.
        bool numbered = !e.type.named() && !e.name.named();
        WORD type = numbered ? e.type.id : 0;
        auto found = resources.find(e.type, e.name, e.language());
        // Bytes that could not be fetched leave this text as the resource's problem. The branches
        // below validate only while the problem is empty, so the first cause is kept and empty
        // data is not judged as broken.
        const std::string fetchProblem = found ? "" : resources.fetch_problem(e);
        Bytes data = found ? *found : Bytes{};
        DWORD size = data.size;
        if (type == 2) {
            BitmapInfo b{&e, size, {}, fetchProblem};
            DibLayout layout;
            // The header is read only after validate_bitmap has accepted the data, so a broken
            // bitmap keeps an empty dib. Icon groups below follow the same order.
            if (b.problem.empty())
                b.problem = validate_bitmap(data, layout);
            if (b.problem.empty())
                b.dib = read_dib_header(data);
            in.bitmaps.push_back(b);
        } else if (type == 3) {
            // Not validated yet: the group entry that lists the image may come later in this loop,
            // so icons wait until the groups are complete.
            in.icons.push_back({&e, size, {}, fetchProblem, {}});
        } else if (type == 14) {
            IconGroupInfo g{&e, size, {}, fetchProblem};
            if (g.problem.empty())
                g.problem = validate_icon_group(data);
            if (g.problem.empty())
                g.group = read_icon_group(data);
            in.groups.push_back(g);
        } else if (type == 10) {
            RcdataInfo r{&e, size, {}, fetchProblem, {}};
            if (r.problem.empty() && is_png(data)) {
                PngFacts facts;
                r.problem = validate_png(data, facts);
                // Set for anything that is_png accepts, even if validate_png then reports a
                // problem. The finding further down uses it to say "rcdata (PNG)"; the size and
                // chunks are filled in only if there was no problem.
                r.png.valid = true;
                if (r.problem.empty()) {
                    r.png.width = facts.width;
                    r.png.height = facts.height;
                    r.png.bitDepth = facts.bitDepth;
                    r.png.colorType = facts.colorType;
                    r.chunks = std::move(facts.chunks);
                }
            }
            in.rcdata.push_back(r);
        } else if (type == 6) {
            StringBlockInfo s{&e, size, {}, fetchProblem};
            if (s.problem.empty())
                s.problem = validate_string_block(data, e.name.id, s.block);
            // Drops whatever validate_string_block may have filled in before it met the problem,
            // so that no half-decoded block is shown.
            if (!s.problem.empty())
                s.block = {};
            in.stringBlocks.push_back(std::move(s));
        } else if (type == 16 && !in.version) {
            // Only the first version resource comes here; once in.version is set, further ones go
            // to others.
            VersionResource v{&e, {}, fetchProblem};
            v.info.bytes = size;
            if (v.problem.empty())
                v.problem = validate_version(data, v.info);
            // Clears partly decoded fields but puts the byte count back, since the size is known
            // even when the contents are broken.
            if (!v.problem.empty()) {
                v.info = {};
                v.info.bytes = size;
            }
            in.version = std::move(v);
        } else {
            in.others.push_back({&e, size, fetchProblem});
        }
    }
    // Icon images against the group entry that lists them.
    for (auto &i : in.icons) {
        // An icon that could not be fetched is left with that problem. The dereference of data
        // below relies on it: an icon without a problem must be one that find returns.
        if (!i.problem.empty())
            continue;
        auto data = resources.find(i.entry->type, i.entry->name, i.entry->language());
        i.problem = validate_icon_image(
            *data, i.entry->name.named() ? nullptr : group_entry(in, i.entry->name.id));
        if (i.problem.empty() && !is_png(*data)) {
            i.dib = read_dib_header(*data);
            // The height in an icon's DIB header covers the colour image and the mask stacked
            // under it, so a 32 by 32 icon says 64. Halving gives the height that is seen. PNG
            // icons have no such header and are left out.
            i.dib.height /= 2;
        }
    }
    // What the budget left unread is told once, in its own finding.
    auto add = [&](FindingCode code, const std::string &kind, const ResourceEntry &e,
                   const std::string &problem) {
        if (!problem.empty() && problem != budgetUnread)
            in.findings.push_back({code, kind + " " + e.name.shown() + ": " + problem});
    };
    // Reported kind by kind, after the icon pass above has set the icons' problems.
    for (const auto &b : in.bitmaps)
        add(FindingCode::BitmapBroken, "bitmap", *b.entry, b.problem);
    for (const auto &i : in.icons)
        add(FindingCode::IconImageBroken, "icon image", *i.entry, i.problem);
    for (const auto &g : in.groups)
        add(FindingCode::IconGroupBroken, "icon group", *g.entry, g.problem);
    for (const auto &r : in.rcdata)
        add(FindingCode::RcdataBroken, r.png.valid ? "rcdata (PNG)" : "rcdata", *r.entry,
            r.problem);
    for (const auto &s : in.stringBlocks)
        add(FindingCode::StringBlockBroken, "string block", *s.entry, s.problem);
    if (in.version)
        add(FindingCode::VersionBlockBroken, "version block", *in.version->entry,
            in.version->problem);
    for (const auto &o : in.others)
        add(FindingCode::ResourceBroken, "resource of type " + o.entry->type.shown(), *o.entry,
            o.problem);
}

} // namespace

// Looks at the last record only and returns its row, counted from 0: an 80-byte image of 16-byte
// records gives row 4. Nothing is returned for an empty image, one that is not a whole number of
// records, or one whose last record differs.
std::optional<size_t> terminator_row(const TableLayout &layout, const std::vector<uint8_t> &image) {
    const size_t record = layout.recordSize;
    if (image.size() < record || image.size() % record)
        return std::nullopt;
    // The length is compared before the bytes, so that std::equal does not read beyond the record
    // when a terminator and the layout disagree on its size.
    for (const auto &[getter, bytes] : terminators())
        if (std::strcmp(getter, layout.getter) == 0 && bytes.size() == record &&
            std::equal(bytes.begin(), bytes.end(), image.end() - static_cast<ptrdiff_t>(record)))
            return image.size() / record - 1;
    return std::nullopt;
}

// share_entries also uses this text to recognise an export in its own list, so both sides there
// must get it from this function.
std::string other_export_name(const OtherExport &x) {
    return x.named ? shown_ansi(x.name) : "(no name, ordinal " + decimal(x.ordinal) + ")";
}

namespace {

// Which names share an entry point: the other names at its address, of the
// family and of the rest of the export directory, sorted. A forwarder has
// no entry point of its own and shares none.
void share_entries(Inspection &in) {
    // Per entry point: the family's names, then the others.
    std::map<uintptr_t, std::pair<std::vector<std::string>, std::vector<std::string>>> at;
    for (const auto &e : in.exports)
        if (e.present && e.forwarder.empty())
            at[e.rva].first.push_back(e.name->name);
    for (const auto &x : in.otherExports)
        if (x.forwarder.empty())
            at[x.rva].second.push_back(other_export_name(x));
    // Sorted once per address, before the lists are copied out, so that the names kept under the
    // limit do not depend on the order of the exports.
    for (auto &entry : at) {
        std::sort(entry.second.first.begin(), entry.second.first.end());
        std::sort(entry.second.second.begin(), entry.second.second.end());
    }
    // Gives the names at an address without the asking one, the family's first. Names beyond
    // mostSharers are only counted in more, which bounds the output when very many exports share
    // one address.
    auto others = [&](uintptr_t rva, const std::string &self) {
        Sharing sharing;
        const auto &[family, rest] = at[rva];
        for (const auto *names : {&family, &rest})
            for (const auto &n : *names) {
                if (n == self)
                    continue;
                if (sharing.names.size() < mostSharers)
                    sharing.names.push_back(n);
                else
                    ++sharing.more;
            }
        return sharing;
    };
    for (auto &e : in.exports)
        if (e.present && e.forwarder.empty())
            e.sharedWith = others(e.rva, e.name->name);
    // A forwarder gets an empty Sharing instead of being skipped, so that otherSharedWith keeps
    // the same indexes as otherExports.
    for (const auto &x : in.otherExports)
        in.otherSharedWith.push_back(x.forwarder.empty() ? others(x.rva, other_export_name(x))
                                                         : Sharing{});
}

// What the session found, each of one kind.
void add_all(std::vector<Finding> &findings, FindingCode code,
             const std::vector<std::string> &texts) {
    for (const auto &text : texts)
        findings.push_back({code, text});
}

} // namespace

// The order of the steps is also the order of the findings: loading, calls, resource directory,
// resources, late faults, and last the cross-references.
Inspection inspect(Module &module, const Resources &resources) {
    Inspection in;
    in.path = module.shown();
    in.otherExports = module.other_exports();
    add_all(in.findings, FindingCode::Load, module.findings());
    read_calls(module, in);
    share_entries(in);
    add_all(in.findings, FindingCode::ResourceDirectory, resources.findings());
    read_resources(resources, in);
    // Each image's owners once, by number: a hostile group may list a
    // million entries.
    std::map<WORD, std::vector<unsigned>> owners;
    // A group that lists an image twice is entered twice under it. The icons below copy their list
    // from here instead of searching the groups again for each image.
    for (const auto &g : in.groups)
        for (const auto &e : g.group.entries)
            owners[e.id].push_back(g.entry->name.id);
    for (auto &i : in.icons)
        if (!i.entry->name.named())
            if (auto found = owners.find(i.entry->name.id); found != owners.end())
                i.groups = found->second;
    // Needs the tables, icons and groups complete, so it follows both reading steps. Its problems
    // stay in in.check and are copied to the end of the findings below.
    in.check = check_module(in, resources);
    // Last: a fault of a module thread that came late, or in a worker loaded
    // again during the calls, and the unloading.
    const std::vector<std::string> late = module.linger();
    // Asked only after linger has returned, so that a fault arriving during that wait is included.
    if (!module.thread_fault().empty())
        in.findings.push_back({FindingCode::ThreadFault, module.thread_fault()});
    add_all(in.findings, FindingCode::AfterCalls, late);
    in.findings.insert(in.findings.end(), in.check.problems.begin(), in.check.problems.end());
    // Facts of the file, from the one read of its headers that opened it;
    // asked for last, so that hashing its sections overlaps all the rest.
    const FileFacts &facts = module.file_facts();
    in.imports = facts.imports;
    in.importsMore = facts.importsMore;
    in.file = facts.layout;
    return in;
}

} // namespace qxdump
