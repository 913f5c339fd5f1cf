/*
 * Reads a PE file's headers in stages through the caller's read function: DOS header, signature
 * and file header, then for x86 images the optional header, section table and imported DLL names.
 * Each stage sets its flag once its reads have succeeded, and a failure returns what was gathered
 * so far. Callers therefore test the flag before using the fields that go with it.
 */
#include "formats/pe.h"

#include <cstring>

namespace qxdump {

namespace {

// The section table and the import directory.
void read_layout(const IMAGE_NT_HEADERS32 &nt, LONG at, const ReadAt &read_at, PeHeaders &pe) {
    const WORD count = nt.FileHeader.NumberOfSections;
    if (count > 96)
        return; // the loader refuses it, and says so
    std::vector<IMAGE_SECTION_HEADER> sections(count);
    // The table starts where the file says the optional header ends, not after the size of our
    // struct: with the signature at 0x80 and 0xE0 bytes of optional header, at 0x178.
    const LONG table = at + 4 + sizeof(IMAGE_FILE_HEADER) + nt.FileHeader.SizeOfOptionalHeader;
    if (count && !read_at(table, sections.data(), count * sizeof(IMAGE_SECTION_HEADER)))
        return;
    pe.sectionsRead = true;
    // A name of eight characters has no terminator, hence the bounded length.
    for (const auto &s : sections)
        pe.sections.push_back({std::string(reinterpret_cast<const char *>(s.Name),
                                           strnlen(reinterpret_cast<const char *>(s.Name), 8)),
                               s.VirtualAddress, s.Misc.VirtualSize, s.SizeOfRawData,
                               s.PointerToRawData, s.Characteristics});
    // RVA to file offset, through the section that holds it.
    auto offset = [&](DWORD rva, LONG &out) {
        // The subtraction is unsigned, so one comparison tests both ends: for a section at 0x1000
        // with 0x400 raw bytes at file offset 0x200, RVA 0x1010 gives 0x210, while 0xFFF wraps to
        // 0xFFFFFFFF and does not match.
        for (const auto &s : sections)
            if (rva - s.VirtualAddress < s.SizeOfRawData) {
                out = static_cast<LONG>(s.PointerToRawData + (rva - s.VirtualAddress));
                return true;
            }
        return false;
    };
    if (nt.OptionalHeader.NumberOfRvaAndSizes <= IMAGE_DIRECTORY_ENTRY_IMPORT)
        return;
    const DWORD imports =
        nt.OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress;
    LONG where = 0;
    // An address of 0 means no import directory. The walk ends at a descriptor without a name, at
    // one no section holds, or at the cap when no terminator comes.
    for (DWORD k = 0; imports && k < mostImportDescriptors; ++k) {
        IMAGE_IMPORT_DESCRIPTOR d{};
        if (!offset(imports + k * sizeof d, where) || !read_at(where, &d, sizeof d) || d.Name == 0)
            break;
        // With 70 descriptors whose names can be read, 64 are named and 6 counted.
        if (pe.imports.size() == mostImports) {
            ++pe.importsMore;
            continue;
        }
        char name[257] = {};
        if (!offset(d.Name, where) || !read_at(where, name, 1))
            continue;
        // Read byte by byte, since one read of 256 would fail for a short name near the file's
        // end.
        for (LONG n = 1; n < 256 && name[n - 1] && read_at(where + n, name + n, 1); ++n) {
        }
        name[256] = 0;
        pe.imports.push_back(name);
    }
}

} // namespace

PeHeaders read_pe_headers(const ReadAt &read_at) {
    PeHeaders pe;
    IMAGE_DOS_HEADER dos{};
    // This part is laid out alike in 32-bit and 64-bit images, so the machine is known before the
    // 32-bit struct is applied.
    struct {
        DWORD signature;
        IMAGE_FILE_HEADER file;
        WORD magic;
    } nt{};
    pe.dos = read_at(0, &dos, sizeof dos) && dos.e_magic == IMAGE_DOS_SIGNATURE;
    pe.nt = pe.dos && dos.e_lfanew > 0 && read_at(dos.e_lfanew, &nt, sizeof nt) &&
            nt.signature == IMAGE_NT_SIGNATURE;
    if (!pe.nt)
        return pe;
    pe.machine = nt.file.Machine;
    pe.characteristics = nt.file.Characteristics;
    pe.timeDateStamp = nt.file.TimeDateStamp;
    IMAGE_NT_HEADERS32 headers{};
    if (nt.file.Machine == IMAGE_FILE_MACHINE_I386 &&
        nt.file.SizeOfOptionalHeader >= sizeof headers.OptionalHeader &&
        read_at(dos.e_lfanew, &headers, sizeof headers)) {
        pe.optional = true;
        pe.checkSum = headers.OptionalHeader.CheckSum;
        pe.entryPoint = headers.OptionalHeader.AddressOfEntryPoint;
        pe.sizeOfHeaders = headers.OptionalHeader.SizeOfHeaders;
        read_layout(headers, dos.e_lfanew, read_at, pe);
    }
    return pe;
}

} // namespace qxdump
