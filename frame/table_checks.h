// Helpers of the compile-time checks of a model's tables, the frame's
// (model_checks.cpp) and a model's own.
#pragma once

#include <stddef.h>

namespace qx {

template <typename Row, size_t Rows>
constexpr size_t rows_of(const Row (&)[Rows]) {
    return Rows;
}

template <typename Row, size_t Rows, typename Test>
constexpr bool some_row(const Row (&rows)[Rows], Test test) {
    for (const Row &row : rows)
        if (test(row))
            return true;
    return false;
}

template <typename Row, size_t Rows, typename Test>
constexpr bool every_row(const Row (&rows)[Rows], Test test) {
    for (const Row &row : rows)
        if (!test(row))
            return false;
    return true;
}

} // namespace qx
