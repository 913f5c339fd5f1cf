// Text helpers: UTF-8, escaping of what the module holds, and numbers.
// Plain functions of their arguments, so the worker formats what it
// reports exactly as the parent does.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qxdump {

std::string utf8(const std::wstring &text);
std::wstring widen(const std::string &text);
// A path for a message: UTF-8, control characters escaped (\n, \t, \x1B),
// so that a name cannot break a line or drive a terminal.
std::string shown_path(const std::wstring &path);
// Text read from the module, as every mode shows it (text and JSON alike):
// control characters escaped as in a path, and `\` as `\\`, so the stored
// text can be read back; a lone surrogate is `\uD800`, a line or paragraph
// separator `\u2028`, `\u2029`. UTF-16 text...
std::string shown_text(std::wstring_view text);
// ...and bytes the format gives as ANSI (export, forwarder, imported DLL and
// section names, PNG chunk types): a byte that is not printable ASCII is
// `\xHH`. Either way the result is valid UTF-8 and one line.
std::string shown_ansi(std::string_view bytes);

// The columns UTF-8 text takes on a terminal, by which text columns are
// aligned: 2 for an East Asian wide or fullwidth character, 0 for a
// combining mark, 1 for any other (display_width.cpp lists the ranges).
size_t display_width(std::string_view text);

std::string decimal(int64_t value);
std::string hex(uint64_t value, int digits); // "0x" and at least `digits` digits

} // namespace qxdump
