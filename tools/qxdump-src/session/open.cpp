#include "session/open.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "common/failure.h"
#include "common/paths.h"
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
        const std::wstring folder = z_drive(std::wstring(given, size));
        const DWORD attributes = GetFileAttributesW(folder.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            return folder.back() == L'\\' ? folder : folder + L"\\";
    }
    wchar_t folder[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
    return std::wstring(folder, length);
}

// The loader maps the headers as pages and reads each section's raw data
// in whole 512-byte sectors, whatever the file alignment says: so much of
// the file, and no more, the private copy needs to load as the file does.
// Headers that cannot be read leave the loader nothing to map by: the
// whole file then (it is no larger than largestModule).
uint64_t mapped_extent(const PeHeaders &pe, uint64_t fileSize) {
    if (!pe.optional || !pe.sectionsRead)
        return fileSize;
    auto up = [](uint64_t n, uint64_t to) { return (n + to - 1) / to * to; };
    uint64_t end = std::max<uint64_t>(up(pe.sizeOfHeaders, 4096), 4096);
    for (const auto &s : pe.sections)
        end = std::max(end, up(uint64_t(s.rawOffset) + s.rawSize, 512));
    return std::min(end, fileSize);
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

std::wstring private_name(const wchar_t *extension) {
    static LONG counter = 0;
    wchar_t name[64];
    swprintf(name, 64, L"qxdump-%lu-%ld-%llu%ls", GetCurrentProcessId(),
             InterlockedIncrement(&counter), static_cast<unsigned long long>(GetTickCount64()),
             extension);
    return copy_folder() + name;
}

std::wstring private_copy(const UserPath &path, uint64_t bytes) {
    std::wstring copy = private_name(L".dll");
    auto refuse = [&](DWORD error) {
        return Fatal(path.shown + ": cannot copy it for loading: " + last_error_text(error),
                     exitUnusable);
    };
    HANDLE from = CreateFileW(path.windows.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (from == INVALID_HANDLE_VALUE)
        throw refuse(GetLastError());
    // A name of its own: nothing that was there is overwritten.
    HANDLE to = CreateFileW(copy.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
    if (to == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        CloseHandle(from);
        throw refuse(error);
    }
    std::vector<uint8_t> piece(1u << 20);
    DWORD error = 0;
    for (uint64_t left = bytes; left && !error;) {
        const DWORD want = static_cast<DWORD>(std::min<uint64_t>(left, piece.size()));
        DWORD got = 0, put = 0;
        if (!ReadFile(from, piece.data(), want, &got, nullptr))
            error = GetLastError();
        else if (got == 0)
            break; // the file shrank meanwhile: the copy is what it holds
        else if (!WriteFile(to, piece.data(), got, &put, nullptr) || put != got)
            error = GetLastError() ? GetLastError() : ERROR_WRITE_FAULT;
        left -= got;
    }
    CloseHandle(from);
    CloseHandle(to);
    if (error) {
        DeleteFileW(copy.c_str());
        throw refuse(error);
    }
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
    if (!GetFileSizeEx(file, &fileSize)) {
        const DWORD error = GetLastError();
        CloseHandle(file);
        throw Fatal(shown + ": cannot read it: " + last_error_text(error), exitUnusable);
    }
    const uint64_t size = static_cast<uint64_t>(fileSize.QuadPart);
    if (size > largestModule) {
        CloseHandle(file);
        throw Fatal(shown + ": the file is " + decimal(static_cast<int64_t>(size)) +
                        " bytes, over the limit of " +
                        decimal(static_cast<int64_t>(largestModule)) +
                        " bytes (256 MiB) for a module: not copied or loaded",
                    exitUnusable);
    }
    const PeHeaders pe = read_pe_headers(reader_of(file));
    FileFacts facts;
    facts.layout = file_layout(pe);
    facts.size = size;
    facts.mapped = mapped_extent(pe, size);
    CloseHandle(file);
    if (pe.sectionsRead)
        check_layout(pe, size, facts);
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
