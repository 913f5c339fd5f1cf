// The family's export list, from qx_family.h.
#pragma once

#include <vector>

namespace qxdump {

enum class Shape { Scalar, BitField, Sized, Fixed };
const char *shape_name(Shape shape);

struct ExportName {
    int ordinal;
    const char *name;
    Shape shape;
};

// The 28 names of the family, from qx_family.h's export list.
const std::vector<ExportName> &export_names();
// One of them by name (the first for a name outside the family).
const ExportName &export_named(const char *name);

} // namespace qxdump
