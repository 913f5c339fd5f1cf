/*
 * Ends the run with a message: each fail overload starts its argument list and passes it to stop,
 * which prints one line to stderr and exits with the code as process status.
 */
#include "program/fail.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace art {

namespace {

[[noreturn]] void stop(Exit code, const char *format, va_list arguments) {
    std::fputs("qxart: ", stderr);
    std::vfprintf(stderr, format, arguments);
    std::fputc('\n', stderr);
    std::exit(static_cast<int>(code));
}

} // namespace

void fail(Exit code, const char *format, ...) {
    va_list arguments;
    va_start(arguments, format);
    stop(code, format, arguments);
}

void fail(const char *format, ...) {
    va_list arguments;
    va_start(arguments, format);
    stop(Exit::figure, format, arguments);
}

} // namespace art
