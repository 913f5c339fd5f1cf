// Text helpers: UTF-8 output, number formatting and aligned columns.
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

std::string decimal(int64_t value);
std::string hex(uint64_t value, int digits); // "0x" and at least `digits` digits

// Writes to stdout as UTF-8 bytes; stdout is switched to binary mode at start.
void out(const std::string &text);
void err(const std::string &text);
// Progress lines: to stderr, or to the file $QXDUMP_PROGRESS names (the
// wrapper shows that file on a terminal while the run goes on).
void progress(const std::string &text);

// Columns separated by two spaces; numbers right-aligned, text left-aligned.
class TextTable {
public:
    enum class Align { Left, Right };
    explicit TextTable(std::string indent = "  ") : indent_(std::move(indent)) {}
    void column(std::string header, Align align) {
        headers_.push_back(std::move(header));
        aligns_.push_back(align);
    }
    void row(std::vector<std::string> cells) { rows_.push_back(std::move(cells)); }
    std::string render() const;

private:
    std::string indent_;
    std::vector<std::string> headers_;
    std::vector<Align> aligns_;
    std::vector<std::vector<std::string>> rows_;
};

} // namespace qxdump
