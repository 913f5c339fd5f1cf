// Output: stdout, stderr and progress lines, and aligned columns.
#pragma once

#include <string>
#include <vector>

namespace qxdump {

// Writes to stdout as UTF-8 bytes; stdout is switched to binary mode at start.
void out(const std::string &text);
void err(const std::string &text);
// Progress lines: to stderr, or to the file $QXDUMP_PROGRESS names (the
// wrapper shows that file on a terminal while the run goes on).
void progress(const std::string &text);

// Columns separated by two spaces; numbers right-aligned, text left-aligned,
// by display width (a wide character takes two columns, a combining mark none).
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
