/*
 * Splits the job in two calls: the first copies header fields and the section table out of headers
 * already parsed, the second walks the copied sections and hashes each one's raw data, so it finds
 * nothing to do unless the first has run.
 */
#include "formats/file_layout.h"

#include <windows.h>

#include <algorithm>

#include "formats/sha256.h"

namespace qxdump {

FileLayout file_layout(const PeHeaders &pe) {
    FileLayout layout;
    if (!pe.optional || !pe.sectionsRead)
        return layout;
    layout.read = true;
    layout.timeDateStamp = pe.timeDateStamp;
    layout.checkSum = pe.checkSum;
    for (const auto &s : pe.sections)
        layout.sections.push_back({s, {}});
    return layout;
}

void hash_sections(FileLayout &layout, const ReadAt &read_at, uint64_t fileSize) {
    std::vector<uint8_t> bytes;
    for (auto &s : layout.sections) {
        const PeSection &h = s.header;
        // What lies past the file's end is no byte of the file.
        const uint64_t held =
            h.rawOffset < fileSize ? std::min<uint64_t>(h.rawSize, fileSize - h.rawOffset) : 0;
        // A section at 0x600 with rawSize 0x400 in a file of 0x800 bytes holds 0x200.
        if (held > largestHashedSection)
            continue;
        bytes.resize(static_cast<size_t>(held));
        if (!held || read_at(static_cast<LONG>(h.rawOffset), bytes.data(), static_cast<DWORD>(held)))
            s.sha256 = sha256_hex(bytes.data(), bytes.size());
    }
}

} // namespace qxdump
