// What a model's table sources are written against: the family's records
// with the model's sizes (the model's public header, which the build names
// in QX_MODEL_HEADER), and the helpers its own checks may use. The frame's
// sources include it before the model's tables.
#pragma once

#include QX_MODEL_HEADER

#include "table_checks.h"
