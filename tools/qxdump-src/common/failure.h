// A failure that ends the run, the exit codes, and Windows error text.
#pragma once

#include <windows.h>

#include <stdexcept>
#include <string>

namespace qxdump {

// Exit codes: 0 no findings, 1 findings (each named), 2 the module cannot
// be read at all, the command line is wrong, or --export cannot write.
constexpr int exitProblems = 1;
constexpr int exitUnusable = 2;

// A failure that ends the run: what to say and the exit code.
struct Fatal : std::runtime_error {
    int exitCode;
    Fatal(const std::string &message, int code) : std::runtime_error(message), exitCode(code) {}
};

std::string last_error_text(DWORD code);

} // namespace qxdump
