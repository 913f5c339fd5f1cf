/*
 * Gathers what a loaded module exposes into one Inspection: its exports with the results of
 * calling them, then its resources sorted by type. inspect drives it, and the helpers above it
 * read version data and string blocks. The passes depend on order, since the probes use helper
 * names collected from the exports and the version query uses the path set at the start. Records
 * point to layouts, exports and resource entries instead of copying them, so those must outlive
 * the result.
 */
#include "inspection.h"

#include <cstring>

#include "text.h"

namespace qxdump {

// Compares the getter names as text, not by pointer. The result points into tables and is null if
// no getter matches.
const TableResult *Inspection::table(const char *getter) const {
    for (const auto &t : tables)
        if (std::strcmp(t.layout->getter, getter) == 0)
            return &t;
    return nullptr;
}

namespace {

// Arguments that show which bits each helper keeps.
constexpr uint32_t probeArguments[] = {0x00000000, 0x0000000F, 0x00000008, 0x00000F00,
                                       0x00000500, 0xFFFFF0FF, 0xFFFFFFF0, 0xFFFFFFFF,
                                       0x12345678};

// A resource that cannot be found counts as 0 bytes.
DWORD size_of(const Resources &resources, const ResourceEntry &e) {
    auto bytes = resources.find(e.type, e.name, e.language());
    return bytes ? bytes->size : 0;
}

// Asks the Windows version API about the file at inspection.path, not the resource bytes. If a
// call fails, version keeps whatever was filled in before.
void read_version(const Inspection &inspection, VersionInfo &version) {
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeW(inspection.path.c_str(), &ignored);
    if (size == 0)
        return;
    std::vector<uint8_t> block(size);
    if (!GetFileVersionInfoW(inspection.path.c_str(), 0, size, block.data()))
        return;
    // VerQueryValueW returns pointers into block, so whatever is kept must be copied before block
    // goes out of scope.
    void *value = nullptr;
    UINT length = 0;
    if (VerQueryValueW(block.data(), L"\\", &value, &length) && length >= sizeof(VS_FIXEDFILEINFO)) {
        std::memcpy(&version.fixed, value, sizeof version.fixed);
        version.fixedValid = true;
    }
    // For the translation list length is in bytes, 4 to a pair; for the strings further down it is
    // in characters.
    if (VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", &value, &length))
        for (UINT i = 0; i + 4 <= length; i += 4) {
            WORD pair[2];
            std::memcpy(pair, static_cast<uint8_t *>(value) + i, 4);
            version.translations.emplace_back(pair[0], pair[1]);
        }
    if (version.translations.empty())
        return;
    static const char *keys[] = {"CompanyName",      "FileDescription", "FileVersion",
                                 "InternalName",     "LegalCopyright",  "OriginalFilename",
                                 "ProductName",      "ProductVersion",  "Comments",
                                 "LegalTrademarks",  "PrivateBuild",    "SpecialBuild"};
    wchar_t query[128];
    for (const char *key : keys) {
        // Builds a path such as \StringFileInfo\040904B0\CompanyName from the first translation.
        // The longest key gives 41 characters, well within the buffer.
        swprintf(query, 128, L"\\StringFileInfo\\%04X%04X\\%ls", version.translations[0].first,
                 version.translations[0].second, widen(key).c_str());
        if (VerQueryValueW(block.data(), query, &value, &length) && value != nullptr) {
            std::wstring text(static_cast<const wchar_t *>(value), length);
            // The reported length includes the terminator, which must not become part of the text.
            while (!text.empty() && text.back() == L'\0')
                text.pop_back();
            version.strings.emplace_back(key, text);
        }
    }
}

// A lenient reader: at the first string that does not fit it stops and returns those before it,
// without reporting a fault. The ID sum needs a numeric resource name, which inspect ensures by
// calling it for numbered entries only.
StringBlockInfo read_string_block(const Resources &resources, const ResourceEntry &e) {
    StringBlockInfo info{&e, 0, {}, 0};
    auto bytes = resources.find(e.type, e.name, e.language());
    if (!bytes)
        return info;
    info.bytes = bytes->size;
    size_t at = 0;
    for (int i = 0; i < 16 && at + 2 <= bytes->size; ++i) {
        uint16_t length;
        std::memcpy(&length, bytes->data + at, 2);
        at += 2;
        if (at + 2u * length > bytes->size)
            break;
        std::wstring text(length, L'\0');
        std::memcpy(text.data(), bytes->data + at, 2u * length);
        at += 2u * length;
        if (length == 0)
            ++info.empty;
        else
            info.strings.emplace_back((e.name.id - 1) * 16 + i, text);
    }
    return info;
}

} // namespace

Inspection inspect(const Module &module, const Resources &resources) {
    Inspection in;
    in.path = module.path();

    for (const auto &e : export_names()) {
        in.exports.push_back({&e, module.rva(e.name)});
        if (e.shape == Shape::Scalar)
            in.scalars.emplace_back(e.name, module.get<QxScalarGetter>(e.name)());
        // Collected here for the probe loop below, which therefore has to come after this one.
        if (e.shape == Shape::BitField)
            in.helperNames.push_back(e.name);
    }
    for (uint32_t argument : probeArguments) {
        BitFieldProbe probe{argument, {}};
        // Results are stored in the order of helperNames, so the same index finds a helper's name
        // and its result.
        for (const char *name : in.helperNames)
            probe.results.push_back(module.get<QxBitFieldHelper>(name)(argument));
        in.probes.push_back(probe);
    }
    for (const auto &layout : block_layouts()) {
        // Room to spare, so that a module writing past its block spoils
        // nothing of ours.
        std::vector<uint8_t> buffer(layout.size + 4096, 0xCD);
        int result = module.get<QxFixedCopyGetter>(layout.getter)(buffer.data());
        // Drops the spare room. Bytes the getter did not write still read 0xCD.
        buffer.resize(layout.size);
        in.blocks.push_back({&layout, result, std::move(buffer)});
    }
    for (const auto &layout : table_layouts())
        in.tables.push_back({&layout, read_table(module.get<QxSizedTableGetter>(layout.getter))});

    for (const auto &e : resources.entries()) {
        bool numbered = !e.type.named() && !e.name.named();
        // Type 0 matches none of the branches below, so an entry with a named type or a text name
        // ends up in others.
        WORD type = numbered ? e.type.id : 0;
        auto bytes = resources.find(e.type, e.name, e.language());
        DWORD size = bytes ? bytes->size : 0;
        Bytes data = bytes ? *bytes : Bytes{};
        // These are the standard Windows type numbers: 2 bitmap, 3 icon, 14 icon group, 10 raw
        // data, 6 string table, 16 version.
        if (type == 2) {
            in.bitmaps.push_back({&e, size, read_dib_header(data)});
        } else if (type == 3) {
            DibHeader dib = read_dib_header(data);
            // The header's height covers the picture and its mask, so a 32-pixel icon says 64.
            dib.height /= 2;
            in.icons.push_back({&e, size, dib});
        } else if (type == 14) {
            in.groups.push_back({&e, size, read_icon_group(data)});
        } else if (type == 10) {
            in.rcdata.push_back({&e, size, read_png_header(data)});
        } else if (type == 6) {
            in.stringBlocks.push_back(read_string_block(resources, e));
        } else if (type == 16) {
            VersionInfo version;
            version.bytes = size_of(resources, e);
            read_version(in, version);
            // A later version resource replaces an earlier one; only the byte size comes from the
            // entry itself.
            in.version = version;
        } else {
            in.others.push_back({&e, size});
        }
    }
    return in;
}

} // namespace qxdump
