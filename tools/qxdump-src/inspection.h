// Everything qxdump reports about one module, gathered once through the
// exports and the resource API, then printed as text or JSON, checked, or
// followed along the status road.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "module.h"
#include "resources.h"
#include "tables.h"

namespace qxdump {

struct ExportInfo {
    const ExportName *name;
    uintptr_t rva;
};

struct BitFieldProbe {
    uint32_t argument;
    std::vector<int> results; // one per helper name, in export order
};

struct BlockRead {
    const BlockLayout *layout;
    int result;
    std::vector<uint8_t> image;
};

struct TableResult {
    const TableLayout *layout;
    TableRead read;
};

struct BitmapInfo {
    const ResourceEntry *entry;
    DWORD bytes;
    DibHeader dib;
};

struct IconImageInfo {
    const ResourceEntry *entry;
    DWORD bytes;
    DibHeader dib; // height is the image height (the DIB's is twice it)
};

struct IconGroupInfo {
    const ResourceEntry *entry;
    DWORD bytes;
    IconGroup group;
};

struct RcdataInfo {
    const ResourceEntry *entry;
    DWORD bytes;
    PngHeader png;
};

struct StringBlockInfo {
    const ResourceEntry *entry;
    DWORD bytes;
    std::vector<std::pair<int, std::wstring>> strings; // non-empty strings
    int empty = 0;                                    // strings of length 0
};

struct VersionInfo {
    DWORD bytes = 0;
    bool fixedValid = false;
    VS_FIXEDFILEINFO fixed{};
    std::vector<std::pair<WORD, WORD>> translations;
    std::vector<std::pair<std::string, std::wstring>> strings; // per first translation
};

struct OtherResource {
    const ResourceEntry *entry;
    DWORD bytes;
};

struct Inspection {
    std::wstring path;
    std::vector<ExportInfo> exports;
    std::vector<std::pair<const char *, int>> scalars;
    std::vector<const char *> helperNames;
    std::vector<BitFieldProbe> probes;
    std::vector<BlockRead> blocks;
    std::vector<TableResult> tables;

    std::vector<BitmapInfo> bitmaps;
    std::vector<IconImageInfo> icons;
    std::vector<IconGroupInfo> groups;
    std::vector<RcdataInfo> rcdata;
    std::vector<StringBlockInfo> stringBlocks;
    std::optional<VersionInfo> version;
    std::vector<OtherResource> others;

    const TableResult *table(const char *getter) const;
};

Inspection inspect(const Module &module, const Resources &resources);

} // namespace qxdump
