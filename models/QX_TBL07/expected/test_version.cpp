// The version block as a host reads it, through the version functions and
// as raw resource bytes: 792 bytes, the fixed information of version
// 7.0.0.0, one string table 040904B0 with its eight strings in order, and
// a Translation pair that leads to that table.
#include "qxtest.h"
#include "resources.h"

#include <cwchar>
#include <vector>

namespace {

constexpr DWORD block_size = 792;

struct ExpectedString {
    const wchar_t *key, *value;
};
// In the order the block holds them. The company and product texts are
// this module's own; their lengths make the block 792 bytes.
const ExpectedString expectedStrings[] = {
    {L"CompanyName", L"Qellan Imaging Works"},
    {L"FileDescription", L"Qellan Printer Monitor"},
    {L"FileVersion", L"7.00"},
    {L"InternalName", L"QX_TBL07"},
    {L"LegalCopyright", L"Copyright (C) 2007 Qellan Imaging Works"},
    {L"OriginalFilename", L"QX_TBL07.DLL"},
    {L"ProductName", L"Qellan Printer Monitor"},
    {L"ProductVersion", L"7.00"},
};
constexpr size_t string_count = sizeof expectedStrings / sizeof expectedStrings[0];

// ---- Raw bytes: every node is wLength, wValueLength, wType, a
// terminated key, padding to 4, the value, padding to 4, the children.

struct Node {
    size_t start = 0, end = 0; // end = start + wLength
    WORD valueLength = 0, type = 0;
    std::wstring key;
    size_t value = 0, valueBytes = 0;
    std::vector<Node> children;
};

size_t align4(size_t at) { return (at + 3) & ~size_t(3); }

bool parse(const uint8_t *bytes, size_t limit, size_t start, Node &node, const char *where) {
    if (!ok(start + 6 <= limit, "%s: node at %u runs past %u", where, unsigned(start), unsigned(limit)))
        return false;
    const auto word = [&](size_t at) { return WORD(bytes[at] | bytes[at + 1] << 8); };
    node.start = start;
    node.end = start + word(start);
    node.valueLength = word(start + 2);
    node.type = word(start + 4);
    if (!ok(node.end <= limit && node.end > start + 6, "%s: node at %u has wLength %u, parent ends at %u", where,
            unsigned(start), unsigned(node.end - start), unsigned(limit)))
        return false;
    size_t at = start + 6;
    while (at + 1 < node.end && word(at) != 0)
        node.key.push_back(wchar_t(word(at))), at += 2;
    at = align4(at + 2);
    node.value = at;
    node.valueBytes = node.type == 1 ? 2u * node.valueLength : node.valueLength;
    if (!ok(node.value + node.valueBytes <= node.end, "%s: %ls: value of %u bytes runs past the node", where,
            node.key.c_str(), unsigned(node.valueBytes)))
        return false;
    at = align4(node.value + node.valueBytes);
    while (at < node.end) {
        Node child;
        if (!parse(bytes, node.end, at, child, where))
            return false;
        at = align4(child.end);
        node.children.push_back(std::move(child));
    }
    return ok(at == align4(node.end), "%s: %ls: children end at %u, node at %u", where, node.key.c_str(),
              unsigned(at), unsigned(node.end));
}

void expect_node(const Node &node, const wchar_t *key, WORD type, size_t children, const char *where) {
    ok(node.key == key, "%s: key \"%ls\", expected \"%ls\"", where, node.key.c_str(), key);
    ok(node.type == type, "%s: %ls: wType %u, expected %u", where, key, node.type, type);
    ok(node.children.size() == children, "%s: %ls: %u children, expected %u", where, key,
       unsigned(node.children.size()), unsigned(children));
}

void test_raw_block(HMODULE module) {
    const auto found = qxtest::find_resource(module, MAKEINTRESOURCEW(16), 1);
    if (!ok(bool(found), "RT_VERSION 1 in language 1033 not found (error %lu)", GetLastError()))
        return;
    ok(!qxtest::find_resource(module, MAKEINTRESOURCEW(16), 1, MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT)),
       "RT_VERSION 1 also exists in language 1041");
    const DWORD size = found.size;
    ok(size == block_size, "version block is %lu bytes, expected %lu", size, block_size);
    const uint8_t *bytes = found.data;

