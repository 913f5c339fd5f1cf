// The model's single-number facts and its two bit-field helpers, by entry
// point: the export list (include/qx_tbl07.h) gives the names that share
// one (GetInkCountMax and GetInkCountRemain are GetInkCount; GETWREFILLED
// is GETWRCMASK).
#pragma once

// X(entry, value, held). GetCountryID and GetPaperPathInfoTypeID are values
// fixed at build time rather than literals, each in a read-only variable of
// its own (VARIABLE), so the two getters read different data although both
// answer 1.
#define QX_MODEL_SCALARS(X)                \
    X(GetPrinterTypeID, 705, CONSTANT)     \
    X(GetCountryID, 1, VARIABLE)           \
    X(GetPaperPathInfoTypeID, 1, VARIABLE) \
    X(GetInkCount, 4, CONSTANT)            \
    X(RCALLCOLOR, 0xF, CONSTANT)           \
    X(GetInkGrayOut, 18, CONSTANT)

// X(entry, shift, width): the helper answers (value >> shift) masked to its
// low width bits.
#define QX_MODEL_BIT_FIELDS(X) \
    X(GETW3RDPARTY, 8, 4)      \
    X(GETWRCMASK, 0, 4)
