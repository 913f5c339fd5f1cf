/*
 * Builds the export list by expanding QX_FAMILY_EXPORTS into ExportName entries, and looks names
 * up in it. The list is made on the first call and kept, so references into it stay valid.
 */
#include "family/exports.h"

#include <cstring>
#include <vector>

#include "qx_family.h"

namespace qxdump {

const char *shape_name(Shape shape) {
    switch (shape) {
    case Shape::Scalar: return "scalar getter";
    case Shape::BitField: return "bit-field helper";
    case Shape::Sized: return "sized-table getter";
    case Shape::Fixed: return "fixed-copy getter";
    }
    return "?";
}

const std::vector<ExportName> &export_names() {
#define QXDUMP_SHAPE_SCALAR Shape::Scalar
#define QXDUMP_SHAPE_BITFIELD Shape::BitField
#define QXDUMP_SHAPE_SIZED Shape::Sized
#define QXDUMP_SHAPE_FIXED Shape::Fixed
// The entry's shape word is pasted onto QXDUMP_SHAPE_, so a word without such a macro does not
// compile.
#define QXDUMP_EXPORT(ordinal, name, shape, record) {ordinal, #name, QXDUMP_SHAPE_##shape},
    static const std::vector<ExportName> names = {QX_FAMILY_EXPORTS(QXDUMP_EXPORT)};
#undef QXDUMP_EXPORT
    return names;
}

const ExportName &export_named(const char *name) {
    for (const auto &e : export_names())
        if (std::strcmp(e.name, name) == 0)
            return e;
    return export_names().front();
}

} // namespace qxdump
