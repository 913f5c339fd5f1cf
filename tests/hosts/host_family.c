/* A host as the family header promises it: qx_family.h alone, every module
 * named on the command line loaded at run time, every export resolved by
 * name (and the same address by its ordinal) and assigned to its shape's
 * pointer type through the header's one cast, and every table, block and
 * scalar read. N and C are the module's; all that is held against them is
 * the family's: N is C records, a copy of exactly N returns 1 and writes
 * N bytes, any other size returns 0 and writes nothing. Built once per C
 * standard from C89 on. */
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "qx_family.h"

#ifdef QX_TBL07_EXPORTS
#error "qx_family.h gives a model's export list"
#endif
#ifdef QX_STATUS_INFO_SIZE
#error "qx_family.h gives a model's table size"
#endif

#ifndef QX_HOST_NAME
#define QX_HOST_NAME "host_family_c"
#endif

/* No table of the family comes near this: a larger N is refused unread. */
#define QX_HOST_MAX_TABLE 65536
#define QX_HOST_FILL 0xA5

struct QxHostExport {
    int ordinal;
    const char *name;
    const char *shape;
    size_t typeSize;
};

#define QX_HOST_EXPORT(ordinal, name, shape, type) {ordinal, #name, #shape, sizeof(type)},
static const struct QxHostExport qx_host_exports[] = {QX_FAMILY_EXPORTS(QX_HOST_EXPORT)};
#undef QX_HOST_EXPORT
#define QX_HOST_EXPORT_ROWS (sizeof qx_host_exports / sizeof qx_host_exports[0])

static int failures = 0;

static void fail(const char *module, const char *name, const char *what) {
    ++failures;
    fprintf(stderr, "%s: %s: %s: %s\n", QX_HOST_NAME, module, name, what);
}

/* Bytes [from, to) of buffer still hold the fill. */
static int untouched(const unsigned char *buffer, size_t from, size_t to) {
    size_t i;
    for (i = from; i < to; ++i)
        if (buffer[i] != QX_HOST_FILL)
            return 0;
    return 1;
}

static int read_sized(const char *module, const struct QxHostExport *e, QxProc proc) {
    QxSizedTableGetter get = (QxSizedTableGetter)proc;
    uint32_t size = 0, asked;
    int32_t rows = -1, copied = -1;
    unsigned char *buffer;
    int ok = 1;

    if (get(NULL, &size, &rows) != 1) {
        fail(module, e->name, "the size query does not return 1");
        return 0;
    }
    if (size == 0 || size > QX_HOST_MAX_TABLE || size % e->typeSize != 0 || rows < 1 ||
        (uint32_t)rows != size / e->typeSize) {
        char what[160];
        sprintf(what, "N %lu, C %ld: not C records of %lu bytes", (unsigned long)size, (long)rows,
                (unsigned long)e->typeSize);
        fail(module, e->name, what);
        return 0;
    }
    buffer = (unsigned char *)malloc(size + e->typeSize);
    if (buffer == NULL) {
        fail(module, e->name, "no memory");
        return 0;
    }
    memset(buffer, QX_HOST_FILL, size + e->typeSize);
    asked = size;
    if (get(buffer, &asked, &copied) != 1 || asked != size || copied != rows) {
        fail(module, e->name, "a copy of exactly N does not return 1 with N and C");
        ok = 0;
    } else if (!untouched(buffer, size, size + e->typeSize)) {
        fail(module, e->name, "a copy of N writes past N bytes");
        ok = 0;
    }
    memset(buffer, QX_HOST_FILL, size + e->typeSize);
    asked = size + 1;
    copied = -1;
    if (get(buffer, &asked, &copied) != 0 || !untouched(buffer, 0, size + e->typeSize) ||
        copied != -1) {
        fail(module, e->name, "a copy of N + 1 does not return 0 with nothing written");
        ok = 0;
    }
    free(buffer);
    return ok;
}

static int read_fixed(const char *module, const struct QxHostExport *e, QxProc proc) {
    QxFixedCopyGetter get = (QxFixedCopyGetter)proc;
    unsigned char buffer[2 * sizeof(QxCheckBeforePrinting)];
    if (e->typeSize > sizeof buffer / 2) {
        fail(module, e->name, "block larger than this host expects");
        return 0;
    }
    memset(buffer, QX_HOST_FILL, sizeof buffer);
    if (get(buffer) != 1 || !untouched(buffer, e->typeSize, sizeof buffer)) {
        fail(module, e->name, "the block is not copied in its size with 1 returned");
        return 0;
    }
    if (get(NULL) != 0) {
        fail(module, e->name, "a null buffer does not return 0");
        return 0;
    }
    return 1;
}

static void read_module(const char *path) {
    HMODULE module = LoadLibraryA(path);
    size_t i;
    int read = 0;
    if (module == NULL) {
        fail(path, "LoadLibrary", "the module does not load");
        return;
    }
    for (i = 0; i < QX_HOST_EXPORT_ROWS; ++i) {
        const struct QxHostExport *e = &qx_host_exports[i];
        /* The header's one cast, from FARPROC to a shape's pointer type. */
        QxProc byName = (QxProc)GetProcAddress(module, e->name);
        QxProc byOrdinal = (QxProc)GetProcAddress(module, MAKEINTRESOURCEA(e->ordinal));
        int ok = 1;
        if (byName == NULL) {
            fail(path, e->name, "not exported by name");
            continue;
        }
        if (byOrdinal != byName) {
            fail(path, e->name, "its ordinal resolves to another address");
            continue;
        }
        if (strcmp(e->shape, "SIZED") == 0) {
            ok = read_sized(path, e, byName);
        } else if (strcmp(e->shape, "FIXED") == 0) {
            ok = read_fixed(path, e, byName);
        } else if (strcmp(e->shape, "BITFIELD") == 0) {
            QxBitFieldHelper helper = (QxBitFieldHelper)byName;
            (void)helper(0);
            (void)helper(0xFFFFFFFFu);
        } else {
            QxScalarGetter scalar = (QxScalarGetter)byName;
            (void)scalar();
        }
        read += ok;
    }
    printf("%s: %s: %d of %lu exports read\n", QX_HOST_NAME, path, read,
           (unsigned long)QX_HOST_EXPORT_ROWS);
    FreeLibrary(module);
}

int main(int argc, char **argv) {
    int i;
    if (argc < 2) {
        fprintf(stderr, "usage: %s MODULE.dll...\n", argv[0]);
        return 2;
    }
    if (QX_HOST_EXPORT_ROWS != QX_FAMILY_EXPORT_COUNT) {
        fail("qx_family.h", "QX_FAMILY_EXPORTS", "not QX_FAMILY_EXPORT_COUNT names");
        return 1;
    }
    for (i = 1; i < argc; ++i)
        read_module(argv[i]);
    return failures == 0 ? 0 : 1;
}
