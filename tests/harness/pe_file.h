// The module's file as bytes, and its PE headers located within them (or
// within a loaded image, which starts with the same headers).
#pragma once

#include <windows.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace qxtest {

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

// The section table that follows the optional header. The caller makes sure
// it lies within the bytes (a loaded image: the loader did).
inline std::span<const IMAGE_SECTION_HEADER> sections(const IMAGE_NT_HEADERS32 *nt) {
    const auto *first = reinterpret_cast<const IMAGE_SECTION_HEADER *>(
        reinterpret_cast<const uint8_t *>(&nt->OptionalHeader) +
        nt->FileHeader.SizeOfOptionalHeader);
    return {first, nt->FileHeader.NumberOfSections};
}

inline std::string section_name(const IMAGE_SECTION_HEADER &section) {
    const char *name = reinterpret_cast<const char *>(section.Name);
    size_t length = 0;
    while (length < IMAGE_SIZEOF_SHORT_NAME && name[length] != '\0')
        ++length;
    return std::string(name, length);
}

// A PE file read whole: its headers, its section table once that is known
// to lie in the file, and the file bytes behind an RVA.
struct PeFile {
    std::vector<uint8_t> bytes;
    const IMAGE_NT_HEADERS32 *nt = nullptr;  // null: no 32-bit PE header
    bool section_table_in_file = false;
    std::span<const IMAGE_SECTION_HEADER> sections; // empty unless in the file

    const IMAGE_SECTION_HEADER *section_of(uint32_t rva) const {
        for (const auto &s : sections) {
            uint32_t extent = s.Misc.VirtualSize > s.SizeOfRawData ? s.Misc.VirtualSize
                                                                   : s.SizeOfRawData;
            if (rva >= s.VirtualAddress && rva < s.VirtualAddress + extent)
                return &s;
        }
        return nullptr;
    }
    const IMAGE_SECTION_HEADER *section_named(const char *name) const {
        for (const auto &s : sections)
            if (section_name(s) == name)
                return &s;
        return nullptr;
    }
    // The file bytes at an RVA, or null unless `size` bytes lie in the file.
    const uint8_t *at(uint32_t rva, size_t size = 1) const {
        const IMAGE_SECTION_HEADER *s = section_of(rva);
        if (s == nullptr)
            return nullptr;
        size_t offset = s->PointerToRawData + (rva - s->VirtualAddress);
        if (rva - s->VirtualAddress + size > s->SizeOfRawData || offset + size > bytes.size())
            return nullptr;
        return bytes.data() + offset;
    }
    const IMAGE_DATA_DIRECTORY &directory(int index) const {
        return nt->OptionalHeader.DataDirectory[index];
    }
};

inline PeFile read_pe_file(const std::string &path) {
    PeFile file;
    file.bytes = read_file(path);
    file.nt = nt_headers(file.bytes.data(), file.bytes.size());
    if (file.nt == nullptr)
        return file;
    const size_t table_start = reinterpret_cast<const uint8_t *>(&file.nt->OptionalHeader) -
                               file.bytes.data() + file.nt->FileHeader.SizeOfOptionalHeader;
    const size_t table_end =
        table_start + sizeof(IMAGE_SECTION_HEADER) * file.nt->FileHeader.NumberOfSections;
    file.section_table_in_file = table_end <= file.bytes.size();
    if (file.section_table_in_file)
        file.sections = qxtest::sections(file.nt);
    return file;
}

} // namespace qxtest
