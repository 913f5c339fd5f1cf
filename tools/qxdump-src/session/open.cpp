#include "session/open.h"

#include <windows.h>

#include <algorithm>

#include "common/failure.h"
#include "common/text.h"
#include "formats/pe.h"

namespace qxdump {

namespace {

// What the loader lets pass or trips over in the section table.
void check_layout(const PeHeaders &pe, uint64_t fileSize, FileFacts &facts) {
    const auto &sections = pe.sections;
    // Raw data past the end of the file is mapped as zeros: the module a
    // host sees is then not the file's.
    for (size_t i = 0; i < sections.size(); ++i) {
        const auto &s = sections[i];
        if (s.rawSize && uint64_t(s.rawOffset) + s.rawSize > fileSize)
            facts.findings.push_back("section " + decimal(static_cast<int64_t>(i + 1)) + " (" +
                                     shown_ansi(s.name) + "): its raw data, " + decimal(s.rawSize) +
                                     " bytes from offset " + hex(s.rawOffset, 8) +
                                     ", runs past the end of the " +
                                     decimal(static_cast<int64_t>(fileSize)) + "-byte file");
    }
    auto extent = [](const PeSection &s) { return std::max(s.virtualSize, s.rawSize); };
    const DWORD entry = pe.entryPoint;
    bool inside = false;
    for (const auto &s : sections)
        inside = inside || (entry - s.virtualAddress < extent(s));
    if (entry && !inside)
        facts.layoutProblem = "its entry point (RVA " + hex(entry, 8) + ") lies in no section" +
                              (sections.empty() ? " (it has none)" : "");
    for (size_t i = 0; i < sections.size() && facts.layoutProblem.empty(); ++i)
        for (size_t j = i + 1; j < sections.size(); ++j) {
            const auto &a = sections[i], &b = sections[j];
            if (a.virtualAddress < b.virtualAddress + extent(b) &&
                b.virtualAddress < a.virtualAddress + extent(a)) {
                facts.layoutProblem = "sections " + decimal(static_cast<int64_t>(i + 1)) + " and " +
                                      decimal(static_cast<int64_t>(j + 1)) +
                                      " overlap in memory (RVA " + hex(b.virtualAddress, 8) + ")";
                break;
            }
        }
    for (const auto &name : pe.imports)
        facts.imports.push_back(shown_ansi(name));
    facts.importsMore = pe.importsMore;
}

// The folder of the private copies: $QXDUMP_TEMP (a Unix path; the wrapper
// names a folder of its own that it removes however the run ends) when it is
// a folder with a short plain path, else Wine's temporary folder.
std::wstring copy_folder() {
    wchar_t given[MAX_PATH];
    const DWORD size = GetEnvironmentVariableW(L"QXDUMP_TEMP", given, MAX_PATH);
    if (size && size < 200 && given[0] == L'/') {
        std::wstring folder = L"Z:" + std::wstring(given, size);
        for (auto &c : folder)
            if (c == L'/')
                c = L'\\';
        const DWORD attributes = GetFileAttributesW(folder.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            return folder.back() == L'\\' ? folder : folder + L"\\";
    }
    wchar_t folder[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
    return std::wstring(folder, length);
}

ReadAt reader_of(HANDLE file) {
    return [file](LONG offset, void *out, DWORD size) {
        DWORD got = 0;
        return SetFilePointer(file, offset, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER &&
               ReadFile(file, out, size, &got, nullptr) && got == size;
    };
}

} // namespace

SectionHashing::SectionHashing(std::wstring windowsPath, FileLayout layout)
    : path_(std::move(windowsPath)), layout_(std::move(layout)), hashing_([this] { hash(); }) {}

FileLayout SectionHashing::result() {
    hashing_.wait();
    return std::move(layout_);
}

void SectionHashing::hash() {
    HANDLE file = CreateFileW(path_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    LARGE_INTEGER size{};
    if (GetFileSizeEx(file, &size))
        hash_sections(layout_, reader_of(file), static_cast<uint64_t>(size.QuadPart));
    CloseHandle(file);
}

std::wstring private_copy(const UserPath &path) {
    static LONG counter = 0;
    wchar_t name[64];
    swprintf(name, 64, L"qxdump-%lu-%ld-%llu.dll", GetCurrentProcessId(),
             InterlockedIncrement(&counter), static_cast<unsigned long long>(GetTickCount64()));
    std::wstring copy = copy_folder() + name;
    if (!CopyFileW(path.windows.c_str(), copy.c_str(), FALSE))
        throw Fatal(path.shown + ": cannot copy it for loading: " + last_error_text(GetLastError()),
                    exitUnusable);
    return copy;
}

// Reads the file's headers (no code of it runs), so that a program, a
// 64-bit DLL or another CPU's DLL is named as such rather than reported as
// a bare loader error; and what the loader would trip over or need: an
// entry point outside every section, overlapping sections, the DLLs it
// imports from.
FileFacts classify(const UserPath &path) {
    const std::string &shown = path.shown;
    DWORD attributes = GetFileAttributesW(path.windows.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        throw Fatal(shown + ": no such file", exitUnusable);
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        throw Fatal(shown + ": a folder, not a DLL", exitUnusable);
    HANDLE file = CreateFileW(path.windows.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw Fatal(shown + ": cannot read it: " + last_error_text(GetLastError()), exitUnusable);
    LARGE_INTEGER fileSize{};
    GetFileSizeEx(file, &fileSize);
    const PeHeaders pe = read_pe_headers(reader_of(file));
    FileFacts facts;
    facts.layout = file_layout(pe);
    CloseHandle(file);
    if (pe.sectionsRead)
        check_layout(pe, static_cast<uint64_t>(fileSize.QuadPart), facts);
    if (!pe.dos)
        throw Fatal(shown + ": not a Windows module (no PE image)", exitUnusable);
    if (!pe.nt)
        throw Fatal(shown + ": not a Windows module (no PE header)", exitUnusable);
    WORD machine = pe.machine;
    if (machine == IMAGE_FILE_MACHINE_AMD64 || machine == IMAGE_FILE_MACHINE_ARM64 ||
        machine == IMAGE_FILE_MACHINE_IA64)
        throw Fatal(shown + ": a 64-bit module (machine " + hex(machine, 4) +
                        "); modules of this family are 32-bit x86 DLLs",
                    exitUnusable);
    if (machine != IMAGE_FILE_MACHINE_I386)
        throw Fatal(shown + ": built for machine " + hex(machine, 4) + ", not 32-bit x86 (0x014C)",
                    exitUnusable);
    if (!(pe.characteristics & IMAGE_FILE_DLL))
        throw Fatal(shown + ": a program, not a DLL", exitUnusable);
    return facts;
}

} // namespace qxdump
