// The sized-table protocol and the fixed copies as a host meets them: size
// queries, copy calls with every wrong declared size, the exact copy, the
// module's answer to caller errors, tables that share a size, and the C
// calling convention of every export. Each sized getter is exercised by
// name and by ordinal. The table contents are another test's business;
// here a copy is judged only by where it writes.
#include "protocol_exports.h"
#include "protocol_stack.h"
#include "qxtest.h"

#include <set>
#include <vector>

namespace {

using namespace qxprotocol;

constexpr uint8_t canaryA = 0xCD;
constexpr uint8_t canaryB = 0x55;
constexpr uint32_t sizeGuard = 0xA5A5A5A5u;
constexpr uint32_t garbageSize = 0xCDCDCDCDu;
constexpr int32_t rowPoison = 0x55555555;
constexpr int32_t rowGuard = 0x5A5A5A5A;

// A getter as resolved one way, with a label for messages.
struct Getter {
    const ExportCase *table;
    SizedFn fn;
    char label[64];
};

// The two integers a sized getter writes through, each between guards.
struct OutInts {
    uint32_t sizeCell[3];
    int32_t rowCell[3];

    explicit OutInts(uint32_t declared)
        : sizeCell{sizeGuard, declared, sizeGuard}, rowCell{rowGuard, rowPoison, rowGuard} {}
    uint32_t *size() { return &sizeCell[1]; }
    int32_t *rows() { return &rowCell[1]; }
    bool guards_intact() const {
        return sizeCell[0] == sizeGuard && sizeCell[2] == sizeGuard && rowCell[0] == rowGuard &&
               rowCell[2] == rowGuard;
    }
};

// Caller memory: guard bytes before the buffer and room well past N after.
struct Buffer {
    static constexpr size_t lead = 16;
    static constexpr size_t tail = 64;
    std::vector<uint8_t> bytes;
    uint8_t fill;

    Buffer(size_t size, uint8_t fill) : bytes(lead + size + tail, fill), fill(fill) {}
    uint8_t *data() { return bytes.data() + lead; }

