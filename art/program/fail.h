// How the drawing program stops. The exit codes are listed here once;
// `qxart --help` prints the same list.
#pragma once

namespace art {

// X(name, code, meaning)
#define ART_EXIT_CODES(X)                                                                                    \
    X(done, 0, "every picture asked for was drawn and written")                                              \
    X(usage, 2, "the command line is wrong")                                                                 \
    X(font, 3, "a font resolves to another file than the one the pictures are drawn with")                   \
    X(figure, 4, "a picture breaks a stated figure (size, colours, a length, a position)")                   \
    X(write, 5, "a file cannot be written (or, for the manifest, read)")

enum class Exit : int {
#define ART_EXIT_ENUM(name, code, meaning) name = code,
    ART_EXIT_CODES(ART_EXIT_ENUM)
#undef ART_EXIT_ENUM
};

// Prints "qxart: " and the message to stderr, then exits with `code`.
[[noreturn]] void fail(Exit code, const char *format, ...) __attribute__((format(printf, 2, 3)));

// A picture breaks a stated figure: exits with Exit::figure.
[[noreturn]] void fail(const char *format, ...) __attribute__((format(printf, 1, 2)));

} // namespace art
