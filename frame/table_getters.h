// The getters of the tables and blocks that model_tables.h places in one
// header of tables/. A getter source includes that header, says which it is
// with
//     #define QX_GETTERS_OF_<header> QX_THIS_HEADER
// and expands QX_MODEL_TABLES(QX_SIZED_GETTER) or
// QX_MODEL_BLOCKS(QX_FIXED_GETTER) in extern "C": the lines of other
// headers give nothing. One source per header lays the module's code out as
// the headers group the tables.
#pragma once

#include "model_tables.h"
#include "protocol.h"

// QX_IS_THIS_HEADER(header): 1 where QX_GETTERS_OF_header is QX_THIS_HEADER,
// 0 where it names no macro. The preprocessor compares no names, but a
// macro that becomes two arguments shifts the one after them.
#define QX_THIS_HEADER ~, 1
#define QX_SECOND_OF(first, second, ...) second
#define QX_SECOND(...) QX_SECOND_OF(__VA_ARGS__)
#define QX_IS_THIS_HEADER(header) QX_SECOND(QX_GETTERS_OF_##header, 0, ~)
#define QX_KEEP_0(...)
#define QX_KEEP_1(...) __VA_ARGS__
#define QX_KEEP_WHEN_(bit) QX_KEEP_##bit
#define QX_KEEP_WHEN(bit) QX_KEEP_WHEN_(bit)

#define QX_SIZED_GETTER(getter, header, array, stem)                                    \
    QX_KEEP_WHEN(QX_IS_THIS_HEADER(header))(                                            \
        int getter(void *buffer, uint32_t *bufferSize, int32_t *rowCount) {             \
            return qx::serve_sized_table<model::array>(buffer, bufferSize, rowCount);  \
        })

#define QX_FIXED_GETTER(getter, header, variable, stem)                                 \
    QX_KEEP_WHEN(QX_IS_THIS_HEADER(header))(                                            \
        int getter(void *buffer) {                                                      \
            return qx::serve_fixed_block(&model::variable, sizeof model::variable, buffer); \
        })