    // First offset (from the buffer's start) outside [0, written) that no
    // longer holds the fill; `none` if there is none.
    static constexpr long none = 0x7FFFFFFF;
    long first_stray_write(size_t written) const {
        for (size_t i = 0; i < bytes.size(); ++i) {
            bool inside = i >= lead && i < lead + written;
            if (!inside && bytes[i] != fill)
                return static_cast<long>(i) - static_cast<long>(lead);
        }
        return none;
    }
};

std::vector<Getter> resolve_sized(const qxtest::Module &module) {
    std::vector<Getter> getters;
    for (const auto &e : allExports) {
        if (e.shape != QX_SHAPE_SIZED)
            continue;
        Getter byName{&e, module.get<SizedFn>(e.name), {}};
        std::snprintf(byName.label, sizeof byName.label, "%s by name", e.name);
        Getter byOrdinal{&e, module.get<SizedFn>(e.ordinal), {}};
        std::snprintf(byOrdinal.label, sizeof byOrdinal.label, "%s by ordinal %d", e.name,
                      e.ordinal);
        for (const Getter &g : {byName, byOrdinal}) {
            if (ok(g.fn != nullptr, "%s does not resolve", g.label))
                getters.push_back(g);
        }
    }
    return getters;
}

// A size query reports N and C whatever *bufferSize held before.
void test_size_query(const Getter &g) {
    const uint32_t n = g.table->size;
    // A size left over from another table: the largest, or for that one the smallest.
    uint32_t smallest = largest_copy();
    for (const auto &e : allExports)
        if (e.shape == QX_SHAPE_SIZED && e.size < smallest)
            smallest = e.size;
    const uint32_t other = n == largest_copy() ? smallest : largest_copy();
    const uint32_t presets[] = {0, garbageSize, 0xFFFFFFFFu, n, other};
    for (uint32_t preset : presets) {
        OutInts out(preset);
        int result = g.fn(nullptr, out.size(), out.rows());
        ok(result == 1, "%s: size query over %#x returned %d, expected 1", g.label, preset, result);
        ok(*out.size() == n, "%s: size query over %#x wrote size %u, expected %u", g.label, preset,
           *out.size(), n);
        ok(*out.rows() == g.table->rows, "%s: size query over %#x wrote %d rows, expected %d",
           g.label, preset, *out.rows(), g.table->rows);
        ok(out.guards_intact(), "%s: size query over %#x wrote next to the integers", g.label,
           preset);
    }
}

// Every declared size but N fails and writes nothing at all: besides the
// near misses, the sizes a caller might confuse with N (the row count, one
// record, twice N, every other export's size).
void test_rejected_copies(const Getter &g) {
    const uint32_t n = g.table->size;
    std::vector<uint32_t> declared = {n - 1, n + 1, 0, 0xFFFFFFFFu,
                                      static_cast<uint32_t>(g.table->rows), g.table->record, 2 * n};
    for (const auto &other : allExports)
        if (other.size != 0 && other.size != n)
            declared.push_back(other.size);
    std::set<uint32_t> seen;
    for (uint32_t size : declared) {
        if (!seen.insert(size).second)
            continue;
        Buffer buffer(n, canaryA);
        OutInts out(size);
        int result = g.fn(buffer.data(), out.size(), out.rows());
        ok(result == 0, "%s: copy declaring %u returned %d, expected 0", g.label, size, result);
        ok(*out.size() == size, "%s: copy declaring %u changed the size to %u", g.label, size,
           *out.size());
        ok(*out.rows() == rowPoison, "%s: copy declaring %u wrote rows %d, expected untouched",
           g.label, size, *out.rows());
        ok(out.guards_intact(), "%s: copy declaring %u wrote next to the integers", g.label,
           size);
        long stray = buffer.first_stray_write(0);
        ok(stray == Buffer::none, "%s: copy declaring %u wrote buffer byte %ld", g.label, size,
           stray);
    }
}

// Declaring N copies exactly N bytes: over two different canaries every
// byte in [0, N) comes out the same, so each was written, and nothing
// outside it changed.
void test_accepted_copy(const Getter &g) {
    const uint32_t n = g.table->size;
    std::vector<uint8_t> copies[2];
    const uint8_t canaries[2] = {canaryA, canaryB};
    for (int i = 0; i < 2; ++i) {
        Buffer buffer(n, canaries[i]);
        OutInts out(n);
        int result = g.fn(buffer.data(), out.size(), out.rows());
        ok(result == 1, "%s: copy declaring N=%u over %02X returned %d, expected 1", g.label, n,
           canaries[i], result);
        ok(*out.size() == n, "%s: copy changed the size to %u, expected %u left", g.label,
           *out.size(), n);
        ok(*out.rows() == g.table->rows, "%s: copy wrote %d rows, expected %d", g.label,
           *out.rows(), g.table->rows);
        ok(out.guards_intact(), "%s: copy wrote next to the integers", g.label);
        long stray = buffer.first_stray_write(n);
        ok(stray == Buffer::none, "%s: copy of %u bytes over %02X wrote byte %ld", g.label, n,
           canaries[i], stray);
        copies[i].assign(buffer.data(), buffer.data() + n);
    }
    char what[96];
    std::snprintf(what, sizeof what, "%s: copies over %02X and %02X", g.label, canaryA, canaryB);
    ok_bytes(copies[1].data(), copies[0].data(), n, what);
}

// The documented round trip: query, then copy with the integer untouched.
void test_query_then_copy(const Getter &g) {
    OutInts out(garbageSize);
    int query = g.fn(nullptr, out.size(), out.rows());
    Buffer buffer(g.table->size, canaryA);
    *out.rows() = rowPoison;
    int copy = g.fn(buffer.data(), out.size(), out.rows());
    ok(query == 1 && copy == 1, "%s: query then copy returned %d, %d, expected 1, 1", g.label,
       query, copy);
    ok(*out.rows() == g.table->rows, "%s: query then copy wrote %d rows, expected %d", g.label,
       *out.rows(), g.table->rows);
}

// The module's own answer to a null bufferSize or rowCount: 0, nothing
// written, in a size query and in a copy call alike.
void test_null_integers(const Getter &g) {
    const uint32_t n = g.table->size;
    struct Case {
        const char *what;
        bool copy;
        bool nullSize;
        bool nullRows;
    };
    const Case cases[] = {
        {"size query, null bufferSize", false, true, false},
        {"size query, null rowCount", false, false, true},
        {"size query, both null", false, true, true},
        {"copy call, null bufferSize", true, true, false},
        {"copy call, null rowCount", true, false, true},
        {"copy call, both null", true, true, true},
    };
    for (const Case &c : cases) {
        Buffer buffer(n, canaryA);
        OutInts out(c.copy ? n : garbageSize);
        const uint32_t sizeBefore = *out.size();
        int result = g.fn(c.copy ? buffer.data() : nullptr, c.nullSize ? nullptr : out.size(),
                          c.nullRows ? nullptr : out.rows());
        ok(result == 0, "%s: %s returned %d, expected 0", g.label, c.what, result);
        ok(*out.size() == sizeBefore, "%s: %s wrote size %u, expected %u kept", g.label, c.what,
           *out.size(), sizeBefore);
        ok(*out.rows() == rowPoison, "%s: %s wrote rows %d, expected untouched", g.label, c.what,
           *out.rows());
        ok(out.guards_intact(), "%s: %s wrote next to the integers", g.label, c.what);
        long stray = buffer.first_stray_write(0);
        ok(stray == Buffer::none, "%s: %s wrote buffer byte %ld", g.label, c.what, stray);
    }
}

// Tables of one size accept each other's size, the number alone being
// compared, yet each copies its own table: the first record tells them
// apart.
struct Fingerprint {
    const char *name;
    uint8_t firstRecord[12];
};
// The model's own first records of tables that share a size, where its
// expected/ folder gives them (QX_TBL07's does).
#if __has_include("same_size_tables.h")
#include "same_size_tables.h"
#else
const Fingerprint sameSizeTables[1] = {{nullptr, {}}};
#endif

void test_same_size_tables(const qxtest::Module &module) {
    struct Copy {
        const char *name;
        uint32_t size;
        std::vector<uint8_t> bytes;
    };
    std::vector<Copy> copies;
    for (const Fingerprint &f : sameSizeTables) {
        if (f.name == nullptr)
            continue;
        const ExportCase *table = nullptr;
        for (const auto &e : allExports)
            if (std::strcmp(e.name, f.name) == 0)
                table = &e;
        auto fn = module.get<SizedFn>(f.name);
        if (!ok(table != nullptr && fn != nullptr, "%s does not resolve", f.name))
            continue;
        Buffer buffer(table->size, canaryA);
        OutInts out(table->size);
        int result = fn(buffer.data(), out.size(), out.rows());
        ok(result == 1, "%s: copy declaring %u returned %d, expected 1", f.name, table->size,
           result);
        char what[80];
        std::snprintf(what, sizeof what, "%s: first record", f.name);
        ok_bytes(buffer.data(), f.firstRecord, sizeof f.firstRecord, what);
        copies.push_back({f.name, table->size, {buffer.data(), buffer.data() + table->size}});
    }
    for (size_t i = 0; i < copies.size(); ++i)
        for (size_t j = i + 1; j < copies.size(); ++j) {
            if (copies[i].size != copies[j].size)
                continue;
            bool same = std::memcmp(copies[i].bytes.data(), copies[j].bytes.data(),
                                    sizeof sameSizeTables[0].firstRecord) == 0;
            ok(!same, "%s and %s (both %u bytes) copy the same first record", copies[i].name,
               copies[j].name, copies[i].size);
        }
}

// Fixed copies write exactly their block whatever the buffer held, and a
// null buffer is refused without a write.
void test_fixed_copies(const qxtest::Module &module) {
    for (const auto &e : allExports) {
        if (e.shape != QX_SHAPE_FIXED)
            continue;
        const struct {
            const char *how;
            FixedFn fn;
        } ways[] = {{"by name", module.get<FixedFn>(e.name)},
                    {"by ordinal", module.get<FixedFn>(e.ordinal)}};
        for (const auto &way : ways) {
            if (!ok(way.fn != nullptr, "%s %s does not resolve", e.name, way.how))
                continue;
            std::vector<uint8_t> first;
            for (uint8_t fill : {uint8_t{0x00}, uint8_t{0xFF}, canaryA, canaryB}) {
                Buffer buffer(e.size, fill);
                int result = way.fn(buffer.data());
                ok(result == 1, "%s %s over %02X returned %d, expected 1", e.name, way.how, fill,
                   result);
                long stray = buffer.first_stray_write(e.size);
                ok(stray == Buffer::none, "%s %s: block of %u bytes over %02X wrote byte %ld",
                   e.name, way.how, e.size, fill, stray);
                if (first.empty()) {
                    first.assign(buffer.data(), buffer.data() + e.size);
                } else {
                    char what[96];
                    std::snprintf(what, sizeof what, "%s %s: block over %02X against over 00",
                                  e.name, way.how, fill);
                    ok_bytes(buffer.data(), first.data(), e.size, what);
                }
            }
            int result = way.fn(nullptr);
            ok(result == 0, "%s %s with a null buffer returned %d, expected 0", e.name, way.how,
               result);
        }
    }
}

// Every export leaves its arguments on the stack for the caller to remove.
void test_c_calling_convention(const qxtest::Module &module) {
    for (const auto &e : allExports) {
        const void *fn = module.get<const void *>(e.name);
        if (!ok(fn != nullptr, "%s does not resolve", e.name))
            continue;
        uint32_t size = garbageSize;
        int32_t rows = rowPoison;
        std::vector<uint8_t> block(largest_copy(), canaryA);
        StackedCall call{};
        int expected = 0;
        switch (e.shape) {
        case QX_SHAPE_SIZED:
            call = call_with_three_arguments(fn, 0, reinterpret_cast<uintptr_t>(&size),
                                             reinterpret_cast<uintptr_t>(&rows));
            expected = 1;
            ok(size == e.size && rows == e.rows, "%s: stack call reported %u, %d, expected %u, %d",
               e.name, size, rows, e.size, e.rows);
            break;
        case QX_SHAPE_FIXED:
            call = call_with_three_arguments(fn, reinterpret_cast<uintptr_t>(block.data()), 0, 0);
            expected = 1;
            break;
        case QX_SHAPE_BITFIELD:
            call = call_with_three_arguments(fn, 0x00000A05u, 0, 0);
            expected = reinterpret_cast<BitFieldFn>(const_cast<void *>(fn))(0x00000A05u);
            break;
        case QX_SHAPE_SCALAR:
            call = call_with_three_arguments(fn, 0, 0, 0);
            expected = reinterpret_cast<ScalarFn>(const_cast<void *>(fn))();
            break;
        }
        ok(call.calleePopped == 0, "%s removed %u bytes of its arguments, expected 0 (cdecl)",
           e.name, call.calleePopped);
        ok(call.result == expected, "%s: stack call returned %d, expected %d", e.name,
           call.result, expected);
    }
}

} // namespace

int main(int argc, char **argv) {
    qxtest::Module module;
    if (!module.load(argc, argv))
        return 1;
    for (const Getter &g : resolve_sized(module)) {
        test_size_query(g);
        test_rejected_copies(g);
        test_accepted_copy(g);
        test_query_then_copy(g);
        test_null_integers(g);
    }
    test_same_size_tables(module);
    test_fixed_copies(module);
    test_c_calling_convention(module);
    return qxtest::finish("protocol");
}
