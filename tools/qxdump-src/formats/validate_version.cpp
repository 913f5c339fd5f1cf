/*
 * Parses a version resource as a tree of nodes and returns the first fault as text, or an empty
 * string. read_node checks one node against the end of its parent, and each_child steps through
 * the children and hands each to a callback, so nested callbacks descend from the root to the
 * single strings. validate_version gathers string tables and translations first and picks a table
 * only afterwards, because the two may come in either order. Offsets count from the start of the
 * block, and alignment is relative to that too.
 */
#include "formats/validate.h"

#include <cstring>

#include "common/text.h"

namespace qxdump {

namespace {

// One node of the version block: wLength, wValueLength, wType, a
// NUL-terminated UTF-16 key, the value and the children, each 4-aligned.
struct Node {
    // start, end, value and children are offsets into the whole block, with end one past the node.
    // valueBytes is the value's size in bytes, whatever unit valueLength uses.
    size_t start = 0, end = 0;
    uint16_t valueLength = 0, type = 0;
    std::wstring key;
    size_t value = 0, valueBytes = 0, children = 0;
};

size_t align4(size_t n) {
    return (n + 3) & ~size_t(3);
}

// Needs start <= limit, or the subtraction below wraps. For the key VS_VERSION_INFO at start 0,
// the 15 characters end at 36, the NUL at 38, and the value is aligned to 40; with 52 bytes of
// value the children begin at 92.
std::string read_node(const Bytes &b, size_t start, size_t limit, Node &node) {
    auto u16 = [&](size_t at) {
        uint16_t v;
        std::memcpy(&v, b.data + at, 2);
        return v;
    };
    if (limit - start < 6)
        return "a node at byte " + decimal(static_cast<int64_t>(start)) + " is cut short";
    uint16_t length = u16(start);
    node.start = start;
    node.valueLength = u16(start + 2);
    node.type = u16(start + 4);
    // The lower bound of 6 also makes each_child advance; a length of 0 would keep it on the same
    // node.
    if (length < 6 || length > limit - start)
        return "the node at byte " + decimal(static_cast<int64_t>(start)) + " claims " +
               decimal(length) + " bytes, " + decimal(static_cast<int64_t>(limit - start)) +
               " remain";
    node.end = start + length;
    size_t at = start + 6;
    for (;; at += 2) {
        if (at + 2 > node.end)
            return "the key at byte " + decimal(static_cast<int64_t>(start + 6)) +
                   " does not end within its node";
        uint16_t c = u16(at);
        if (c == 0)
            break;
        node.key += static_cast<wchar_t>(c);
    }
    if (node.type > 1)
        return "node \"" + shown_text(node.key) + "\" has type " + decimal(node.type);
    node.value = align4(at + 2);
    // Text nodes (type 1) give their value length in UTF-16 characters, binary nodes in bytes.
    node.valueBytes = node.type == 1 ? 2u * node.valueLength : node.valueLength;
    // The offset is tested before the subtraction, which would wrap if the value began past the
    // end. A node without a value skips this, as alignment alone may carry its value offset past
    // the end.
    if (node.valueLength && (node.value > node.end || node.valueBytes > node.end - node.value))
        return "the value of \"" + shown_text(node.key) + "\" (" + decimal(node.valueLength) +
               (node.type == 1 ? " characters" : " bytes") + ") runs past its node";
    // May lie past the end of a node without children; each_child then does nothing.
    node.children = node.valueLength ? align4(node.value + node.valueBytes) : node.value;
    return "";
}

// Calls visit(child) for each child of `parent`.
template <typename Visit> std::string each_child(const Bytes &b, const Node &parent, Visit visit) {
    // Children must fit within parent.end, and the first fault, from the node or from visit, ends
    // the walk. Padding after the last child may take at past the end, which the loop condition
    // allows for.
    for (size_t at = parent.children; at < parent.end;) {
        Node child;
        std::string fault = read_node(b, at, parent.end, child);
        if (fault.empty())
            fault = visit(child);
        if (!fault.empty())
            return fault;
        at = align4(child.end);
    }
    return "";
}

// Splits a string table's key into its two halves: 040904B0 gives language 0x0409 and code page
// 0x04B0. Digits of either case are accepted.
bool hex_key(const std::wstring &key, WORD &language, WORD &codePage) {
    if (key.size() != 8)
        return false;
    uint32_t v = 0;
    for (wchar_t c : key) {
        int d = c >= L'0' && c <= L'9'   ? c - L'0'
                : c >= L'a' && c <= L'f' ? c - L'a' + 10
                : c >= L'A' && c <= L'F' ? c - L'A' + 10
                                         : -1;
        if (d < 0)
            return false;
        v = v << 4 | static_cast<uint32_t>(d);
    }
    language = static_cast<WORD>(v >> 16);
    codePage = static_cast<WORD>(v);
    return true;
}

} // namespace

// Appends to version, so pass a fresh one: an older first translation would otherwise decide which
// table is chosen.
std::string validate_version(const Bytes &b, VersionInfo &version) {
    version.bytes = b.size;
    Node root;
    std::string fault = read_node(b, 0, b.size, root);
    if (!fault.empty())
        return fault;
    if (root.key != L"VS_VERSION_INFO")
        return "the root key is \"" + shown_text(root.key) + "\", not VS_VERSION_INFO";
    // Up to 3 bytes of padding may follow the root node.
    if (b.size - root.end > 3)
        return decimal(static_cast<int64_t>(b.size - root.end)) + " bytes after the block's " +
               decimal(static_cast<int64_t>(root.end));
    // The fixed part may be absent, but if present it must be exactly the struct's size, which the
    // memcpy below relies on.
    if (root.valueLength != 0 && root.valueLength != sizeof(VS_FIXEDFILEINFO))
        return "fixed file information of " + decimal(root.valueLength) + " bytes, expected 52";
    if (root.valueLength) {
        std::memcpy(&version.fixed, b.data + root.value, sizeof version.fixed);
        if (version.fixed.dwSignature != 0xFEEF04BD)
            return "fixed file information signature " + hex(version.fixed.dwSignature, 8) +
                   ", expected 0xFEEF04BD";
        if (version.fixed.dwStrucVersion != 0x00010000)
            return "fixed file information version " + hex(version.fixed.dwStrucVersion, 8) +
                   ", expected 0x00010000";
        // Set only after signature and structure version match, though fixed is already filled
        // when either of them fails.
        version.fixedValid = true;
    }
    struct Table {
        WORD language, codePage;
        std::vector<std::pair<std::string, std::wstring>> strings;
    };
    std::vector<Table> tables;
    fault = each_child(b, root, [&](const Node &child) -> std::string {
        if (child.key == L"StringFileInfo")
            return each_child(b, child, [&](const Node &table) -> std::string {
                Table t{};
                if (!hex_key(table.key, t.language, t.codePage))
                    return "string table key \"" + shown_text(table.key) + "\" is not 8 hex digits";
                std::string inner = each_child(b, table, [&](const Node &s) -> std::string {
                    std::wstring text;
                    // Stops at the first NUL, so a terminator counted in the value length, and
                    // anything after it, stays out of the text. An odd last byte is ignored.
                    for (size_t i = 0; i + 2 <= s.valueBytes; i += 2) {
                        uint16_t c;
                        std::memcpy(&c, b.data + s.value + i, 2);
                        if (c == 0)
                            break;
                        text += static_cast<wchar_t>(c);
                    }
                    t.strings.emplace_back(shown_text(s.key), text);
                    return "";
                });
                // The table is stored before a fault in its strings is passed on; the fault still
                // ends the whole walk.
                tables.push_back(std::move(t));
                return inner;
            });
        if (child.key == L"VarFileInfo")
            return each_child(b, child, [&](const Node &var) -> std::string {
                if (var.key != L"Translation")
                    return "VarFileInfo holds \"" + shown_text(var.key) + "\", not Translation";
                // The copy loop takes 4 bytes at a time, a language and a code page, and would
                // read past the value without this.
                if (var.valueBytes % 4)
                    return "the translation list has " +
                           decimal(static_cast<int64_t>(var.valueBytes)) +
                           " bytes, not a multiple of 4";
                for (size_t i = 0; i < var.valueBytes; i += 4) {
                    WORD pair[2];
                    std::memcpy(pair, b.data + var.value + i, 4);
                    version.translations.emplace_back(pair[0], pair[1]);
                }
                return "";
            });
        return "unknown key \"" + shown_text(child.key) + "\" under VS_VERSION_INFO";
    });
    if (!fault.empty())
        return fault;
    // The first translation selects the table, so with none listed the strings are left out and
    // the block still passes.
    if (version.translations.empty())
        return "";
    const auto [language, codePage] = version.translations.front();
    const Table *chosen = nullptr;
    // No break: if two tables share language and code page, the last one is used.
    for (const auto &t : tables)
        if (t.language == language && t.codePage == codePage)
            chosen = &t;
    // Having no string tables at all is accepted, but tables of which none matches the translation
    // are a fault.
    if (chosen == nullptr)
        return tables.empty()
                   ? ""
                   : "no string table for translation " + hex(language, 4) + " " + hex(codePage, 4);
    // The usual keys first, in their usual order, then any others.
    static const char *keys[] = {"CompanyName",     "FileDescription", "FileVersion",
                                 "InternalName",    "LegalCopyright",  "OriginalFilename",
                                 "ProductName",     "ProductVersion",  "Comments",
                                 "LegalTrademarks", "PrivateBuild",    "SpecialBuild"};
    for (const char *key : keys)
        for (const auto &s : chosen->strings)
            if (s.first == key)
                version.strings.push_back(s);
    // The remaining strings keep the order they have in the block.
    for (const auto &s : chosen->strings) {
        bool known = false;
        for (const char *key : keys)
            known = known || s.first == key;
        if (!known)
            version.strings.push_back(s);
    }
    return "";
}

} // namespace qxdump
