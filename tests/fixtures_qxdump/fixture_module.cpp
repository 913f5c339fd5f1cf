// A small module of the family for the inspector's tests, with data of its
// own (not the real tables): every export answers, the status road is
// whole, and one picture (bitmap 501) is named by both tables that name
// bitmaps. Built once as it is and once per fault, each fault chosen by a
// QXDUMP_FAULT_... definition (tests/qxdump.cmake lists them).
#include <windows.h>

#include "qx_family.h"

// The writes go through a volatile pointer so that the compiler cannot recognise the loop as a
// block copy and replace it with a call to memcpy, which here would be a call to itself. A size of
// 0 copies nothing, because the test comes before the first byte.
extern "C" void *memcpy(void *to, const void *from, size_t size) {
    auto *t = static_cast<volatile unsigned char *>(to);
    const auto *f = static_cast<const unsigned char *>(from);
    while (size--)
        *t++ = *f++;
    return to;
}

namespace {

// Status 1 is yielded by status code rows 0 and 1 and keys information
// row 0 (picture class 1: printer row 0, bitmap 501); status 2 by row 2.
constexpr QxStatusCode statusCodes[] = {
    {0, -1, -1, -2, -2, -1, 0, {}, 1, 0},
    {0, 5, -2, -2, -2, -1, 0, {}, 1, 0},
    {-2, -2, 16, -2, -2, -1, 0, {}, 2, 0},
#ifdef QXDUMP_FAULT_ROADS_DISAGREE
    {-2, -2, 17, -2, -2, -1, 0, {}, 3, 0},
#endif
};
#ifdef QXDUMP_FAULT_STATUS_ROAD
// Nothing keys status 2; the last row names picture class 4, which no printer row has.
constexpr QxStatusInfo statusInfo[] = {
    {1, 1, 1, 1, 3504, 3004, 1, 65535, 0, 0, 0, 1600, 0},
    {0, 1000, 1, 1, 3527, 2001, 4, 65535, 0, 0, 0, 1600, 0},
};
#elif defined(QXDUMP_FAULT_ROADS_DISAGREE)
// Status 2 takes the class of the last printer row, which is no terminator;
// status 3 class 0, that of a printer row in the middle of the table.
constexpr QxStatusInfo statusInfo[] = {
    {1, 1, 1, 1, 3504, 3004, 1, 65535, 0, 0, 0, 1600, 0},
    {1, 2, 10, 12, 3524, 3024, 2, 0, 1, 0, 0, 1612, 0},
    {1, 3, 10, 12, 3524, 3024, 0, 0, 1, 0, 0, 1612, 0},
};
#else
constexpr QxStatusInfo statusInfo[] = {
    {1, 1, 1, 1, 3504, 3004, 1, 65535, 0, 0, 0, 1600, 0},
    {1, 2, 10, 12, 3524, 3024, 1, 0, 1, 0, 0, 1612, 0},
};
#endif
#ifdef QXDUMP_FAULT_MANY_BITMAPS
// 30 printer rows naming bitmaps the module lacks, and the terminator.
struct Printers {
    // 31 is the 30 picture rows plus the terminator. The struct exists because a lambda cannot
    // return a bare array.
    QxPrinterBmp rows[31];
};
constexpr Printers manyPrinters = [] {
    Printers p{};
    // The rows run from class 1 with bitmap 900 (i = 0) to class 30 with bitmap 929 (i = 29).
    for (int i = 0; i < 30; ++i)
        p.rows[i] = {i + 1, 900 + i, 1, 0, 0};
    p.rows[30] = {0, 0, 1, 0, 0};
    return p;
}();
constexpr const QxPrinterBmp (&printers)[31] = manyPrinters.rows;
#elif defined(QXDUMP_FAULT_ROADS_DISAGREE)
// A row of class 0 and bitmap 0 before the last, and a last row that names
// a picture: the table has no terminator. Bitmap 502 exists only in German
// (fixture_roads.rc).
constexpr QxPrinterBmp printers[] = {{1, 501, 1, 0, 0}, {0, 0, 1, 0, 0}, {2, 502, 1, 0, 0}};
#else
constexpr QxPrinterBmp printers[] = {{1, 501, 1, 0, 0}, {0, 0, 1, 0, 0}};
#endif
#ifdef QXDUMP_FAULT_ROADS_DISAGREE
constexpr QxMonitorSetting settings[] = {{1004, 502}, {0, 0}};
#else
constexpr QxMonitorSetting settings[] = {{1004, 501}, {0, 0}};
#endif
constexpr QxCartColorCode colourCodes[] = {{1, 0}, {5, 3}};
constexpr QxColorNotify notify[] = {{1, 3, 5, 0, 3, 4}};
constexpr QxCsicCheck csic[] = {{8, 3, 3}, {-1, -2, 0}};
constexpr QxCartridge cartridges[] = {{4150, 0, 1, 0}, {-1, 17, 0, -1}};
constexpr QxInkCondition conditions[] = {{392, 13, 14, 100, 361}};
constexpr QxInkReport reports[] = {{0x01, 390, 16, 0, 0, 1, 0}};
constexpr QxInkStatusInfo inkStatus[] = {{1, {'B', 'K'}}};
constexpr QxCheckBeforePrinting checks = {2, {1, 1}};
constexpr QxCompileSw switches = {{4, 1}};

// Every sized export ends here. A null buffer is the size query: it stores the size and row count
// and answers 1. Otherwise *bufferSize is an input that must already hold the size.
int copy(const void *image, uint32_t size, int32_t rows, void *buffer, uint32_t *bufferSize,
         int32_t *rowCount) {
    if (buffer == nullptr) {
        *bufferSize = size;
        *rowCount = rows;
        return 1;
    }
    // The size must match exactly; a larger buffer is refused too. On refusal neither *bufferSize
    // nor *rowCount is changed.
    if (*bufferSize != size) {
#ifdef QXDUMP_FAULT_WRITES_ON_FAILURE
        // This build changes the first four bytes of the caller's buffer although the answer is
        // still 0.
        memcpy(buffer, image, 4);
#endif
        return 0;
    }
    memcpy(buffer, image, size);
    *rowCount = rows;
    return 1;
}

// Taking the table by reference lets K be deduced, so the byte size and row count follow the
// initialiser: the two-row printers table reports 2.
template <typename T, size_t K>
int serve(const T (&table)[K], void *buffer, uint32_t *bufferSize, int32_t *rowCount) {
    return copy(table, sizeof table, K, buffer, bufferSize, rowCount);
}

// Volatile makes each loop test a real read, so the compiler can neither assume the value nor drop
// the endless loops. Nothing writes it after its start value of 1.
volatile int forever = 1;

} // namespace

