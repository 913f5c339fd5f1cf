// The module's file as a loader and a host see its headers: machine and
// flags, no imports, TLS, load-config or debug data, nothing writable,
// relocations, no time stamps, a valid checksum, and an export directory
// that names the module and exactly the 28 exports over the model's entry
// points inside .text.
#include "protocol_exports.h"
#include "pe_file.h"
#include "qxtest.h"

#include <imagehlp.h>

#include <set>
#include <string>

namespace {

using namespace qxprotocol;

using qxtest::PeFile;
using qxtest::section_name;

// Reads only fixed fields of the two headers and never returns early, so one run reports each
// mismatch. It relies on main having already rejected a file whose nt is null.
void test_headers(const PeFile &image) {
    const IMAGE_FILE_HEADER &fh = image.nt->FileHeader;
    const IMAGE_OPTIONAL_HEADER32 &oh = image.nt->OptionalHeader;
    ok(fh.Machine == IMAGE_FILE_MACHINE_I386, "machine %#x, expected i386 %#x", fh.Machine,
       IMAGE_FILE_MACHINE_I386);
    ok(oh.Magic == IMAGE_NT_OPTIONAL_HDR32_MAGIC, "optional header magic %#x, expected PE32 %#x",
       oh.Magic, IMAGE_NT_OPTIONAL_HDR32_MAGIC);
    // Both bits must be set, hence the comparison with the whole mask; a plain nonzero test would
    // accept a file that has just one of them.
    const WORD wanted = IMAGE_FILE_DLL | IMAGE_FILE_EXECUTABLE_IMAGE;
    ok((fh.Characteristics & wanted) == wanted,
       "characteristics %#x lack DLL | EXECUTABLE_IMAGE (%#x)", fh.Characteristics, wanted);
    const struct {
        WORD flag;
        const char *name;
    } dllFlags[] = {
        {IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE, "DYNAMIC_BASE"},
        {IMAGE_DLLCHARACTERISTICS_NX_COMPAT, "NX_COMPAT"},
        {IMAGE_DLLCHARACTERISTICS_NO_SEH, "NO_SEH"},
    };
    // Each flag gets its own check, so a failure names the one that is missing.
    for (const auto &f : dllFlags)
        ok(oh.DllCharacteristics & f.flag, "DllCharacteristics %#x lack %s (%#x)",
           oh.DllCharacteristics, f.name, f.flag);
    ok(fh.TimeDateStamp == 0, "file header time stamp %#lx, expected 0", fh.TimeDateStamp);
    // A data directory entry exists only below this count, and the tests that follow ask for
    // indexes from export (0) up to load-config (10).
    ok(oh.NumberOfRvaAndSizes >= IMAGE_NUMBEROF_DIRECTORY_ENTRIES,
       "%lu data directories, expected %d", oh.NumberOfRvaAndSizes,
       IMAGE_NUMBEROF_DIRECTORY_ENTRIES);
}

// Directories a runtime-free, read-only module must not have.
void test_absent_directories(const PeFile &image) {
    const struct {
        int index;
        const char *name;
    } absent[] = {
        {IMAGE_DIRECTORY_ENTRY_IMPORT, "import"},
        {IMAGE_DIRECTORY_ENTRY_TLS, "TLS"},
        {IMAGE_DIRECTORY_ENTRY_LOAD_CONFIG, "load-config"},
        {IMAGE_DIRECTORY_ENTRY_DEBUG, "debug"},
    };
    // An absent directory has both fields zero; an address without a size, or a size without an
    // address, fails too.
    for (const auto &a : absent) {
        const IMAGE_DATA_DIRECTORY &d = image.directory(a.index);
        ok(d.VirtualAddress == 0 && d.Size == 0, "%s directory at %#lx, %lu bytes, expected none",
           a.name, d.VirtualAddress, d.Size);
    }
    // Import data could sit in its section with the directory entry cleared, so the section is
    // looked for separately.
    ok(image.section_named(".idata") == nullptr, "the module has an .idata section");
}

void test_sections_read_only(const PeFile &image) {
    for (const auto &s : image.sections)
        ok(!(s.Characteristics & IMAGE_SCN_MEM_WRITE), "section %s is writable (flags %#lx)",
           section_name(s).c_str(), s.Characteristics);
}

// The relocation blocks fill the directory exactly and hold real entries.
void test_relocations(const PeFile &image) {
    const IMAGE_DATA_DIRECTORY &d = image.directory(IMAGE_DIRECTORY_ENTRY_BASERELOC);
    if (!ok(d.VirtualAddress != 0 && d.Size != 0, "relocation directory at %#lx, %lu bytes",
            d.VirtualAddress, d.Size))
        return;
    // The whole directory is requested as one range, so the walk below can index from a single
    // pointer.
    const uint8_t *bytes = image.at(d.VirtualAddress, d.Size);
    if (!ok(bytes != nullptr, "relocation directory at %#lx, %lu bytes lies outside the file",
            d.VirtualAddress, d.Size))
        return;
    uint32_t offset = 0;
    unsigned highLow = 0, blocks = 0;
    // Stops once fewer than the 8 bytes of a block header remain; the check after the loop reports
    // any such remainder.
    while (offset + sizeof(IMAGE_BASE_RELOCATION) <= d.Size) {
        IMAGE_BASE_RELOCATION block;
        // Copied out instead of cast, because a block's position in the byte buffer need not suit
        // the structure's alignment.
        std::memcpy(&block, bytes + offset, sizeof block);
        // SizeOfBlock counts its own 8-byte header. Without the lower bound a block claiming 0
        // bytes would leave offset where it is and the loop would never end.
        if (!ok(block.SizeOfBlock >= sizeof block && offset + block.SizeOfBlock <= d.Size,
                "relocation block %u at offset %lu claims %lu bytes", blocks,
                static_cast<unsigned long>(offset), block.SizeOfBlock))
            return;
        // Entries are 2 bytes each and start after the header: a 12-byte block holds two, at 8 and
        // 10.
        for (uint32_t at = sizeof block; at + 2 <= block.SizeOfBlock; at += 2) {
            uint16_t entry;
            std::memcpy(&entry, bytes + offset + at, sizeof entry);
            // The top four bits are the type and the low twelve the offset within the page: 0x3004
            // is type 3, HIGHLOW, at offset 4. Padding entries have type 0 and are not counted.
            if ((entry >> 12) == IMAGE_REL_BASED_HIGHLOW)
                ++highLow;
        }
        offset += block.SizeOfBlock;
        ++blocks;
    }
    // With a directory of 28 bytes and two blocks of 12, the walk ends at 24 and the 4 stray bytes
    // fail here.
    ok(offset == d.Size, "relocation blocks end at %lu of %lu bytes",
       static_cast<unsigned long>(offset), d.Size);
    ok(highLow > 0, "%u relocation blocks hold no HIGHLOW entry", blocks);
}

// The image checksum: 16-bit one's-complement sum of the file with the
// checksum field taken as 0, plus the file length.
uint32_t image_checksum(const std::vector<uint8_t> &file, size_t checksumOffset) {
    uint32_t sum = 0;
    // Words are little-endian, and a file of odd length ends in a word whose high byte is 0.
    for (size_t i = 0; i < file.size(); i += 2) {
        uint32_t word = file[i];
        if (i + 1 < file.size())
            word |= static_cast<uint32_t>(file[i + 1]) << 8;
        // The field is four bytes wide, so two words are skipped. Since i is always even, they
        // match only when checksumOffset is even.
        if (i == checksumOffset || i == checksumOffset + 2)
            word = 0;
        sum += word;
        // Adding the carry back at each step keeps sum within 16 bits: 0xFFFF + 0x0001 = 0x10000
        // folds to 0x0001.
        sum = (sum & 0xFFFF) + (sum >> 16);
    }
    // The length is added after the last fold and is not folded itself, so the result may exceed
    // 16 bits: 0x1234 for a file of 0x3000 bytes gives 0x4234.
    return sum + static_cast<uint32_t>(file.size());
}

void test_checksum(const PeFile &image, const std::string &path) {
    const uint32_t stored = image.nt->OptionalHeader.CheckSum;
    // nt points into image.bytes, so the difference of the two addresses is the field's offset in
    // the file.
    const size_t checksumOffset = reinterpret_cast<const uint8_t *>(
                                      &image.nt->OptionalHeader.CheckSum) - image.bytes.data();
    const uint32_t computed = image_checksum(image.bytes, checksumOffset);
    ok(stored != 0, "the checksum field is 0");
    ok(stored == computed, "checksum field %#lx, computed %#lx", static_cast<unsigned long>(stored),
       static_cast<unsigned long>(computed));

    // A second opinion from the system's own routine, which opens the file by path and returns
    // both the stored and the computed sum; this also cross-checks image_checksum.
    DWORD headerSum = 0, checkSum = 0;
    DWORD status = MapFileAndCheckSumA(path.c_str(), &headerSum, &checkSum);
    if (ok(status == CHECKSUM_SUCCESS, "MapFileAndCheckSumA failed with %lu", status)) {
        ok(headerSum == stored, "MapFileAndCheckSumA read %#lx, the field holds %#lx", headerSum,
           static_cast<unsigned long>(stored));
        ok(checkSum == stored, "MapFileAndCheckSumA computed %#lx, the field holds %#lx", checkSum,
           static_cast<unsigned long>(stored));
    }
}

void test_export_directory(const PeFile &image) {
    const IMAGE_DATA_DIRECTORY &d = image.directory(IMAGE_DIRECTORY_ENTRY_EXPORT);
    const auto *dir = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY *>(
        image.at(d.VirtualAddress, sizeof(IMAGE_EXPORT_DIRECTORY)));
    if (!ok(d.VirtualAddress != 0 && dir != nullptr, "no readable export directory (%#lx, %lu)",
            d.VirtualAddress, d.Size))
        return;
    ok(dir->TimeDateStamp == 0, "export time stamp %#lx, expected 0", dir->TimeDateStamp);
    const std::string module = std::string(QX_MODEL_NAME) + ".dll";
    // The extra byte covers the terminating NUL, so a matching name must lie in the file whole.
    const char *name = reinterpret_cast<const char *>(image.at(dir->Name, module.size() + 1));
    ok(name != nullptr && module == name, "export directory names \"%s\", expected \"%s\"",
       name ? name : "(unreadable)", module.c_str());
    ok(dir->Base == 1, "ordinal base %lu, expected 1", dir->Base);
    ok(dir->NumberOfFunctions == exportCount, "%lu functions, expected %u",
       dir->NumberOfFunctions, static_cast<unsigned>(exportCount));
    ok(dir->NumberOfNames == exportCount, "%lu names, expected %u", dir->NumberOfNames,
       static_cast<unsigned>(exportCount));
    // The counts were reported above; this return only protects the loops below, which read
    // exactly exportCount entries and pair them with allExports by index.
    if (dir->NumberOfFunctions != exportCount || dir->NumberOfNames != exportCount)
        return;

    const auto *functions = reinterpret_cast<const uint32_t *>(
        image.at(dir->AddressOfFunctions, 4 * exportCount));
    const auto *names =
        reinterpret_cast<const uint32_t *>(image.at(dir->AddressOfNames, 4 * exportCount));
    const auto *ordinals = reinterpret_cast<const uint16_t *>(
        image.at(dir->AddressOfNameOrdinals, 2 * exportCount));
    if (!ok(functions && names && ordinals, "export tables lie outside the file"))
        return;

    const IMAGE_SECTION_HEADER *text = image.section_named(".text");
    if (!ok(text != nullptr, "no .text section"))
        return;
    std::set<uint32_t> distinct;
    for (size_t i = 0; i < exportCount; ++i) {
        uint32_t rva = functions[i];
        bool inText = rva >= text->VirtualAddress &&
                      rva < text->VirtualAddress + text->Misc.VirtualSize;
        // In the PE format an export address inside the export directory itself is no code but
        // points to the text of a forwarder. The directory may lie within .text, so the section
        // test alone would not tell them apart.
        bool forwarder = rva >= d.VirtualAddress && rva < d.VirtualAddress + d.Size;
        ok(inText && !forwarder, "ordinal %u: function at %#lx is %s", static_cast<unsigned>(i + 1),
           static_cast<unsigned long>(rva), forwarder ? "a forwarder" : "outside .text");
        // Exports that share a function collapse into one element here.
        distinct.insert(rva);
    }
    // One function per export that the model's list makes its own entry.
    unsigned entries = 0;
    for (const auto &e : allExports) {
        const char *entry = qx_contract_entry(e.name);
        // If A and B both have A as their entry, only A counts, matching the single address the
        // set holds for the two.
        entries += entry != nullptr && std::strcmp(entry, e.name) == 0;
    }
    ok(distinct.size() == entries, "%u distinct function addresses, expected %u",
       static_cast<unsigned>(distinct.size()), entries);

    const char *previous = nullptr;
    // Names are matched to allExports by position, so that list has to be in ascending byte order
    // as well. The loader needs this order because it finds names by binary search.
    for (size_t i = 0; i < exportCount; ++i) {
        const char *got = reinterpret_cast<const char *>(image.at(names[i], 2));
        const ExportCase &expected = allExports[i];
        // An unreadable name leaves previous alone, so the next one is compared with the last name
        // that could be read.
        if (!ok(got != nullptr, "name %u lies outside the file", static_cast<unsigned>(i)))
            continue;
        ok(std::strcmp(got, expected.name) == 0, "name %u is %s, expected %s",
           static_cast<unsigned>(i), got, expected.name);
        ok(previous == nullptr || std::strcmp(previous, got) < 0, "name %s sorts after %s",
           previous ? previous : "", got);
        // The ordinal table holds indexes into the function table without the base: index 0 with
        // base 1 is ordinal 1.
        unsigned ordinal = ordinals[i] + dir->Base;
        ok(ordinal == static_cast<unsigned>(expected.ordinal), "%s has ordinal %u, expected %d",
           got, ordinal, expected.ordinal);
        previous = got;
    }
}

void test_entry_point(const PeFile &image) {
    const uint32_t entry = image.nt->OptionalHeader.AddressOfEntryPoint;
    const IMAGE_SECTION_HEADER *s = image.section_of(entry);
    // Zero is refused explicitly, although Windows accepts a DLL without an entry point.
    ok(entry != 0 && s != nullptr && section_name(*s) == ".text",
       "entry point %#lx lies in %s, expected .text", static_cast<unsigned long>(entry),
       s ? section_name(*s).c_str() : "no section");
}

} // namespace

int main(int argc, char **argv) {
    const auto given = qxtest::module_path(argc, argv);
    if (!given)
        return 1;
    const std::string &path = *given;
    const PeFile image = qxtest::read_pe_file(path);
    // Every test below dereferences nt, so the run ends here, still through finish so that the
    // failure is reported.
    if (!ok(image.nt != nullptr, "%s: no 32-bit PE header in %u bytes", path.c_str(),
            static_cast<unsigned>(image.bytes.size())))
        return qxtest::finish("pe_structure");
    if (!ok(image.section_table_in_file, "section table runs past the file"))
        return qxtest::finish("pe_structure");

    test_headers(image);
    test_absent_directories(image);
    test_sections_read_only(image);
    test_relocations(image);
    test_checksum(image, path);
    test_export_directory(image);
    test_entry_point(image);
    return qxtest::finish("pe_structure");
}
