/*
 * Keeps output in a temporary file that Windows deletes when its handle closes, and copies it out
 * on request. The constructor wraps one handle in a descriptor and then a stream, so the
 * destructor's fclose closes them all.
 */
#include "cli/scratch_file.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include "common/failure.h"
#include "session/open.h"

namespace qxdump {

ScratchFile::ScratchFile() {
    const std::wstring path = private_name(L".txt");
    // CREATE_NEW fails if the name is taken.
    HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        throw Fatal("cannot make a file to keep the line's reports in: " +
                        last_error_text(GetLastError()),
                    exitUnusable);
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDWR | _O_BINARY);
    file_ = fd < 0 ? nullptr : _fdopen(fd, "w+b");
    if (!file_) {
        // Once _open_osfhandle succeeds the descriptor owns the handle, so closing both would
        // close it twice.
        if (fd >= 0)
            _close(fd);
        else
            CloseHandle(handle);
        throw Fatal("cannot make a file to keep the line's reports in", exitUnusable);
    }
}

ScratchFile::~ScratchFile() {
    std::fclose(file_);
}

void ScratchFile::copy_to(std::FILE *to, const std::string &indent) {
    // A stream must be flushed or repositioned between writing and reading.
    std::fflush(file_);
    std::rewind(file_);
    const std::string newline = "\n" + indent;
    bool pending = false; // a newline read, written once something follows it
    // With an indent of two spaces, "a\nb\n" comes out as "a\n  b\n": the last newline has nothing
    // after it and gets no indent.
    auto text = [&](const char *from, size_t size) {
        if (pending && size)
            std::fwrite(newline.data(), 1, newline.size(), to);
        pending = pending && !size;
        std::fwrite(from, 1, size, to);
    };
    char chunk[1 << 16];
    for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, file_)) > 0;) {
        size_t from = 0;
        for (size_t i = 0; i < got; ++i)
            if (chunk[i] == '\n') {
                text(chunk + from, i - from);
                // An empty line leaves the earlier newline pending, so it is written before this
                // one takes its place.
                if (pending)
                    std::fwrite(newline.data(), 1, newline.size(), to);
                pending = true;
                from = i + 1;
            }
        text(chunk + from, got - from);
    }
    if (pending)
        std::fputc('\n', to);
}

} // namespace qxdump
