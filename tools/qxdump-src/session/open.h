// Opening a module, before the loader sees it: the file classified from its
// headers, then copied to a private file under a unique name (so that a
// module named like a DLL the process already has is read as itself).
#pragma once

#include <string>
#include <vector>

#include "common/beside.h"
#include "common/paths.h"
#include "formats/file_layout.h"

namespace qxdump {

// What the file's headers say, read before the loader sees it.
struct FileFacts {
    std::vector<std::string> imports; // the DLLs it imports from (at most 64)
    uint32_t importsMore = 0;         // and how many more it names
    std::string layoutProblem;        // an entry point in no section, overlapping sections
    std::vector<std::string> findings; // what the loader lets pass: raw data past the file's end
    FileLayout layout;                 // header fields and sections, where no host looks
    uint64_t size = 0;                 // of the file
    // Its first bytes that the loader maps: the headers and every section's
    // raw data (no more than `size`). What lies past them, an overlay or a
    // sparse tail, no host sees.
    uint64_t mapped = 0;
};

// A module of the family is under 1 MiB; every run copies what the loader
// maps of one, so a larger file is refused before anything is copied.
constexpr uint64_t largestModule = 256u << 20;

// Throws Fatal (exit 2) for a missing path, a folder, an unreadable file,
// a file over largestModule, or a file that is no 32-bit x86 DLL.
FileFacts classify(const UserPath &path);

// Hashes the sections of a file on a thread of its own, so that reading
// them whole costs nothing beside the worker's start and the calls.
class SectionHashing {
public:
    SectionHashing(std::wstring windowsPath, FileLayout layout);
    SectionHashing(const SectionHashing &) = delete;
    SectionHashing &operator=(const SectionHashing &) = delete;
    // The layout with its hashes (none for a file that cannot be read again).
    FileLayout result();

private:
    void hash();
    std::wstring path_;
    FileLayout layout_;
    Beside hashing_; // last: it starts once the rest is in place
};

// A new name in the folder of the private copies, ending in `extension`
// (".dll"): unique in this process and beside any other qxdump's.
std::wstring private_name(const wchar_t *extension);

// The path of a new private copy of the file's first `bytes`; throws Fatal
// when it cannot be made.
std::wstring private_copy(const UserPath &path, uint64_t bytes);

} // namespace qxdump
