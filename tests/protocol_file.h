// The module's file as bytes, and its PE headers located within them (or
// within a loaded image, which starts with the same headers).
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace qxprotocol {

inline std::vector<uint8_t> read_file(const std::string &path) {
    std::vector<uint8_t> bytes;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return bytes;
    LARGE_INTEGER size{};
    if (GetFileSizeEx(file, &size) && size.QuadPart > 0 && size.QuadPart < (1 << 26)) {
        bytes.resize(static_cast<size_t>(size.QuadPart));
        DWORD got = 0;
        if (!ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) ||
            got != bytes.size())
            bytes.clear();
    }
    CloseHandle(file);
    return bytes;
}

// The NT headers of an image in memory or on file, or null when the bytes
// do not start with a 32-bit PE header.
inline const IMAGE_NT_HEADERS32 *nt_headers(const uint8_t *image, size_t size) {
    if (size < sizeof(IMAGE_DOS_HEADER))
        return nullptr;
    const auto *dos = reinterpret_cast<const IMAGE_DOS_HEADER *>(image);
    if (dos->e_magic != IMAGE_DOS_SIGNATURE || dos->e_lfanew < 0 ||
        static_cast<size_t>(dos->e_lfanew) + sizeof(IMAGE_NT_HEADERS32) > size)
        return nullptr;
    const auto *nt = reinterpret_cast<const IMAGE_NT_HEADERS32 *>(image + dos->e_lfanew);
    if (nt->Signature != IMAGE_NT_SIGNATURE ||
        nt->OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR32_MAGIC)
        return nullptr;
    return nt;
}

inline const IMAGE_SECTION_HEADER *first_section(const IMAGE_NT_HEADERS32 *nt) {
    return reinterpret_cast<const IMAGE_SECTION_HEADER *>(
        reinterpret_cast<const uint8_t *>(&nt->OptionalHeader) +
        nt->FileHeader.SizeOfOptionalHeader);
}

inline std::string section_name(const IMAGE_SECTION_HEADER &section) {
    const char *name = reinterpret_cast<const char *>(section.Name);
    size_t length = 0;
    while (length < IMAGE_SIZEOF_SHORT_NAME && name[length] != '\0')
        ++length;
    return std::string(name, length);
}

} // namespace qxprotocol
