// A file of the run's own beside the private copies (in $QXDUMP_TEMP,
// which the wrapper removes however the run ends), deleted when closed:
// where a line keeps what waits to be printed, instead of in memory.
#pragma once

#include <cstdio>
#include <string>

namespace qxdump {

class ScratchFile {
public:
    ScratchFile(); // throws Fatal (exit 2) when it cannot be made
    ~ScratchFile();
    ScratchFile(const ScratchFile &) = delete;
    ScratchFile &operator=(const ScratchFile &) = delete;
    std::FILE *file() const { return file_; }
    // What was written, from its start, to `to`; after each newline but
    // the last, `indent` (a JSON document set inside another: its strings
    // hold no raw newline).
    void copy_to(std::FILE *to, const std::string &indent = {});

private:
    std::FILE *file_ = nullptr;
};

} // namespace qxdump
