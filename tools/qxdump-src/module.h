// Opening a module the way a host does: LoadLibraryExW, then every export
// by name with GetProcAddress. Bad input ends here with a clear message.
#pragma once

#include <windows.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "qx_tbl07.h"

namespace qxdump {

// Exit codes: 0 fine, 1 a check or lookup found something wrong,
// 2 the module cannot be read at all (or the command line is wrong).
constexpr int exitProblems = 1;
constexpr int exitUnusable = 2;

// A failure that ends the run: what to say and the exit code.
struct Fatal : std::runtime_error {
    int exitCode;
    Fatal(const std::string &message, int code) : std::runtime_error(message), exitCode(code) {}
};

enum class Shape { Scalar, BitField, Sized, Fixed };
const char *shape_name(Shape shape);

struct ExportName {
    int ordinal;
    const char *name;
    const char *entry; // the name whose entry point it shares (itself if none)
    Shape shape;
};

// The 28 names of the family, from the public header's export list.
const std::vector<ExportName> &export_names();

class Module {
public:
    // Throws Fatal for a missing path, a file that is no 32-bit x86 DLL, a
    // DLL the loader refuses, or a DLL that lacks some of the 28 exports.
    explicit Module(const std::wstring &path);
    ~Module();
    Module(const Module &) = delete;
    Module &operator=(const Module &) = delete;

    HMODULE handle() const { return handle_; }
    const std::wstring &path() const { return path_; }

    void *address(const char *name) const;
    template <typename F> F get(const char *name) const {
        return reinterpret_cast<F>(address(name));
    }
    // Offset of an export from the module's base.
    uintptr_t rva(const char *name) const;

private:
    std::wstring path_;
    HMODULE handle_ = nullptr;
};

} // namespace qxdump
