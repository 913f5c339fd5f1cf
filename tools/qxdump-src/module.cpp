#include "module.h"

#include "text.h"

namespace qxdump {

const char *shape_name(Shape shape) {
    switch (shape) {
    case Shape::Scalar: return "scalar getter";
    case Shape::BitField: return "bit-field helper";
    case Shape::Sized: return "sized-table getter";
    case Shape::Fixed: return "fixed-copy getter";
    }
    return "?";
}

const std::vector<ExportName> &export_names() {
#define QXDUMP_SHAPE_SCALAR Shape::Scalar
#define QXDUMP_SHAPE_BITFIELD Shape::BitField
#define QXDUMP_SHAPE_SIZED Shape::Sized
#define QXDUMP_SHAPE_FIXED Shape::Fixed
#define QXDUMP_EXPORT(ordinal, name, entry, shape) {ordinal, #name, #entry, QXDUMP_SHAPE_##shape},
    static const std::vector<ExportName> names = {QX_TBL07_EXPORTS(QXDUMP_EXPORT)};
#undef QXDUMP_EXPORT
    return names;
}

namespace {

std::string last_error_text(DWORD code) {
    wchar_t *text = nullptr;
    DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                      FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, code, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    std::wstring message = length ? std::wstring(text, length) : L"";
    if (text)
        LocalFree(text);
    // Insert markers stay unfilled; "Bad EXE format for %1" reads better cut.
    if (size_t insert = message.find(L"%1"); insert != std::wstring::npos) {
        message.resize(insert);
        if (message.size() >= 5 && message.compare(message.size() - 5, 5, L" for ") == 0)
            message.resize(message.size() - 5);
    }
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                                message.back() == L' ' || message.back() == L'.'))
        message.pop_back();
    std::string result = "error " + decimal(code);
    if (!message.empty())
        result += ": " + utf8(message);
    return result;
}

// Reads the file's headers through a data-file mapping (no code runs), so
// that a program, a 64-bit DLL or another CPU's DLL is named as such rather
// than reported as a bare loader error.
void classify(const std::wstring &path, const std::string &shown) {
    HMODULE data = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (data == nullptr)
        throw Fatal(shown + ": not a Windows module (no PE image): " +
                        last_error_text(GetLastError()),
                    exitUnusable);
    // A data-file handle is the mapped view's address with low bits set.
    const auto *base = reinterpret_cast<const uint8_t *>(reinterpret_cast<uintptr_t>(data) &
                                                         ~static_cast<uintptr_t>(3));
    MEMORY_BASIC_INFORMATION view{};
    VirtualQuery(base, &view, sizeof view);
    const auto *dos = reinterpret_cast<const IMAGE_DOS_HEADER *>(base);
    bool headers = view.RegionSize >= sizeof *dos && dos->e_magic == IMAGE_DOS_SIGNATURE &&
                   dos->e_lfanew > 0 &&
                   static_cast<SIZE_T>(dos->e_lfanew) + sizeof(IMAGE_NT_HEADERS32) <=
                       view.RegionSize;
    const auto *nt = headers ? reinterpret_cast<const IMAGE_NT_HEADERS32 *>(base + dos->e_lfanew)
                             : nullptr;
    headers = headers && nt->Signature == IMAGE_NT_SIGNATURE;
    WORD machine = headers ? nt->FileHeader.Machine : 0;
    WORD characteristics = headers ? nt->FileHeader.Characteristics : 0;
    FreeLibrary(data);
    if (!headers)
        throw Fatal(shown + ": not a Windows module (no PE header)", exitUnusable);
    if (machine == IMAGE_FILE_MACHINE_AMD64 || machine == IMAGE_FILE_MACHINE_ARM64 ||
        machine == IMAGE_FILE_MACHINE_IA64)
        throw Fatal(shown + ": a 64-bit module (machine " + hex(machine, 4) +
                        "); modules of this family are 32-bit x86 DLLs",
                    exitUnusable);
    if (machine != IMAGE_FILE_MACHINE_I386)
        throw Fatal(shown + ": built for machine " + hex(machine, 4) +
                        ", not 32-bit x86 (0x014C)",
                    exitUnusable);
    if (!(characteristics & IMAGE_FILE_DLL))
        throw Fatal(shown + ": a program, not a DLL", exitUnusable);
}

} // namespace

Module::Module(const std::wstring &path) {
    const std::string shown = utf8(path);
    wchar_t full[MAX_PATH * 4];
    DWORD length = GetFullPathNameW(path.c_str(), MAX_PATH * 4, full, nullptr);
    path_ = length && length < MAX_PATH * 4 ? std::wstring(full, length) : path;

    DWORD attributes = GetFileAttributesW(path_.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        throw Fatal(shown + ": no such file", exitUnusable);
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        throw Fatal(shown + ": a folder, not a DLL", exitUnusable);
    classify(path_, shown);

    // The module's entry runs here, as it does for any host.
    handle_ = LoadLibraryExW(path_.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (handle_ == nullptr)
        throw Fatal(shown + ": the loader refused it: " + last_error_text(GetLastError()),
                    exitUnusable);

    std::string missing;
    int count = 0;
    for (const auto &e : export_names())
        if (GetProcAddress(handle_, e.name) == nullptr) {
            missing += (count++ ? ", " : "") + std::string(e.name);
        }
    if (count) {
        FreeLibrary(handle_);
        handle_ = nullptr;
        throw Fatal(shown + ": lacks " + decimal(count) + " of the " +
                        decimal(QX_TBL07_EXPORT_COUNT) + " exports: " + missing,
                    exitUnusable);
    }
}

Module::~Module() {
    if (handle_)
        FreeLibrary(handle_);
}

void *Module::address(const char *name) const {
    return reinterpret_cast<void *>(GetProcAddress(handle_, name));
}

uintptr_t Module::rva(const char *name) const {
    return reinterpret_cast<uintptr_t>(address(name)) - reinterpret_cast<uintptr_t>(handle_);
}

} // namespace qxdump
