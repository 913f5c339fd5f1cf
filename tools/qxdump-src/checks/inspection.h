// Everything qxdump reports about one module, gathered once through the
// worker (exports, calls, resource bytes), checked, then printed as text or
// JSON, exported, or followed along the status road. Whatever went wrong
// is a finding; the same findings in every mode.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "checks/finding.h"
#include "family/tables.h"
#include "formats/file_layout.h"
#include "formats/validate.h"
#include "session/module.h"
#include "session/resources.h"

namespace qxdump {

// The other exports at one's entry point: the family's names, then the
// others, each part sorted. A hostile directory may put thousands of
// exports at one entry, so each list is held to mostSharers names and the
// rest counted: the lists stay linear in the exports.
constexpr size_t mostSharers = 64;
struct Sharing {
    std::vector<std::string> names;
    uint32_t more = 0; // names past mostSharers
};

struct ExportInfo {
    const ExportName *name;
    bool present;
    uintptr_t rva;
    std::optional<uint32_t> ordinal; // as the export directory lists the name
    std::string forwarder;           // "DLL.Name" for a forwarder (present, not called)
    Sharing sharedWith;
};

struct BitFieldProbe {
    uint32_t argument;
    std::vector<std::optional<int>> results; // one per helper name, in export order
};

struct BlockRead {
    const BlockLayout *layout;
    std::optional<int> result; // none: the call did not return
    std::vector<uint8_t> image; // empty unless the call returned
};

struct TableResult {
    const TableLayout *layout;
    TableRead read;
    std::optional<size_t> terminatorRow; // see terminator_row()
};

// Every resource carries `problem`: empty, or why it is broken (then
// nothing of it past its size is shown or decoded).
struct BitmapInfo {
    const ResourceEntry *entry;
    DWORD bytes;
    DibHeader dib;
    std::string problem;
};

struct IconImageInfo {
    const ResourceEntry *entry;
    DWORD bytes;
    DibHeader dib; // height is the image height (the DIB's is twice it)
    std::string problem;
    std::vector<unsigned> groups; // the groups that list it, in their order
};

struct IconGroupInfo {
    const ResourceEntry *entry;
    DWORD bytes;
    IconGroup group;
    std::string problem;
};

struct RcdataInfo {
    const ResourceEntry *entry;
    DWORD bytes;
    PngHeader png; // valid: the data is a PNG file
    std::string problem;
    std::vector<PngChunk> chunks; // of a sound PNG, as its check walked them
};

struct StringBlockInfo {
    const ResourceEntry *entry;
    DWORD bytes;
    StringBlock block;
    std::string problem;
};

struct VersionResource {
    const ResourceEntry *entry;
    VersionInfo info;
    std::string problem;
};

struct OtherResource {
    const ResourceEntry *entry;
    DWORD bytes;
    std::string problem;
};

struct CheckResult {
    std::vector<Finding> problems;
    std::vector<std::string> passed; // one line per kind of check, for the summary
};

struct Inspection {
    std::string path; // as the user wrote it
    std::vector<ExportInfo> exports;
    std::vector<OtherExport> otherExports;
    std::vector<Sharing> otherSharedWith; // as ExportInfo::sharedWith
    std::vector<std::string> imports; // the DLLs the module imports from (a fact, no finding)
    uint32_t importsMore = 0;         // past the 64 listed
    FileLayout file; // the file's header fields and sections, where no host looks
    std::vector<std::pair<const char *, std::optional<int>>> scalars;
    std::vector<const char *> helperNames;
    std::vector<BitFieldProbe> probes;
    std::vector<BlockRead> blocks;
    std::vector<TableResult> tables;

    std::vector<BitmapInfo> bitmaps;
    std::vector<IconImageInfo> icons;
    std::vector<IconGroupInfo> groups;
    std::vector<RcdataInfo> rcdata;
    std::vector<StringBlockInfo> stringBlocks;
    std::optional<VersionResource> version;
    std::vector<OtherResource> others;

    CheckResult check;
    std::vector<Finding> findings; // every finding, the check's problems last

    const TableResult *table(const char *getter) const;
};

Inspection inspect(Module &module, const Resources &resources);

// The one rule for terminator rows. The family's tables end with one, all
// but GetCartColorCode, GetStatusCode and GetStatusInfo: it is the LAST row,
// holding the values the family gives that table's terminator. Any other
// row is a row like the rest (a class-0 printer row in the middle names a
// bitmap as any row does), and a last row that is no terminator is data.
std::optional<size_t> terminator_row(const TableLayout &layout, const std::vector<uint8_t> &image);

// How an export of the directory is named where names are listed.
std::string other_export_name(const OtherExport &x);

} // namespace qxdump
