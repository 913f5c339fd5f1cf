// The C++ host of qx_family.h alone: every module on the command line loaded
// at run time, its exports resolved by name through the header's one cast
// (reinterpret_cast via QxProc), each table read into a vector of its own
// record type, each block into its struct. Only the family's rules are
// held against a module: N is C records, the copy of exactly N returns 1
// and fills the records, a null block buffer returns 0. Built once per C++
// standard from C++98 on.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "qx_family.h"

#ifdef QX_TBL07_EXPORTS
#error "qx_family.h gives a model's export list"
#endif

#ifndef QX_HOST_NAME
#define QX_HOST_NAME "host_family_cpp"
#endif

namespace {

int failures = 0;

void fail(const std::string &module, const char *name, const std::string &what) {
    ++failures;
    std::fprintf(stderr, "%s: %s: %s: %s\n", QX_HOST_NAME, module.c_str(), name, what.c_str());
}

template <typename T> T resolve(HMODULE module, const char *name) {
    return reinterpret_cast<T>(reinterpret_cast<QxProc>(GetProcAddress(module, name)));
}

// No table of the family comes near this many records.
const uint32_t maxRecords = 4096;

template <typename Record> bool readTable(const std::string &module, HMODULE handle, const char *name) {
    QxSizedTableGetter get = resolve<QxSizedTableGetter>(handle, name);
    if (get == 0) {
        fail(module, name, "not exported by name");
        return false;
    }
    uint32_t size = 0;
    int32_t rows = -1;
    if (get(0, &size, &rows) != 1 || size == 0 || size % sizeof(Record) != 0 || rows < 1 ||
        static_cast<uint32_t>(rows) != size / sizeof(Record) || size / sizeof(Record) > maxRecords) {
        char what[160];
        std::sprintf(what, "N %lu, C %ld: not C records of %lu bytes", static_cast<unsigned long>(size),
                     static_cast<long>(rows), static_cast<unsigned long>(sizeof(Record)));
        fail(module, name, what);
        return false;
    }
    // One record more than asked for: a copy that writes past N shows there.
    std::vector<Record> records(static_cast<size_t>(rows) + 1);
    std::memset(&records[0], 0xA5, records.size() * sizeof(Record));
    std::vector<unsigned char> spare(sizeof(Record), 0xA5);
    uint32_t asked = size;
    int32_t copied = -1;
    if (get(&records[0], &asked, &copied) != 1 || asked != size || copied != rows) {
        fail(module, name, "a copy of exactly N does not return 1 with N and C");
        return false;
    }
    if (std::memcmp(&records[static_cast<size_t>(rows)], &spare[0], sizeof(Record)) != 0) {
        fail(module, name, "a copy of N writes past N bytes");
        return false;
    }
    return true;
}

template <typename Block> bool readBlock(const std::string &module, HMODULE handle, const char *name) {
    QxFixedCopyGetter get = resolve<QxFixedCopyGetter>(handle, name);
    if (get == 0) {
        fail(module, name, "not exported by name");
        return false;
    }
    Block blocks[2];
    std::memset(blocks, 0xA5, sizeof blocks);
    std::vector<unsigned char> spare(sizeof(Block), 0xA5);
    if (get(&blocks[0]) != 1 || std::memcmp(&blocks[1], &spare[0], sizeof(Block)) != 0) {
        fail(module, name, "the block is not copied in its size with 1 returned");
        return false;
    }
    if (get(0) != 0) {
        fail(module, name, "a null buffer does not return 0");
        return false;
    }
    return true;
}

bool readScalar(const std::string &module, HMODULE handle, const char *name) {
    QxScalarGetter get = resolve<QxScalarGetter>(handle, name);
    if (get == 0) {
        fail(module, name, "not exported by name");
        return false;
    }
    (void)get();
    return true;
}

bool readBitField(const std::string &module, HMODULE handle, const char *name) {
    QxBitFieldHelper get = resolve<QxBitFieldHelper>(handle, name);
    if (get == 0) {
        fail(module, name, "not exported by name");
        return false;
    }
    (void)get(0);
    (void)get(0xFFFFFFFFu);
    return true;
}

#define QX_HOST_READ_SIZED(name, type) readTable<type>(module, handle, #name)
#define QX_HOST_READ_FIXED(name, type) readBlock<type>(module, handle, #name)
#define QX_HOST_READ_SCALAR(name, type) readScalar(module, handle, #name)
#define QX_HOST_READ_BITFIELD(name, type) readBitField(module, handle, #name)
#define QX_HOST_READ(ordinal, name, shape, type) read += QX_HOST_READ_##shape(name, type) ? 1 : 0;

void readModule(const std::string &module) {
    HMODULE handle = LoadLibraryA(module.c_str());
    if (handle == 0) {
        fail(module, "LoadLibrary", "the module does not load");
        return;
    }
    int read = 0;
    QX_FAMILY_EXPORTS(QX_HOST_READ)
    std::printf("%s: %s: %d of %d exports read\n", QX_HOST_NAME, module.c_str(), read,
                QX_FAMILY_EXPORT_COUNT);
    FreeLibrary(handle);
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s MODULE.dll...\n", argv[0]);
        return 2;
    }
    for (int i = 1; i < argc; ++i)
        readModule(argv[i]);
    return failures == 0 ? 0 : 1;
}
