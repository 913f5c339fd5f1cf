// Where a picture family writes its files. The bitmap writer records each
// bitmap's number, so the family's part of the resource script is written
// from the same numbers as the files: bitmaps/<family>.rc, next to them.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "encoders/bytes.h"

namespace art {

// Writes `bytes` to `path` as they are, creating folders as needed.
void write_file(const std::filesystem::path &path, const Bytes &bytes);

class Output {
public:
    // `root` is the resources/ folder, or a scratch folder to compare with it.
    Output(std::filesystem::path root, std::string family);

    // Writes root/`relative` as it is, creating folders as needed.
    void file(const std::filesystem::path &relative, const Bytes &bytes) const;

    // Writes bitmap `number` as bitmaps/N.bmp (file header, then `dib`).
    void bitmap(int number, const Bytes &dib);

    // The bitmap numbers written so far, in order.
    const std::vector<int> &bitmaps() const { return bitmaps_; }

    // Writes bitmaps/<family>.rc, one BITMAP statement per bitmap written,
    // under a comment that says what they are; nothing if none was.
    void write_bitmap_script(const std::string &summary) const;

private:
    std::filesystem::path root_;
    std::string family_;
    std::vector<int> bitmaps_;
};

} // namespace art
