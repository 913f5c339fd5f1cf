/*
 * Finds sections whose raw data the file is too short to hold, reading the headers from disk
 * instead of a loaded module. section_findings goes from the DOS header through e_lfanew to the
 * file header and the section table, fetching every piece with read_file_at. A piece that is not
 * there ends the walk, and the findings so far are returned.
 */
#include "sections.h"

#include <windows.h>

#include "text.h"

namespace qxdump {

bool read_file_at(HANDLE file, LONG offset, void *out, DWORD size) {
    DWORD got = 0;
    return SetFilePointer(file, offset, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER &&
           ReadFile(file, out, size, &got, nullptr) && got == size;
}

std::vector<std::string> section_findings(const std::wstring &windowsPath) {
    std::vector<std::string> findings;
    HANDLE file = CreateFileW(windowsPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return findings;
    LARGE_INTEGER size{};
    IMAGE_DOS_HEADER dos{};
    struct {
        DWORD signature;
        IMAGE_FILE_HEADER header;
    } nt{};
    if (GetFileSizeEx(file, &size) && read_file_at(file, 0, &dos, sizeof dos) && dos.e_lfanew > 0 &&
        read_file_at(file, dos.e_lfanew, &nt, sizeof nt)) {
        // The optional header's size varies, so the table's place is worked out: e_lfanew 0xF8,
        // 0x18 bytes of nt and an optional header of 0xE0 put it at 0x1F0.
        const LONG table =
            dos.e_lfanew + static_cast<LONG>(sizeof nt) + nt.header.SizeOfOptionalHeader;
        // The loader refuses more than 96 sections.
        for (WORD i = 0; i < nt.header.NumberOfSections && i < 96; ++i) {
            IMAGE_SECTION_HEADER s{};
            if (!read_file_at(file, table + 40 * i, &s, sizeof s))
                break;
            // Added in 64 bits, since in 32 bits 0xFFFFFE00 + 0x400 would wrap to 0x200 and seem
            // to fit.
            const uint64_t end = uint64_t(s.PointerToRawData) + s.SizeOfRawData;
            if (s.SizeOfRawData && end > static_cast<uint64_t>(size.QuadPart)) {
                // A name that uses all 8 bytes has no NUL.
                std::string name(reinterpret_cast<const char *>(s.Name),
                                 strnlen(reinterpret_cast<const char *>(s.Name), 8));
                findings.push_back("section " + decimal(i + 1) + " (" + name + "): its raw data, " +
                                   decimal(s.SizeOfRawData) + " bytes from offset " +
                                   hex(s.PointerToRawData, 8) + ", runs past the end of the " +
                                   decimal(size.QuadPart) + "-byte file");
            }
        }
    }
    CloseHandle(file);
    return findings;
}

} // namespace qxdump