    Node root;
    if (!parse(bytes, size, 0, root, "raw block"))
        return;
    ok(root.end == size, "root wLength %u, resource %lu bytes", unsigned(root.end), size);
    expect_node(root, L"VS_VERSION_INFO", 0, 2, "root");
    ok(root.valueLength == 52, "fixed information is %u bytes, expected 52", root.valueLength);
    if (root.children.size() != 2)
        return;

    const Node &stringInfo = root.children[0], &varInfo = root.children[1];
    expect_node(stringInfo, L"StringFileInfo", 1, 1, "first child");
    expect_node(varInfo, L"VarFileInfo", 1, 1, "second child");
    if (stringInfo.children.size() == 1) {
        const Node &table = stringInfo.children[0];
        expect_node(table, L"040904B0", 1, string_count, "string table");
        for (size_t i = 0; i < table.children.size() && i < string_count; ++i) {
            const Node &s = table.children[i];
            const ExpectedString &e = expectedStrings[i];
            expect_node(s, e.key, 1, 0, "string");
            const size_t chars = wcslen(e.value);
            ok(s.valueLength == chars + 1, "%ls: wValueLength %u, expected %u (characters and terminator)", e.key,
               s.valueLength, unsigned(chars + 1));
            std::wstring value;
            for (size_t at = s.value; at + 1 < s.value + s.valueBytes; at += 2)
                value.push_back(wchar_t(bytes[at] | bytes[at + 1] << 8));
            ok(value.size() == chars + 1 && value.compare(0, chars, e.value) == 0 && value[chars] == 0,
               "%ls: stored \"%ls\", expected \"%ls\" and a terminator", e.key, value.c_str(), e.value);
        }
    }
    if (varInfo.children.size() == 1) {
        const Node &translation = varInfo.children[0];
        expect_node(translation, L"Translation", 0, 0, "VarFileInfo child");
        const uint8_t pair[4] = {0x09, 0x04, 0xB0, 0x04};
        if (ok(translation.valueLength == 4, "Translation is %u bytes, expected 4", translation.valueLength))
            ok_bytes(bytes + translation.value, pair, 4, "Translation 0x0409, 0x04B0");
    }
}

// ---- Through the version functions, as a host does.

std::vector<uint8_t> version_info(const std::string &path) {
    DWORD handle = 0x55555555;
    const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &handle);
    ok(size >= block_size, "GetFileVersionInfoSize gives %lu, expected at least %lu (error %lu)", size, block_size,
       GetLastError());
    ok(handle == 0, "GetFileVersionInfoSize handle %lu, expected 0", handle);
    if (size < block_size)
        return {};
    std::vector<uint8_t> info(size, 0xCD);
    if (!ok(GetFileVersionInfoA(path.c_str(), 0, size, info.data()), "GetFileVersionInfo fails (error %lu)",
            GetLastError()))
        return {};
    ok(info[0] == (block_size & 0xFF) && info[1] == (block_size >> 8), "version data starts with wLength %u",
       unsigned(info[0] | info[1] << 8));
    return info;
}

void test_fixed_info(std::vector<uint8_t> &info) {
    void *value = reinterpret_cast<void *>(0x55555555);
    UINT length = 0xCDCDCDCD;
    if (!ok(VerQueryValueW(info.data(), L"\\", &value, &length), "VerQueryValue(\\) fails"))
        return;
    ok(length == sizeof(VS_FIXEDFILEINFO), "fixed information is %u bytes, expected %u", length,
       unsigned(sizeof(VS_FIXEDFILEINFO)));
    const auto *fixed = static_cast<const VS_FIXEDFILEINFO *>(value);
    const struct {
        const char *field;
        DWORD got, expected;
    } fields[] = {
        {"dwSignature", fixed->dwSignature, 0xFEEF04BD},
        {"dwStrucVersion", fixed->dwStrucVersion, 0x00010000},
        {"dwFileVersionMS", fixed->dwFileVersionMS, 0x00070000},
        {"dwFileVersionLS", fixed->dwFileVersionLS, 0},
        {"dwProductVersionMS", fixed->dwProductVersionMS, 0x00070000},
        {"dwProductVersionLS", fixed->dwProductVersionLS, 0},
        {"dwFileFlagsMask", fixed->dwFileFlagsMask, 0x3F},
        {"dwFileFlags", fixed->dwFileFlags, 0},
        {"dwFileOS", fixed->dwFileOS, VOS__WINDOWS32},
        {"dwFileType", fixed->dwFileType, VFT_DLL},
        {"dwFileSubtype", fixed->dwFileSubtype, 0},
        {"dwFileDateMS", fixed->dwFileDateMS, 0},
        {"dwFileDateLS", fixed->dwFileDateLS, 0},
    };
    for (const auto &f : fields)
        ok(f.got == f.expected, "%s is %08lX, expected %08lX", f.field, f.got, f.expected);
}

