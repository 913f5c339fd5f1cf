// The headers of a PE file, read from its bytes before any loader sees
// them: every read bounded, nothing of the file run or mapped.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qxdump {

struct PeSection {
    std::string name; // as stored: up to 8 bytes, not escaped
    uint32_t virtualAddress = 0;
    uint32_t virtualSize = 0;
    uint32_t rawSize = 0;
    uint32_t rawOffset = 0; // file offset of the raw data
    uint32_t characteristics = 0;
};

struct PeHeaders {
    bool dos = false; // an MZ header
    bool nt = false;  // and a PE signature where it points
    // With nt: the file header.
    uint16_t machine = 0;
    uint16_t characteristics = 0;
    uint32_t timeDateStamp = 0;
    // With an x86 image whose optional header is whole: that header...
    bool optional = false;
    uint32_t checkSum = 0;
    uint32_t entryPoint = 0; // RVA
    uint32_t sizeOfHeaders = 0;
    // ...and its section table (at most 96 entries, as the loader allows),
    // then the DLL names of the import directory (at most 64, as stored).
    bool sectionsRead = false;
    std::vector<PeSection> sections;
    std::vector<std::string> imports;
    uint32_t importsMore = 0; // descriptors past those named (counted up to mostImportDescriptors)
};

constexpr size_t mostImports = 64;
constexpr uint32_t mostImportDescriptors = 4096;

// Reads `size` bytes at `offset` into `out`; false when the file has not that many.
using ReadAt = std::function<bool(LONG offset, void *out, DWORD size)>;
PeHeaders read_pe_headers(const ReadAt &read_at);

} // namespace qxdump
