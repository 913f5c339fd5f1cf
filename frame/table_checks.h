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

// The folder a row comes from. A derived model's rows come from the
// folders it is composed from (models/README.md): its composed tables
// specialise row_folder for each of their rows. A full model's are all its
// own, and row_folder names none.
template <const auto &Table, int Row> struct row_folder {
    using type = void;
};

template <typename Folder> struct names_folder {
    static constexpr bool value = true;
};
template <> struct names_folder<void> {
    static constexpr bool value = false;
};

// Fails where a row check fails for a row of a derived model, naming the
// row and its folder: rowComesFrom<5, qx::folder::models_QX_TBL09>.
template <int Row, typename Folder> struct rowComesFrom {
    static_assert(Row == -1 || !names_folder<Folder>::value,
                  "the row that the check above names comes from the folder named in "
                  "rowComesFrom<ROW, qx::folder::FOLDER>");
    static constexpr bool named = true;
};

} // namespace qx

// After a row check of table TABLE that names row ROW (-1 for none).
#define QX_ROW_FOLDER(table, row)                                                        \
    static_assert(qx::rowComesFrom<(row), typename qx::row_folder<model::table, (row)>::type>::named)
