// The string table as a host reads it: block 1096 (strings 17520 to
// 17535) in language 1033, 78 bytes, fifteen empty strings and then
// "Low Ink Reminder banner" with its length in front and no terminator.
#include "qxtest.h"
#include "resources.h"

namespace {

const wchar_t banner_name[] = L"Low Ink Reminder banner";
constexpr int banner_name_length = 23;

void test_block(HMODULE module) {
    const auto found = qxtest::find_resource(module, MAKEINTRESOURCEW(6), 1096);
    if (!ok(bool(found), "RT_STRING block 1096 in language 1033 not found (error %lu)", GetLastError()))
        return;
    const DWORD size = found.size;
    ok(size == 78, "block 1096 is %lu bytes, expected 78", size);
    const auto *units = reinterpret_cast<const WORD *>(found.data);
    if (!ok(units != nullptr && size == 78, "block 1096 cannot be compared"))
        return;
    // 15 empty strings (length 0), then length 23 and the text itself.
    WORD expected[39] = {};
    expected[15] = banner_name_length;
    for (int i = 0; i < banner_name_length; ++i)
        expected[16 + i] = banner_name[i];
    ok_bytes(units, expected, sizeof expected, "block 1096");

    for (WORD language : {WORD(MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT)),
                          WORD(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_UK))})
        ok(!qxtest::find_resource(module, MAKEINTRESOURCEW(6), 1096, language),
           "block 1096 also exists in language %u", language);
    for (int block : {1095, 1097})
        ok(!qxtest::find_resource(module, MAKEINTRESOURCEW(6), block),
           "string block %d exists; the module has one block", block);
}

void test_load_string(HMODULE module) {
    enum Kind { text, empty, absent };
    const struct {
        UINT id;
        Kind kind;
    } cases[] = {
        {17535, text},   {17534, empty},  {17527, empty}, {17520, empty},
        {17519, absent}, {17536, absent}, {1, absent},
    };
    for (const auto &c : cases) {
        wchar_t buffer[64];
        for (wchar_t &w : buffer)
            w = 0x5555;
        const int length = LoadStringW(module, c.id, buffer, 64);
        const int expectedLength = c.kind == text ? banner_name_length : 0;
        ok(length == expectedLength, "LoadStringW(%u) returns %d, expected %d", c.id, length, expectedLength);
        if (c.kind == text)
            ok(length == expectedLength && wcscmp(buffer, banner_name) == 0, "LoadStringW(%u) gives \"%ls\"", c.id,
               buffer);
        if (c.kind == empty) // found, and written as an empty string
            ok(buffer[0] == 0, "LoadStringW(%u) leaves %04X in the buffer, expected an empty string", c.id, buffer[0]);
    }

    // With no buffer size the loader hands out a pointer to the string in
    // place: 23 characters, counted, not terminated.
    const wchar_t *inPlace = nullptr;
    const int length = LoadStringW(module, 17535, reinterpret_cast<wchar_t *>(&inPlace), 0);
    ok(length == banner_name_length && inPlace != nullptr && wmemcmp(inPlace, banner_name, banner_name_length) == 0,
       "LoadStringW(17535, read-only) gives length %d", length);

    // A buffer that is too small gets as much as fits and a terminator.
    wchar_t small[8];
    for (wchar_t &w : small)
        w = 0x5555;
    const int cut = LoadStringW(module, 17535, small, 8);
    ok(cut == 7 && wcscmp(small, L"Low Ink") == 0, "LoadStringW(17535) into 8 characters gives %d, \"%ls\"", cut, small);
}

} // namespace

int main(int argc, char **argv) {
    qxtest::Module module;
    if (!module.load(argc, argv))
        return 1;
    test_block(module.handle);
    test_load_string(module.handle);
    return qxtest::finish("strings");
}
