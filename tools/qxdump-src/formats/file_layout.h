// What a file holds beside what a host sees of it: the header fields a
// rebuild may change and each section's bytes by their hash, so that two
// builds a host cannot tell apart can still be told apart (or shown to be
// the same bytes). Read from the file, every read bounded.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "formats/pe.h"

namespace qxdump {

struct FileSection {
    PeSection header; // its entry in the section table
    // Of the raw data the file holds (up to its end); none when that is
    // more than largestHashedSection or cannot be read.
    std::optional<std::string> sha256;
};

struct FileLayout {
    bool read = false; // the file's PE headers were read whole
    uint32_t timeDateStamp = 0;
    uint32_t checkSum = 0;
    std::vector<FileSection> sections;
};

// A section is read whole to be hashed, so no more than this of it.
constexpr uint32_t largestHashedSection = 64u << 20;

// From the headers already read; no section is hashed yet.
FileLayout file_layout(const PeHeaders &pe);
// Each section's hash, of the raw data a file of `fileSize` bytes holds.
void hash_sections(FileLayout &layout, const ReadAt &read_at, uint64_t fileSize);

} // namespace qxdump