#ifdef QXDUMP_FAULT_SLOW_CALLS
// Every scalar getter takes half of a 1 s deadline: each call is in time,
// the calls together are not.
#define SLOW() Sleep(500)
#else
#define SLOW()
#endif

extern "C" {

#define FIXTURE_SIZED(name, table)                                                                \
    int name(void *buffer, uint32_t *bufferSize, int32_t *rowCount) {                             \
        return serve(table, buffer, bufferSize, rowCount);                                        \
    }

FIXTURE_SIZED(GetCartColorCode, colourCodes)
FIXTURE_SIZED(GetColorNotifyTable, notify)
FIXTURE_SIZED(GetInkConditionIDTable, conditions)
#ifdef QXDUMP_FAULT_UNDERFLOW_FAR
int GetInkCsicCartTable(void *buffer, uint32_t *bufferSize, int32_t *rowCount) {
    // The write lands 64 KiB below the buffer and comes before serve checks the size, so it
    // happens even when the call is then refused. The size query, with its null buffer, skips it.
    if (buffer)
        static_cast<volatile char *>(buffer)[-65536] = 1;
    return serve(cartridges, buffer, bufferSize, rowCount);
}
#else
FIXTURE_SIZED(GetInkCsicCartTable, cartridges)
#endif
FIXTURE_SIZED(GetInkErrReportIDTable, reports)
#ifdef QXDUMP_FAULT_READS_GARBAGE
// Where its buffer and its row count lie, as the first row's first fields.
int GetInkIOCartSxTable(void *buffer, uint32_t *bufferSize, int32_t *rowCount) {
    // The table is copied first, since the copy would otherwise overwrite the two fields set
    // below.
    int result = serve(cartridges, buffer, bufferSize, rowCount);
    if (buffer && result) {
        static_cast<int32_t *>(buffer)[0] = reinterpret_cast<int32_t>(buffer);
        static_cast<int32_t *>(buffer)[1] = reinterpret_cast<int32_t>(rowCount);
    }
    return result;
}
#else
FIXTURE_SIZED(GetInkIOCartSxTable, cartridges)
#endif
FIXTURE_SIZED(GetInkIOCartTable, cartridges)
FIXTURE_SIZED(GetInkWrnReportIDTable, reports)
FIXTURE_SIZED(GetMonitorSettingInfo, settings)
FIXTURE_SIZED(GetPrinterBmpTable, printers)

int GetCsicCheck(void *buffer, uint32_t *bufferSize, int32_t *rowCount) {
#ifdef QXDUMP_FAULT_SIZE_ZERO
    // The size query reports 0 bytes and 0 rows, and a call passing size 0 succeeds without
    // writing to the buffer.
    return copy(csic, 0, 0, buffer, bufferSize, rowCount);
#else
    return serve(csic, buffer, bufferSize, rowCount);
#endif
}

int GetInkCartTable(void *buffer, uint32_t *bufferSize, int32_t *rowCount) {
#ifdef QXDUMP_FAULT_SIZE_HUGE
    // Reports 16,777,216 bytes and 1,048,576 rows, which is 16 bytes a row.
    return copy(cartridges, 16u << 20, 1 << 20, buffer, bufferSize, rowCount);
#else
    return serve(cartridges, buffer, bufferSize, rowCount);
#endif
}

int GetInkStatusInfo(void *buffer, uint32_t *bufferSize, int32_t *rowCount) {
#ifdef QXDUMP_FAULT_UNTOUCHED_COPY
    // Claims success and gives the right row count but leaves the buffer as it was. Size queries
    // and wrong sizes fall through to serve and are answered as usual.
    if (buffer && *bufferSize == sizeof inkStatus) {
        *rowCount = 1;
        return 1;
    }
#endif
    return serve(inkStatus, buffer, bufferSize, rowCount);
}

int GetStatusInfo(void *buffer, uint32_t *bufferSize, int32_t *rowCount) {
#ifdef QXDUMP_FAULT_COPY_REFUSED
    if (buffer)
        return 0; // every copy refused, the buffer left as it was
#endif
    int result = serve(statusInfo, buffer, bufferSize, rowCount);
#ifdef QXDUMP_FAULT_COPY_OVERRUN
    if (buffer && result)
        memcpy(static_cast<char *>(buffer) + sizeof statusInfo, statusInfo, 8);
#endif
    return result;
}

#ifdef QXDUMP_FAULT_STDCALL
// The wrong calling convention: the callee removes its 12 bytes of arguments.
int __stdcall status_code_stdcall(void *buffer, uint32_t *bufferSize, int32_t *rowCount) __asm__(
    "_GetStatusCode");
int __stdcall status_code_stdcall(void *buffer, uint32_t *bufferSize, int32_t *rowCount) {
    return serve(statusCodes, buffer, bufferSize, rowCount);
}
#else
int GetStatusCode(void *buffer, uint32_t *bufferSize, int32_t *rowCount) {
    int result = serve(statusCodes, buffer, bufferSize, rowCount);
#ifdef QXDUMP_FAULT_COPY_OVERRUN_64K
    if (buffer && result)
        for (uint32_t i = 0; i < 65536; ++i)
            static_cast<volatile char *>(buffer)[sizeof statusCodes + i] = 1;
#endif
    return result;
}
#endif

int GetCheckBeforePrintingTable(void *buffer) {
    // There is no size argument, so the caller must provide room for the whole block.
    memcpy(buffer, &checks, sizeof checks);
#ifdef QXDUMP_FAULT_FIXED_RETURNS_0
    return 0;
#else
    return 1;
#endif
}

int GetCompileSw(void *buffer) {
#ifdef QXDUMP_FAULT_FIXED_UNTOUCHED
    return 1; // nothing written
#endif
#ifdef QXDUMP_FAULT_FIXED_OVERRUN
    memcpy(buffer, &switches, sizeof switches);
    for (uint32_t i = 0; i < 8192; ++i)
        static_cast<volatile char *>(buffer)[sizeof switches + i] = 2;
#else
    memcpy(buffer, &switches, sizeof switches);
#endif
    return 1;
}

int GetPrinterTypeID(void) {
    SLOW();
#ifdef QXDUMP_FAULT_GETTER_HANG
    while (forever) {
    }
#endif
    return 705;
}

int GetCountryID(void) {
    SLOW();
#ifdef QXDUMP_FAULT_CALLS_HANG
    while (forever) {
    }
#endif
#ifdef QXDUMP_FAULT_EXIT_PROCESS
    ExitProcess(0);
#endif
    return 1;
}

#ifdef QXDUMP_FAULT_READS_GARBAGE
// Getters that read what no caller set: the registers as they find them,
// their own stack address, the stack below it, and memory at an address
// found there (which faults when the garbage points nowhere).
__asm__(R"(
    .text
    .globl _GetInkGrayOut
_GetInkGrayOut:
    movl -16(%esp), %eax
    xorl -1000(%esp), %eax
    xorl -40000(%esp), %eax
    ret
    .globl _GetPaperPathInfoTypeID
_GetPaperPathInfoTypeID:
    movl -64(%esp), %eax
    movl (%eax), %eax
    ret
    .globl _RCALLCOLOR
_RCALLCOLOR:
    movl %ecx, %eax
    ret
    .globl _GetInkCount
_GetInkCount:
    movl %esp, %eax
    xorl %ebp, %eax
    ret
    .globl _GetInkCountMax
_GetInkCountMax:
    movl %edx, %eax
    ret
)");
int GetInkCountRemain(void) { return 4; }
#else
int GetInkGrayOut(void) {
    SLOW();
#ifdef QXDUMP_FAULT_SCALAR_NULL
    return *static_cast<volatile int *>(nullptr);
#else
    return 18;
#endif
}

#ifdef QXDUMP_FAULT_CALLS_HANG
int GetInkCount(void) {
    while (forever) {
    }
    return 4;
}
int GetInkCountMax(void) {
    while (forever) {
    }
    return 4;
}
#else
int GetInkCount(void) {
    SLOW();
    return 4;
}
int GetInkCountMax(void) {
    SLOW();
    return 4;
}
#endif
#ifdef QXDUMP_FAULT_STACK_OVERFLOW
// Recursion without end, 256 bytes of stack a level.
__attribute__((noinline)) int deeper(int level) {
    volatile char frame[256];
    frame[0] = static_cast<char>(level);
    return deeper(level + 1) + frame[0];
}
#endif
int GetInkCountRemain(void) {
    SLOW();
#ifdef QXDUMP_FAULT_EXIT_THREAD
    ExitThread(0);
#endif
#ifdef QXDUMP_FAULT_STACK_OVERFLOW
    return deeper(0);
#endif
    return 4;
}
int GetPaperPathInfoTypeID(void) {
    SLOW();
#ifdef QXDUMP_FAULT_DIRECTION_FLAG
    __asm__ volatile("std");
#endif
    return 1;
}
int RCALLCOLOR(void) {
    SLOW();
    return 15;
}
#endif
int GETW3RDPARTY(uint32_t value) { return static_cast<int>(value >> 8 & 15); }
int GETWRCMASK(uint32_t value) { return static_cast<int>(value & 15); }
int GETWREFILLED(uint32_t value) { return static_cast<int>(value & 15); }
int FixtureByOrdinal(void) { return 29; }
int FixtureNamed(void) { return 30; }

#if defined(QXDUMP_FAULT_THREAD_CRASH) || defined(QXDUMP_FAULT_THREAD_CRASH_NOW)
DWORD WINAPI fault_later(void *) {
#ifdef QXDUMP_FAULT_THREAD_CRASH
    Sleep(100);
#endif
    return *static_cast<volatile DWORD *>(nullptr);
}
#endif

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
#ifdef QXDUMP_FAULT_DETACH_CRASH
    if (reason == DLL_PROCESS_DETACH)
        return *static_cast<volatile int *>(nullptr);
#endif
    if (reason != DLL_PROCESS_ATTACH)
        return TRUE;
#ifdef QXDUMP_FAULT_IMPORTS
    // An import from KERNEL32.dll, and nothing else amiss.
    DisableThreadLibraryCalls(instance);
#endif
#if defined(QXDUMP_FAULT_THREAD_CRASH) || defined(QXDUMP_FAULT_THREAD_CRASH_NOW)
    CloseHandle(CreateThread(nullptr, 0, fault_later, nullptr, 0, nullptr));
#endif
#ifdef QXDUMP_FAULT_DLLMAIN_HANG
    while (forever) {
    }
#endif
#ifdef QXDUMP_FAULT_DLLMAIN_CRASH
    return *static_cast<volatile int *>(nullptr);
#endif
#ifdef QXDUMP_FAULT_DLLMAIN_FALSE
    return FALSE;
#endif
    return TRUE;
}
}
