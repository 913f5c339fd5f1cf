// A small conformance-test harness in the manner of Wine's: ok() checks a
// condition and, on failure, says what was got and what was expected;
// skip() says which case this machine cannot run. Each program ends with
// one summary line and exits 1 on any failure, else skip_code where a case
// was skipped: ctest counts that skipped (SKIP_RETURN_CODE), not passed.
#pragma once

#include <windows.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

namespace qxtest {

inline int passed = 0;
inline int failed = 0;
inline int skipped = 0;
constexpr int skip_code = 77;

inline bool check(bool condition, const char *file, int line, const char *format, ...) {
    if (condition) {
        ++passed;
        return true;
    }
    ++failed;
    std::fprintf(stderr, "%s:%d: Test failed: ", file, line);
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fputc('\n', stderr);
    return false;
}

inline void skip(const char *format, ...) {
    ++skipped;
    std::printf("skipped: ");
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::putchar('\n');
}

// Prints "<name>: N passed, N failed" (", N skipped" after it where a case
// was) and gives the exit code.
inline int finish(const char *name) {
    std::printf("%s: %d passed, %d failed", name, passed, failed);
    if (skipped != 0)
        std::printf(", %d skipped", skipped);
    std::printf("\n");
    std::fflush(stdout);
    return failed != 0 ? 1 : skipped != 0 ? skip_code : 0;
}

// Compares two byte ranges; a failure names the first differing offset.
inline bool same_bytes(const void *got, const void *expected, size_t size, const char *what,
                       const char *file, int line) {
    const auto *g = static_cast<const uint8_t *>(got);
    const auto *e = static_cast<const uint8_t *>(expected);
    for (size_t i = 0; i < size; ++i)
        if (g[i] != e[i])
            return check(false, file, line, "%s: byte %u is %02X, expected %02X", what,
                         static_cast<unsigned>(i), g[i], e[i]);
    return check(true, file, line, "%s", what);
}

// Wine maps the Unix root to Z:, so a Unix path is made a Windows one.
inline std::string windows_path(const char *path) {
    std::string result = path;
    if (!result.empty() && result[0] == '/')
        result = "Z:" + result;
    for (char &c : result)
        if (c == '/')
            c = '\\';
    return result;
}

// The module's path, from the program's first argument; none, with a usage
// line, when it is missing.
inline std::optional<std::string> module_path(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PATH-TO-MODULE.dll\n", argv[0]);
        return std::nullopt;
    }
    return windows_path(argv[1]);
}

// GetProcAddress's FARPROC as the pointer type the export really has.
template <typename F> F as(FARPROC proc) {
    return reinterpret_cast<F>(reinterpret_cast<void *>(proc));
}

// The module under test, named by the program's first argument.
struct Module {
    HMODULE handle = nullptr;
    std::string path;

    bool load(int argc, char **argv) {
        const auto given = module_path(argc, argv);
        if (!given)
            return false;
        path = *given;
        handle = LoadLibraryA(path.c_str());
        if (handle == nullptr) {
            std::fprintf(stderr, "cannot load %s (error %lu)\n", path.c_str(), GetLastError());
            return false;
        }
        return true;
    }

    template <typename F> F get(const char *name) const {
        return as<F>(GetProcAddress(handle, name));
    }
    template <typename F> F get(int ordinal) const {
        return get<F>(reinterpret_cast<const char *>(static_cast<uintptr_t>(ordinal)));
    }
};

} // namespace qxtest

#define ok(condition, ...) qxtest::check(!!(condition), __FILE__, __LINE__, __VA_ARGS__)
#define ok_bytes(got, expected, size, what) \
    qxtest::same_bytes((got), (expected), (size), (what), __FILE__, __LINE__)