void test_strings(std::vector<uint8_t> &info) {
    // A host takes the table's name from Translation.
    void *value = reinterpret_cast<void *>(0x55555555);
    UINT length = 0xCDCDCDCD;
    if (!ok(VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", &value, &length),
            "VerQueryValue(Translation) fails"))
        return;
    ok(length == 4, "Translation is %u bytes, expected 4", length);
    const auto *pair = static_cast<const WORD *>(value);
    ok(pair[0] == 0x0409 && pair[1] == 0x04B0, "Translation %04X, %04X; expected 0409, 04B0", pair[0], pair[1]);

    wchar_t hostTable[32];
    swprintf(hostTable, 32, L"\\StringFileInfo\\%04x%04x\\", pair[0], pair[1]);
    for (const wchar_t *table : {L"\\StringFileInfo\\040904B0\\", static_cast<const wchar_t *>(hostTable)})
        for (const ExpectedString &e : expectedStrings) {
            wchar_t path[96];
            swprintf(path, 96, L"%ls%ls", table, e.key);
            value = reinterpret_cast<void *>(0x55555555);
            length = 0xCDCDCDCD;
            const BOOL found = VerQueryValueW(info.data(), path, &value, &length);
            if (!ok(found, "VerQueryValue(%ls) fails", path))
                continue;
            const auto *text = static_cast<const wchar_t *>(value);
            ok(wcscmp(text, e.value) == 0, "%ls is \"%ls\", expected \"%ls\"", path, text, e.value);
            ok(length == wcslen(e.value) + 1, "%ls: length %u, expected %u", path, length,
               unsigned(wcslen(e.value) + 1));
        }

    // What the block does not hold.
    for (const wchar_t *absent : {L"\\StringFileInfo\\040904B0\\Comments", L"\\StringFileInfo\\041104B0\\CompanyName",
                                  L"\\StringFileInfo\\040904E4\\CompanyName"}) {
        value = reinterpret_cast<void *>(0x55555555);
        length = 0xCDCDCDCD;
        ok(!VerQueryValueW(info.data(), absent, &value, &length), "VerQueryValue(%ls) succeeds", absent);
    }
}

// The free texts keep their promises: a product name told twice, a
// notice naming the maker and a year.
void test_free_texts() {
    ok(wcscmp(expectedStrings[1].value, expectedStrings[6].value) == 0, "ProductName differs from FileDescription");
    const wchar_t *notice = expectedStrings[4].value;
    ok(wcsstr(notice, expectedStrings[0].value) != nullptr, "LegalCopyright does not name the company");
    bool year = false;
    for (const wchar_t *p = notice; p[0] && p[1] && p[2] && p[3]; ++p)
        year = year || (iswdigit(p[0]) && iswdigit(p[1]) && iswdigit(p[2]) && iswdigit(p[3]));
    ok(year, "LegalCopyright \"%ls\" names no year", notice);
}

} // namespace

int main(int argc, char **argv) {
    qxtest::Module module;
    if (!module.load(argc, argv))
        return 1;
    test_raw_block(module.handle);
    std::vector<uint8_t> info = version_info(module.path);
    if (!info.empty()) {
        test_fixed_info(info);
        test_strings(info);
    }
    test_free_texts();
    return qxtest::finish("version");
}
