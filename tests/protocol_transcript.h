// Everything the 28 exports answer, as one byte string: results, reported
// sizes and row counts, and the copied bytes with a poisoned tail. Two
// loads, two threads or two calls that see the same module give the same
// transcript; no expected values are needed to compare them.
#pragma once

#include "protocol_exports.h"

#include <windows.h>

#include <array>
#include <cstring>
#include <vector>

namespace qxprotocol {

using Transcript = std::vector<uint8_t>;

inline void append(Transcript &t, const void *bytes, size_t size) {
    const auto *b = static_cast<const uint8_t *>(bytes);
    t.insert(t.end(), b, b + size);
}
inline void append_int(Transcript &t, uint32_t value) { append(t, &value, sizeof value); }

// The calls of one export in its own shape; a missing export leaves a mark.
inline void transcribe(Transcript &t, const ExportCase &e, FARPROC proc) {
    constexpr uint8_t poison = 0xCD;
    constexpr size_t tail = 16;
    append_int(t, static_cast<uint32_t>(e.ordinal));
    if (proc == nullptr) {
        append_int(t, 0x5349'4D21u); // "!MIS"
        return;
    }
    switch (e.shape) {
    case QX_SHAPE_SCALAR:
        append_int(t, as<ScalarFn>(proc)());
        break;
    case QX_SHAPE_BITFIELD:
        for (uint32_t argument : bitFieldArguments)
            append_int(t, as<BitFieldFn>(proc)(argument));
        break;
    case QX_SHAPE_SIZED: {
        auto fn = as<SizedFn>(proc);
        uint32_t size = 0xCDCDCDCDu;
        int32_t rows = 0x55555555;
        append_int(t, fn(nullptr, &size, &rows));
        append_int(t, size);
        append_int(t, rows);
        std::vector<uint8_t> buffer(e.size + tail, poison);
        size = e.size;
        rows = 0x55555555;
        append_int(t, fn(buffer.data(), &size, &rows));
        append_int(t, size);
        append_int(t, rows);
        append(t, buffer.data(), buffer.size());
        break;
    }
    case QX_SHAPE_FIXED: {
        std::vector<uint8_t> buffer(e.size + tail, poison);
        append_int(t, as<FixedFn>(proc)(buffer.data()));
        append(t, buffer.data(), buffer.size());
        break;
    }
    }
}

using Procs = std::array<FARPROC, exportCount>;

inline Procs resolve_all(HMODULE module) {
    Procs procs{};
    for (size_t i = 0; i < exportCount; ++i)
        procs[i] = GetProcAddress(module, allExports[i].name);
    return procs;
}

inline Transcript transcript(const Procs &procs) {
    Transcript t;
    for (size_t i = 0; i < exportCount; ++i)
        transcribe(t, allExports[i], procs[i]);
    return t;
}

inline Transcript transcript(HMODULE module) { return transcript(resolve_all(module)); }

// Where two transcripts first differ, or -1 when they are the same.
inline long first_difference(const Transcript &a, const Transcript &b) {
    size_t common = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < common; ++i)
        if (a[i] != b[i])
            return static_cast<long>(i);
    return a.size() == b.size() ? -1 : static_cast<long>(common);
}

} // namespace qxprotocol
