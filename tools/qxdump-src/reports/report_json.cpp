/*
 * Assembles the whole inspection into one JSON document. inspection_json is the entry point: it
 * walks the Inspection from exports through scalars, blocks and tables to resources, and leaves
 * the larger parts to helpers that each return a finished Value to be moved into its parent.
 * Resources is consulted for the hashes of stored bytes and for the road facts; the rest comes
 * from what the inspection already holds. A value that could not be had is mostly written as null
 * under its usual key, while details of a broken resource are left out.
 */
#include "reports/report_json.h"

#include <cstdio>
#include <string_view>

#include "common/text.h"
#include "formats/sha256.h"
#include "formats/validate.h"
#include "reports/file_json.h"
#include "reports/road_json.h"

namespace qxdump {

using json::Value;

// Gives a cell the JSON type that suits its kind; a kind outside the four cases becomes null.
Value cell_json(const Cell &cell) {
    switch (cell.kind) {
    case Cell::Kind::Integer: return Value(static_cast<long long>(cell.integer));
    // Written as hex text, not as a number: many JSON readers keep numbers as doubles, which are
    // exact only up to 2^53, and a mask with high bits set would lose its low ones.
    case Cell::Kind::Mask64: return Value(hex(cell.mask, 16));
    case Cell::Kind::Label: return Value(shown_text(cell.text()));
    case Cell::Kind::List: {
        Value list = Value::array();
        for (int64_t v : cell.list)
            list.push(Value(static_cast<long long>(v)));
        return list;
    }
    }
    return Value();
}

Value findings_json(const Inspection &in) {
    Value list = Value::array();
    for (const auto &f : in.findings)
        list.push(f.text);
    return list;
}

Value finding_codes_json(const Inspection &in) {
    Value list = Value::array();
    for (const auto &f : in.findings)
        list.push(code_name(f.code));
    return list;
}

// Two digits for each byte, high half first, with no separators: the bytes 0x1F 0xA0 become
// "1FA0". The text is therefore exactly twice as long as the input, and empty input gives an empty
// string.
std::string hex_bytes(const std::vector<uint8_t> &bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (uint8_t b : bytes) {
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

namespace {

Value languages(const ResourceEntry &e) {
    Value list = Value::array();
    for (WORD language : e.languages)
        list.push(Value(static_cast<unsigned>(language)));
    return list;
}

// The hash of the stored bytes of the language shown: null when they were
// not read.
Value stored_hash(const Resources &resources, const ResourceEntry &e) {
    // Looks up one language, the one e.language() picks, although the object beside it lists all
    // of them. A resource stored in several languages thus has one hash here, not one for each.
    auto data = resources.find(e.type, e.name, e.language());
    return data ? Value(sha256_hex(data->data, data->size)) : Value();
}

// Numbered resources carry "id"; named ones (none in this family) "name".
Value resource_object(const Resources &resources, const ResourceEntry &e, DWORD bytes,
                      const std::string &problem) {
    // The keys shared by all kinds of resource are set here; callers add their own to the returned
    // object. The byte count comes from the caller, so it can be given even when the hash is null.
    Value o = Value::object();
    if (e.name.named())
        o.set("name", shown_text(e.name.text));
    else
        o.set("id", static_cast<unsigned>(e.name.id));
    o.set("languages", languages(e));
    o.set("bytes", static_cast<unsigned long>(bytes));
    o.set("sha256", stored_hash(resources, e));
    // An empty problem text means the resource passed its checks. It is written as null so that a
    // reader can test for a problem without comparing strings.
    o.set("problem", problem.empty() ? Value() : Value(problem));
    return o;
}

// Adds to an object that already exists. Callers check the problem text first, because the header
// fields mean nothing for an image that failed its checks.
void set_dib(Value &o, const DibHeader &d) {
    o.set("width", d.width);
    o.set("height", d.height);
    o.set("planes", static_cast<unsigned>(d.planes));
    o.set("bitCount", static_cast<unsigned>(d.bitCount));
    o.set("compression", d.compression);
    o.set("imageSize", d.imageSize);
    o.set("colorsUsed", d.colorsUsed);
    o.set("colorTable", d.colorTable);
}

Value table_json(const TableResult &t) {
    // "size" and "rowCount" are the values of the read itself, while the length of "rows" follows
    // from the bytes held in the image. The two counts can differ, for example when a problem left
    // the image empty.
    Value o = Value::object();
    o.set("size", t.read.size);
    o.set("rowCount", t.read.rows);
    o.set("recordSize", t.layout->recordSize);
    o.set("problem", t.read.problem.empty() ? Value() : Value(t.read.problem));
    Value fields = Value::array();
    for (const auto &c : t.layout->columns)
        fields.push(c.name);
    o.set("fields", std::move(fields));
    o.set("keyFields", key_fields_json(*t.layout));
    // The layout's record size must not be zero, as it divides the image size below.
    const size_t record = t.layout->recordSize;
    // Whole records only: an image of 70 bytes with a record of 32 gives 2 rows, and the last 6
    // bytes show up in "image" alone. The row function takes t by reference and builds one row
    // when called, so the TableResult has to stay alive and unchanged for as long as the value may
    // call it. The record size is copied, since the local variable is gone after the return.
    o.set("rows", Value::lazy_array(t.read.image.size() / record, [&t, record](size_t r) {
              Value row = Value::object();
              for (const auto &c : t.layout->columns)
                  row.set(c.name, cell_json(c.read(t.read.image.data() + r * record)));
              return row;
          }));
    o.set("image", hex_bytes(t.read.image));
    // Row 0 can be the terminator, so its absence is null and not 0.
    o.set("terminatorRow", t.terminatorRow ? Value(static_cast<unsigned long long>(*t.terminatorRow))
                                           : Value());
    return o;
}

Value fields_json(const std::vector<Column> &columns) {
    Value list = Value::array();
    for (const auto &c : columns) {
        Value field = Value::object();
        field.set("name", c.name);
        field.set("type", c.type);
        // A count of 0 marks a column without a count and becomes null.
        field.set("count", c.count ? Value(c.count) : Value());
        list.push(std::move(field));
    }
    return list;
}

// What the family is, whatever the module holds: each table's and block's
// record, and where a model folder states it, in the folder's order.
Value family_json() {
    // A join on the getter's name: the outer loop runs over the places, which sets the order of
    // the output, and the inner one finds the layout. A place whose getter has no layout adds
    // nothing. The string_view makes the test compare characters; two plain char pointers would be
    // compared by address.
    Value tables = Value::array();
    for (const auto &place : model_tables())
        for (const auto &layout : table_layouts())
            if (std::string_view(layout.getter) == place.getter) {
                Value o = Value::object();
                o.set("getter", layout.getter);
                o.set("record", layout.record);
                o.set("recordSize", layout.recordSize);
                o.set("fields", fields_json(layout.columns));
                o.set("file", place.file);
                o.set("array", place.name);
                o.set("sizeStem", place.sizeStem);
                tables.push(std::move(o));
            }
    // The same join for the fixed blocks, with "size" in place of "recordSize" and "variable" in
    // place of "array".
    Value blocks = Value::array();
    for (const auto &place : model_blocks())
        for (const auto &layout : block_layouts())
            if (std::string_view(layout.getter) == place.getter) {
                Value o = Value::object();
                o.set("getter", layout.getter);
                o.set("record", layout.record);
                o.set("size", layout.size);
                o.set("fields", fields_json(layout.columns));
                o.set("file", place.file);
                o.set("variable", place.name);
                o.set("sizeStem", place.sizeStem);
                blocks.push(std::move(o));
            }
    Value family = Value::object();
    family.set("tables", std::move(tables));
    family.set("blocks", std::move(blocks));
    return family;
}

// The inspector's own limits, where a reader of its output needs them.
Value limits_json() {
    Value limits = Value::object();
    limits.set("picturePixels", static_cast<unsigned long long>(largestPicture));
    return limits;
}

Value names_json(const std::vector<std::string> &names) {
    Value list = Value::array();
    for (const auto &n : names)
        list.push(n);
    return list;
}

Value resources_json(const Inspection &in, const Resources &resources) {
    Value r = Value::object();
    Value bitmaps = Value::array();
    for (const auto &b : in.bitmaps) {
        Value o = resource_object(resources, *b.entry, b.bytes, b.problem);
        // Without this test a broken bitmap would be written with dimensions taken from a header
        // that failed its checks. Readers must expect these keys to be absent.
        if (b.problem.empty())
            set_dib(o, b.dib);
        bitmaps.push(std::move(o));
    }
    r.set("bitmaps", std::move(bitmaps));

    Value groups = Value::array();
    for (const auto &g : in.groups) {
        Value o = resource_object(resources, *g.entry, g.bytes, g.problem);
        // The entries are listed whether or not the group is valid, so "images" of a broken group
        // can hold whatever had been read of it; "valid" tells a reader whether to rely on them.
        o.set("valid", g.problem.empty());
        Value images = Value::array();
        for (const auto &e : g.group.entries) {
            Value i = Value::object();
            i.set("id", static_cast<unsigned>(e.id));
            i.set("width", static_cast<unsigned>(e.width));
            i.set("height", static_cast<unsigned>(e.height));
            i.set("colorCount", static_cast<unsigned>(e.colorCount));
            i.set("reserved", static_cast<unsigned>(e.reserved));
            i.set("planes", static_cast<unsigned>(e.planes));
            i.set("bitCount", static_cast<unsigned>(e.bitCount));
            i.set("bytesInRes", e.bytesInRes);
            images.push(std::move(i));
        }
        o.set("images", std::move(images));
        groups.push(std::move(o));
    }

    Value icons = Value::array();
    for (const auto &i : in.icons) {
        Value o = resource_object(resources, *i.entry, i.bytes, i.problem);
        // Two conditions, because an icon image can be in order and still have no DIB header: it
        // is then a PNG, and its object carries no dimensions.
        if (i.problem.empty() && i.dib.valid)
            set_dib(o, i.dib);
        Value owners = Value::array();
        for (unsigned g : i.groups)
            owners.push(g);
        o.set("groups", std::move(owners));
        icons.push(std::move(o));
    }
    r.set("icons", std::move(icons));
    r.set("iconGroups", std::move(groups));

    Value rcdata = Value::array();
    for (const auto &d : in.rcdata) {
        Value o = resource_object(resources, *d.entry, d.bytes, d.problem);
        // "png" may be true beside a problem. The dimensions and chunks below need both a valid
        // PNG header and no problem, so "png" alone does not promise them.
        o.set("png", d.png.valid);
        if (d.png.valid && d.problem.empty()) {
            o.set("width", d.png.width);
            o.set("height", d.png.height);
            o.set("bitDepth", static_cast<unsigned>(d.png.bitDepth));
            o.set("colorType", static_cast<unsigned>(d.png.colorType));
            Value chunks = Value::array();
            for (const auto &c : d.chunks) {
                Value chunk = Value::object();
                chunk.set("type", shown_ansi(c.type));
                chunk.set("length", static_cast<unsigned long>(c.length));
                chunk.set("crc", static_cast<unsigned long>(c.crc));
                chunks.push(std::move(chunk));
            }
            o.set("chunks", std::move(chunks));
        }
        rcdata.push(std::move(o));
    }
    r.set("rcdata", std::move(rcdata));

    Value blocks = Value::array();
    for (const auto &b : in.stringBlocks) {
        Value o = resource_object(resources, *b.entry, b.bytes, b.problem);
        // How many strings of the block are empty. The ids below are given string by string, so
        // gaps left by empty ones do not shift the others.
        o.set("empty", b.block.empty);
        Value strings = Value::array();
        for (const auto &[id, text] : b.block.strings) {
            Value s = Value::object();
            s.set("id", id);
            s.set("text", shown_text(text));
            strings.push(std::move(s));
        }
        o.set("strings", std::move(strings));
        blocks.push(std::move(o));
    }
    r.set("stringBlocks", std::move(blocks));

    if (in.version) {
        const auto &v = in.version->info;
        Value o = Value::object();
        o.set("bytes", static_cast<unsigned long>(v.bytes));
        o.set("sha256", stored_hash(resources, *in.version->entry));
        o.set("problem", in.version->problem.empty() ? Value() : Value(in.version->problem));
        if (v.fixedValid) {
            const auto &f = v.fixed;
            auto version = [](DWORD high, DWORD low) {
                return decimal(HIWORD(high)) + "." + decimal(LOWORD(high)) + "." +
                       decimal(HIWORD(low)) + "." + decimal(LOWORD(low));
            };
            o.set("fileVersion", version(f.dwFileVersionMS, f.dwFileVersionLS));
            o.set("productVersion", version(f.dwProductVersionMS, f.dwProductVersionLS));
            o.set("fileFlagsMask", static_cast<unsigned long>(f.dwFileFlagsMask));
            o.set("fileFlags", static_cast<unsigned long>(f.dwFileFlags));
            o.set("fileOS", static_cast<unsigned long>(f.dwFileOS));
            o.set("fileType", static_cast<unsigned long>(f.dwFileType));
            o.set("fileSubtype", static_cast<unsigned long>(f.dwFileSubtype));
        }
        // Pairs stay arrays of two numbers, language first: 0x0409 with code page 0x04B0 becomes
        // [1033, 1200].
        Value translations = Value::array();
        for (const auto &[language, codePage] : v.translations) {
            Value t = Value::array();
            t.push(static_cast<unsigned>(language));
            t.push(static_cast<unsigned>(codePage));
            translations.push(std::move(t));
        }
        o.set("translations", std::move(translations));
        Value strings = Value::object();
        for (const auto &[key, value] : v.strings)
            strings.set(key, shown_text(value));
        o.set("strings", std::move(strings));
        r.set("version", std::move(o));
    } else {
        // The key is present even without a version resource, so null says that there is none.
        r.set("version", Value());
    }

    Value others = Value::array();
    for (const auto &o : in.others) {
        Value x = resource_object(resources, *o.entry, o.bytes, o.problem);
        // A type is either a name or a number, and the two go under different keys, so a type
        // named "10" cannot be taken for number 10.
        if (o.entry->type.named())
            x.set("typeName", shown_text(o.entry->type.text));
        else
            x.set("type", static_cast<unsigned>(o.entry->type.id));
        others.push(std::move(x));
    }
    r.set("others", std::move(others));
    return r;
}

} // namespace

// The table rows in the result refer back to the inspection, so it must outlive the returned
// document and must not change before that is written out.
Value inspection_json(const Inspection &in, const Resources &resources) {
    Value doc = Value::object();
    doc.set("schema", jsonSchema);
    doc.set("module", in.path);
    doc.set("findings", findings_json(in));
    doc.set("findingCodes", finding_codes_json(in));

    Value exports = Value::array();
    for (const auto &e : in.exports) {
        Value o = Value::object();
        o.set("name", e.name->name);
        o.set("ordinal", e.ordinal ? Value(*e.ordinal) : Value());
        o.set("shape", shape_name(e.name->shape));
        // An address is given just for code in this module. The export table entry of a forwarder
        // points at the forwarding text, not at code, so it gets null here and its text under
        // "forwarder"; "present" separates that case from a missing export.
        o.set("entry", e.present && e.forwarder.empty() ? Value(hex(e.rva, 8)) : Value());
        o.set("present", e.present);
        o.set("forwarder", e.forwarder.empty() ? Value() : Value(shown_ansi(e.forwarder)));
        o.set("sharedWith", names_json(e.sharedWith.names));
        o.set("sharedWithMore", e.sharedWith.more);
        exports.push(std::move(o));
    }
    doc.set("exports", std::move(exports));
    Value others = Value::array();
    // Walked by index because otherSharedWith is a parallel list: its element i belongs to export
    // i, and it must be at least as long.
    for (size_t i = 0; i < in.otherExports.size(); ++i) {
        const auto &x = in.otherExports[i];
        Value o = Value::object();
        o.set("ordinal", x.ordinal);
        o.set("name", x.named ? Value(shown_ansi(x.name)) : Value());
        o.set("entry", x.forwarder.empty() ? Value(hex(x.rva, 8)) : Value());
        o.set("forwarder", x.forwarder.empty() ? Value() : Value(shown_ansi(x.forwarder)));
        o.set("sharedWith", names_json(in.otherSharedWith[i].names));
        // The names are a shortened list; this is the number left out of it, as "importsMore" is
        // for the imports.
        o.set("sharedWithMore", in.otherSharedWith[i].more);
        others.push(std::move(o));
    }
    doc.set("otherExports", std::move(others));
    doc.set("imports", names_json(in.imports));
    doc.set("importsMore", in.importsMore);

    Value scalars = Value::object();
    // A getter that gave no value is null, which keeps it apart from one that returned 0.
    for (const auto &[name, value] : in.scalars)
        scalars.set(name, value ? Value(*value) : Value());
    doc.set("scalars", std::move(scalars));

    Value helpers = Value::object();
    // Turns the results round: the inspection keeps one row per argument with a result for each
    // helper, the JSON one array per helper. Two helpers and three arguments give two arrays of
    // three. Each probe needs a result slot for each helper name, in the same order.
    for (size_t h = 0; h < in.helperNames.size(); ++h) {
        Value probes = Value::array();
        for (const auto &p : in.probes) {
            Value o = Value::object();
            o.set("argument", hex(p.argument, 8));
            o.set("result", p.results[h] ? Value(*p.results[h]) : Value());
            probes.push(std::move(o));
        }
        helpers.set(in.helperNames[h], std::move(probes));
    }
    doc.set("bitFieldHelpers", std::move(helpers));

    Value blocks = Value::object();
    for (const auto &b : in.blocks) {
        Value o = Value::object();
        o.set("size", b.layout->size);
        o.set("result", b.result ? Value(*b.result) : Value());
        Value fields = Value::object();
        // The columns read at fixed places in the block, so an image of another length is not
        // decoded: "fields" stays an empty object, while "image" still shows the bytes there are.
        if (b.image.size() == b.layout->size)
            for (const auto &c : b.layout->columns)
                fields.set(c.name, cell_json(c.read(b.image.data())));
        o.set("fields", std::move(fields));
        o.set("image", hex_bytes(b.image));
        blocks.set(b.layout->getter, std::move(o));
    }
    doc.set("fixedBlocks", std::move(blocks));

    Value tables = Value::object();
    for (const auto &t : in.tables)
        tables.set(t.layout->getter, table_json(t));
    doc.set("tables", std::move(tables));

    doc.set("resources", resources_json(in, resources));
    // Held by a shared_ptr, so anything built from it can keep it alive after this statement; a
    // plain temporary would be gone by the time the document is written.
    doc.set("roads", road_facts_json(std::make_shared<const Roads>(in, resources)));
    doc.set("file", file_json(in.file));
    doc.set("family", family_json());
    doc.set("limits", limits_json());
    return doc;
}

} // namespace qxdump
