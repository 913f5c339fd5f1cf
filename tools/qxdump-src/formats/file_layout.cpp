#include "formats/file_layout.h"

#include <windows.h>

#include <algorithm>

#include "formats/pe.h"
#include "formats/sha256.h"

namespace qxdump {

FileLayout read_file_layout(const std::wstring &windowsPath) {
    FileLayout layout;
    HANDLE file = CreateFileW(windowsPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return layout;
    LARGE_INTEGER size{};
    GetFileSizeEx(file, &size);
    const uint64_t fileSize = static_cast<uint64_t>(size.QuadPart);
    auto read_at = [&](LONG offset, void *out, DWORD count) {
        DWORD got = 0;
        return SetFilePointer(file, offset, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER &&
               ReadFile(file, out, count, &got, nullptr) && got == count;
    };
    const PeHeaders pe = read_pe_headers(read_at);
    if (pe.optional && pe.sectionsRead) {
        layout.read = true;
        layout.timeDateStamp = pe.timeDateStamp;
        layout.checkSum = pe.checkSum;
        std::vector<uint8_t> bytes;
        for (const auto &s : pe.sections) {
            FileSection section{s.name, s.virtualSize, s.rawSize, s.characteristics, {}};
            // What lies past the file's end is no byte of the file.
            const uint64_t held =
                s.rawOffset < fileSize ? std::min<uint64_t>(s.rawSize, fileSize - s.rawOffset) : 0;
            if (held <= largestHashedSection) {
                bytes.resize(static_cast<size_t>(held));
                if (!held ||
                    read_at(static_cast<LONG>(s.rawOffset), bytes.data(), static_cast<DWORD>(held)))
                    section.sha256 = sha256_hex(bytes.data(), bytes.size());
            }
            layout.sections.push_back(std::move(section));
        }
    }
    CloseHandle(file);
    return layout;
}

} // namespace qxdump
