/*
 * Prints the inspection as text for a reader at a terminal. print_text is the entry point: it
 * calls one function per section, each of which builds its text from the Inspection, mostly
 * through a TextTable, and hands the result to out. The sections follow a fixed order from imports
 * and exports to resources and findings. Broken items keep their place in the listings, with the
 * reason in the row or below the table, so the counts in the headings agree with what is listed.
 */
#include "reports/report_text.h"

#include <cstdio>
#include <set>

#include "common/text.h"
#include "reports/output.h"
#include "reports/road_text.h"

namespace qxdump {

using Align = TextTable::Align;

// The text twin of cell_json. Labels are put in quotes, so an empty label or one with spaces at
// its ends stays visible in a column.
std::string cell_text(const Cell &cell) {
    switch (cell.kind) {
    case Cell::Kind::Integer: return decimal(cell.integer);
    case Cell::Kind::Mask64: return hex(cell.mask, 16);
    case Cell::Kind::Label: return "\"" + shown_text(cell.text()) + "\"";
    case Cell::Kind::List: {
        std::string text;
        for (size_t i = 0; i < cell.list.size(); ++i) {
            if (i)
                text += ' ';
            if (cell.hexList) {
                char two[4];
                // The mask keeps the value to two digits, which with the closing zero fits the
                // buffer of four: -1 prints as "FF" and 5 as "05". Without it a negative entry
                // would print as eight digits and be cut.
                std::snprintf(two, sizeof two, "%02X", static_cast<unsigned>(cell.list[i] & 0xFF));
                text += two;
            } else {
                text += decimal(cell.list[i]);
            }
        }
        return text;
    }
    }
    // Reached just by a kind outside the four cases above.
    return "?";
}

namespace {

// Numbers line up on their last digit; labels and lists are read from the left.
Align align_of(const Cell &cell) {
    return cell.kind == Cell::Kind::Integer || cell.kind == Cell::Kind::Mask64 ? Align::Right
                                                                             : Align::Left;
}

// Joined by commas without a space, as in "1033,1031", so the list stays one compact cell.
std::string languages(const ResourceEntry &e) {
    std::string text;
    for (WORD language : e.languages)
        text += (text.empty() ? "" : ",") + decimal(language);
    return text;
}

std::string size_text(int32_t width, int32_t height) {
    return decimal(width) + "x" + decimal(height);
}

std::string exports_section(const Inspection &in) {
    // A set, so names that lead to the same address count once: with ten names present, three of
    // them on one address, the heading says 10 names and 8 entry points.
    std::set<uintptr_t> sharing;
    int present = 0;
    // A forwarded export is present but has no code here. It counts among the names, not among the
    // entry points.
    auto own = [](const ExportInfo &e) { return e.present && e.forwarder.empty(); };
    for (const auto &e : in.exports)
        if (e.present) {
            if (own(e))
                sharing.insert(e.rva);
            ++present;
        }
    std::string text = "Exports: " + decimal(present) + " of " +
                       decimal(static_cast<int64_t>(in.exports.size())) + " names, " +
                       decimal(static_cast<int64_t>(sharing.size())) + " entry points\n";
    TextTable table;
    table.column("name", Align::Left);
    table.column("shape", Align::Left);
    table.column("entry", Align::Left);
    table.column("shared with", Align::Left);
    for (const auto &e : in.exports) {
        std::string shared;
        for (const auto &other : e.sharedWith.names)
            shared += (shared.empty() ? "" : ", ") + other;
        // The list of names is a shortened one; the count of those left out goes after it.
        if (e.sharedWith.more)
            shared += " and " + decimal(e.sharedWith.more) + " more";
        // The order of the tests matters: a missing export has an empty forwarder too, and would
        // otherwise be shown with an address.
        const std::string entry = !e.present            ? "missing"
                                  : e.forwarder.empty() ? hex(e.rva, 8)
                                                        : "forwarded to " + shown_ansi(e.forwarder);
        table.row({e.name->name, shape_name(e.name->shape), entry, shared});
    }
    text += table.render();
    if (!in.otherExports.empty()) {
        text += "Other exports: " + decimal(static_cast<int64_t>(in.otherExports.size())) + "\n";
        TextTable others;
        others.column("ordinal", Align::Right);
        others.column("name", Align::Left);
        others.column("entry", Align::Left);
        // Exports without a name are known by their ordinal alone, which is why that column comes
        // first here.
        for (const auto &x : in.otherExports)
            others.row(
                {decimal(x.ordinal), x.named ? shown_ansi(x.name) : "(no name)",
                 x.forwarder.empty() ? hex(x.rva, 8) : "forwarded to " + shown_ansi(x.forwarder)});
        text += others.render();
    }
    return text;
}

std::string scalars_section(const Inspection &in) {
    TextTable table;
    table.column("scalar getter", Align::Left);
    table.column("value", Align::Right);
    // A dash stands for a getter that gave no value, so it cannot be mistaken for a result of 0.
    for (const auto &[name, value] : in.scalars)
        table.row({name, value ? decimal(*value) : "-"});
    TextTable helpers;
    helpers.column("argument", Align::Left);
    for (const char *name : in.helperNames)
        helpers.column(name, Align::Right);
    // One row per argument and one column per helper, so the results must be in the order of
    // helperNames. A result beyond the last column would not be printed, since render goes by the
    // headers.
    for (const auto &probe : in.probes) {
        std::vector<std::string> row = {hex(probe.argument, 8)};
        for (const auto &result : probe.results)
            row.push_back(result ? decimal(*result) : "-");
        helpers.row(row);
    }
    return "\nScalar getters\n" + table.render() + "\nBit-field helpers\n" + helpers.render();
}

std::string blocks_section(const Inspection &in) {
    std::string text = "\nFixed-copy getters\n";
    for (const auto &block : in.blocks) {
        // The std::string in the middle is needed: the getter is a plain char pointer, and two of
        // those cannot be added.
        text += block.layout->getter + std::string(": ") + decimal(block.layout->size) +
                " bytes, " +
                (block.result ? "returned " + decimal(*block.result) : std::string("no result")) +
                "\n";
        // The columns read at fixed places in the block, so an image of any other length is left
        // undecoded. The heading with its size and result has already been added and stays.
        if (block.image.size() != block.layout->size)
            continue;
        TextTable table("    ");
        table.column("field", Align::Left);
        table.column("value", Align::Left);
        for (const auto &column : block.layout->columns)
            table.row({column.name, cell_text(column.read(block.image.data()))});
        text += table.render();
    }
    return text;
}

// N and C in the heading are the values of the read; the rows below are counted from the bytes
// actually held, so the two need not agree.
std::string table_section(const TableResult &t) {
    const auto &read = t.read;
    std::string text = "\n" + std::string(t.layout->getter) + ": N " + decimal(read.size) +
                       " bytes, C " + decimal(read.rows) + " rows, record " +
                       decimal(t.layout->recordSize) + " bytes\n";
    if (!read.problem.empty())
        text += "  (" + read.problem + ")\n";
    // Nothing to list, and no statement about a terminator row either: the heading and the
    // problem, if there is one, are the whole section.
    if (read.image.empty())
        return text;
    const size_t record = t.layout->recordSize;
    // Rounded down to whole records: 70 bytes with a record of 32 give 2 rows, and the remaining 6
    // are reported at the end. The record size must not be zero.
    const size_t count = read.image.size() / record;
    TextTable table;
    table.column("row", Align::Right);
    // A column's alignment is needed before its rows are added, so the first row is read once just
    // for the kind of its cells. When the image is shorter than one record there is no row to
    // read, and reading one would run past the end.
    for (const auto &column : t.layout->columns)
        table.column(column.name, count ? align_of(column.read(read.image.data())) : Align::Right);
    // Cells become text at once: a table of a million rows is held only as text.
    for (size_t r = 0; r < count; ++r) {
        std::vector<std::string> line = {decimal(static_cast<int64_t>(r))};
        for (const auto &column : t.layout->columns)
            line.push_back(cell_text(column.read(read.image.data() + r * record)));
        table.row(std::move(line));
    }
    text += table.render();
    // Counted from 0, like the row column of the table above, so the number can be looked up there
    // directly.
    text += t.terminatorRow ? "  row " + decimal(static_cast<int64_t>(*t.terminatorRow)) +
                                  " is the terminator row\n"
                            : std::string("  no terminator row\n");
    if (read.image.size() % record)
        text += "  (" + decimal(static_cast<int64_t>(read.image.size() % record)) +
                " bytes after the last whole record)\n";
    return text;
}

std::string bitmaps_section(const Inspection &in) {
    std::string text = "\nRT_BITMAP: " + decimal(static_cast<int64_t>(in.bitmaps.size())) + "\n";
    if (in.bitmaps.empty())
        return text;
    TextTable table;
    for (const char *h : {"id", "lang", "bytes", "size", "bits", "compression", "colorsUsed",
                          "table", "imageSize"})
        table.column(h, std::string(h) == "size" ? Align::Left : Align::Right);
    // Reasons are gathered here and printed under the table; as a cell, one long reason would
    // widen its column for all the rows.
    std::string broken;
    for (const auto &b : in.bitmaps) {
        const auto &d = b.dib;
        if (!b.problem.empty()) {
            // Four cells for nine columns: "broken" falls under "size", and render fills the
            // missing cells with blanks. The header values are left out because they did not pass
            // the checks.
            table.row({b.entry->name.shown(), languages(*b.entry), decimal(b.bytes), "broken"});
            broken += "  bitmap " + b.entry->name.shown() + " is broken: " + b.problem + "\n";
            continue;
        }
        // The cells must follow the order of the headers above. The colour table is shown for 8
        // bits or fewer, the depths at which pixels are indexes into it; deeper bitmaps get a
        // dash.
        table.row({b.entry->name.shown(), languages(*b.entry), decimal(b.bytes),
                   size_text(d.width, d.height), decimal(d.bitCount), decimal(d.compression),
                   decimal(d.colorsUsed), d.bitCount <= 8 ? decimal(d.colorTable) : "-",
                   decimal(d.imageSize)});
    }
    return text + table.render() + broken;
}

std::string icons_section(const Inspection &in) {
    // Icon images do not name their group, so the groups are walked first to turn the relation
    // round: an image listed by groups 1 and 2 ends up with "1,2". An image that one group lists
    // twice shows that group twice.
    std::map<int, std::string> owners;
    for (const auto &g : in.groups)
        for (const auto &e : g.group.entries)
            owners[e.id] += (owners[e.id].empty() ? "" : ",") + g.entry->name.shown();
    std::string text = "\nRT_ICON: " + decimal(static_cast<int64_t>(in.icons.size())) + "\n";
    if (!in.icons.empty()) {
        TextTable table;
        for (const char *h : {"id", "lang", "bytes", "size", "bits", "group"})
            table.column(h, std::string(h) == "size" || std::string(h) == "group" ? Align::Left
                                                                                 : Align::Right);
        std::string broken;
        for (const auto &i : in.icons) {
            const bool ok = i.problem.empty();
            // Three cases share the size column: a broken image, a DIB with its dimensions, and a
            // sound image without a DIB header, which is a PNG. The bit depth is known for the
            // second alone. An image in no group finds no entry in owners, which then adds an
            // empty text, so the cell is blank.
            table.row({i.entry->name.shown(), languages(*i.entry), decimal(i.bytes),
                       !ok           ? "broken"
                       : i.dib.valid ? size_text(i.dib.width, i.dib.height)
                                     : "PNG",
                       ok && i.dib.valid ? decimal(i.dib.bitCount) : "-",
                       owners[i.entry->name.id]});
            if (!ok)
                broken +=
                    "  icon image " + i.entry->name.shown() + " is broken: " + i.problem + "\n";
        }
        text += table.render() + broken;
    }
    text += "\nRT_GROUP_ICON: " + decimal(static_cast<int64_t>(in.groups.size())) + "\n";
    if (!in.groups.empty()) {
        TextTable table;
        table.column("id", Align::Right);
        table.column("lang", Align::Right);
        table.column("bytes", Align::Right);
        table.column("images (number: size, bits, colours, bytes)", Align::Left);
        for (const auto &g : in.groups) {
            // One cell holds all images of a group, parted by semicolons, in the order the column
            // heading gives: "3: 32x32, 8, 0, 2216" is image 3.
            std::string images;
            for (const auto &e : g.group.entries)
                images += (images.empty() ? "" : "; ") + decimal(e.id) + ": " +
                          size_text(e.width, e.height) + ", " + decimal(e.bitCount) + ", " +
                          decimal(e.colorCount) + ", " + decimal(e.bytesInRes);
            // The reason takes the place of the list, so entries read from a broken group are not
            // shown, unlike in the JSON.
            if (!g.problem.empty())
                images = "broken: " + g.problem;
            table.row({g.entry->name.shown(), languages(*g.entry), decimal(g.bytes), images});
        }
        text += table.render();
    }
    return text;
}

std::string other_resources_section(const Inspection &in) {
    std::string text = "\nRT_RCDATA: " + decimal(static_cast<int64_t>(in.rcdata.size())) + "\n";
    for (const auto &r : in.rcdata) {
        text += "  " + r.entry->name.shown() + "  lang " + languages(*r.entry) + "  " +
                decimal(r.bytes) + " bytes";
        // Data that is neither broken nor a PNG is still listed, with its language and size and no
        // further remark.
        if (!r.problem.empty())
            text += "  broken: " + r.problem;
        else if (r.png.valid)
            text += "  PNG " + size_text(r.png.width, r.png.height) + ", bit depth " +
                    decimal(r.png.bitDepth) + ", colour type " + decimal(r.png.colorType);
        text += "\n";
    }
    text += "\nRT_STRING: " + decimal(static_cast<int64_t>(in.stringBlocks.size())) +
            std::string(in.stringBlocks.size() == 1 ? " block" : " blocks") + "\n";
    for (const auto &b : in.stringBlocks) {
        // String resources are stored in blocks of 16, numbered from 1, and a string's id follows
        // from its block: block 7 starts at (7 - 1) * 16 = 96 and ends at 111.
        int first = (b.entry->name.id - 1) * 16;
        text += "  block " + b.entry->name.shown() + " (strings " + decimal(first) + " to " +
                decimal(first + 15) + ")  lang " + languages(*b.entry) + "  " + decimal(b.bytes) +
                " bytes, " + decimal(b.block.empty) + " empty\n";
        // A problem does not end the entry: strings that were read before it was met are still
        // listed below.
        if (!b.problem.empty())
            text += "    broken: " + b.problem + "\n";
        for (const auto &[id, s] : b.block.strings)
            text += "    " + decimal(id) + "  \"" + shown_text(s) + "\"\n";
    }
    text += "\nRT_VERSION: " + std::string(in.version ? "1" : "0") + "\n";
    if (in.version) {
        const auto &v = in.version->info;
        text += "  " + decimal(v.bytes) + " bytes";
        if (!in.version->problem.empty())
            text += ", broken: " + in.version->problem;
        if (v.fixedValid) {
            const auto &f = v.fixed;
            auto version = [](DWORD high, DWORD low) {
                return decimal(HIWORD(high)) + "." + decimal(LOWORD(high)) + "." +
                       decimal(HIWORD(low)) + "." + decimal(LOWORD(low));
            };
            // The flags are followed by their mask after a slash: a flag whose bit is not set in
            // the mask has no meaning, so the one cannot be read without the other.
            text += ", file " + version(f.dwFileVersionMS, f.dwFileVersionLS) + ", product " +
                    version(f.dwProductVersionMS, f.dwProductVersionLS) + ", flags " +
                    hex(f.dwFileFlags, 2) + "/" + hex(f.dwFileFlagsMask, 2) + ", os " +
                    hex(f.dwFileOS, 1) + ", type " + hex(f.dwFileType, 1);
        }
        text += "\n";
        for (const auto &[language, codePage] : v.translations)
            text += "  translation " + hex(language, 4) + " " + hex(codePage, 4) + "\n";
        TextTable table("    ");
        table.column("string", Align::Left);
        table.column("value", Align::Left);
        for (const auto &[key, value] : v.strings)
            table.row({key, "\"" + shown_text(value) + "\""});
        // With no strings the table would still print its header line, so it is rendered only when
        // it has rows.
        if (!v.strings.empty())
            text += table.render();
    }
    if (!in.others.empty()) {
        text += "\nOther resources: " + decimal(static_cast<int64_t>(in.others.size())) + "\n";
        for (const auto &o : in.others) {
            // type_name gives null for a number it does not know, and a named type has no number
            // to ask about; in both cases the type is shown as it is stored.
            const char *known = o.entry->type.named() ? nullptr : type_name(o.entry->type.id);
            text += "  type " + (known ? std::string(known) : o.entry->type.shown()) + "  " +
                    o.entry->name.shown() + "  lang " + languages(*o.entry) + "  " +
                    decimal(o.bytes) + " bytes" +
                    (o.problem.empty() ? "" : ", broken: " + o.problem) + "\n";
        }
    }
    return text;
}

} // namespace

void print_text(const Inspection &in, const Resources &resources) {
    // Section by section: a module of huge tables is never held as one text.
    out("Module: " + in.path + "\n");
    // Imports are gathered first so that an empty list can be printed as "none" instead of leaving
    // the line bare.
    std::string imports;
    for (const auto &name : in.imports)
        imports += (imports.empty() ? "" : ", ") + name;
    if (in.importsMore)
        imports += " and " + decimal(in.importsMore) + " more";
    out("Imports: " + (imports.empty() ? std::string("none") : imports) + "\n\n");
    out(exports_section(in));
    out(scalars_section(in));
    out(blocks_section(in));
    out("\nSized-table getters: " + decimal(static_cast<int64_t>(in.tables.size())) + "\n");
    for (const auto &t : in.tables)
        out(table_section(t));
    // The roads are worked out across the whole inspection. When that fails, the problem text
    // takes the place of the summary and the report goes on with the resources.
    const Roads roads(in, resources);
    out("\n" + (roads.problem().empty() ? roads_summary_text(roads) : roads.problem() + "\n"));
    // From here on one string is enough: rows of resources are small next to those of the tables,
    // and the findings close the report.
    std::string text = "\nResources\n";
    text += bitmaps_section(in);
    text += icons_section(in);
    text += other_resources_section(in);
    text += "\nFindings: " +
            (in.findings.empty() ? std::string("none")
                                 : decimal(static_cast<int64_t>(in.findings.size()))) +
            "\n";
    for (const auto &f : in.findings)
        text += "  " + f.text + "\n";
    out(text);
}

} // namespace qxdump
