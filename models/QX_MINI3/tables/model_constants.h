// Scalar getters and bit-field helpers by entry point. GetCountryID and
// GetPaperPathInfoTypeID answer the same, as two entry points.
#pragma once

// X(entry, value, CONSTANT or VARIABLE)
#define QX_MODEL_SCALARS(X)                \
    X(GetPrinterTypeID, 311, CONSTANT)     \
    X(GetCountryID, 2, CONSTANT)           \
    X(GetPaperPathInfoTypeID, 2, CONSTANT) \
    X(GetInkCount, 3, CONSTANT)            \
    X(GetInkCountMax, 4, CONSTANT)         \
    X(RCALLCOLOR, 0x7, CONSTANT)           \
    X(GetInkGrayOut, 9, CONSTANT)

// X(entry, shift, width)
#define QX_MODEL_BIT_FIELDS(X) \
    X(GETW3RDPARTY, 12, 4)     \
    X(GETWRCMASK, 0, 3)        \
    X(GETWREFILLED, 4, 4)
