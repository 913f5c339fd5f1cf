// The modules of a line are read in reader processes: each is the inspector
// again (qxdump.exe --line-reader), handed one module at a time on its
// standard input and answering on its standard output, so that each module
// is read in a process of its own beside the others, with the memory and
// address space a single run has. A reader ends once it has started
// workersPerReader workers (Wine keeps two descriptors open for each:
// session/sandbox.h), and the next module gets a fresh one, so the line's
// open files stay bounded however many modules it holds. Both sides of
// the exchange are here.
#pragma once

#include <windows.h>

#include <string>

#include "cli/line_entry.h"

namespace qxdump {

constexpr const wchar_t *lineReaderOption = L"--line-reader";
constexpr unsigned workersPerReader = 32;

// The reader process: qxdump.exe --line-reader JSON TIMEOUT_MS BUDGET_MS
// LINE, JSON 1 when each module's document is wanted, LINE a handle of the
// line's process, which it ends with.
int line_reader_main(int argc, wchar_t **argv);

// The line's side of one reader process, started when first needed and
// again after one ends.
class LineReader {
public:
    LineReader(bool document, unsigned timeoutMs, unsigned budgetMs);
    ~LineReader();
    LineReader(const LineReader &) = delete;
    LineReader &operator=(const LineReader &) = delete;
    // The module read through the reader; a reader that cannot be started
    // or ends before it answers leaves the module without a verdict.
    LineResult read(const LineModule &module);

private:
    bool start(std::string &why);
    void stop();
    std::string ended_text();
    const bool document_;
    const unsigned timeoutMs_, budgetMs_;
    HANDLE process_ = nullptr;
    HANDLE toReader_ = nullptr, fromReader_ = nullptr;
};

} // namespace qxdump
