/*
 * Puts a family's files under one root folder. Everything ends in write_file, which stops the run
 * on failure; bitmap also remembers its number, and write_bitmap_script builds its statements from
 * those numbers, so it comes after the last bitmap.
 */
#include "program/output.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include "encoders/bmp.h"
#include "program/fail.h"

namespace art {

void write_file(const std::filesystem::path &path, const Bytes &bytes) {
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    if (error)
        fail(Exit::write, "cannot create %s: %s", path.parent_path().c_str(), error.message().c_str());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffered bytes, so the test below also catches an error that shows only
    // then.
    out.close();
    if (!out)
        fail(Exit::write, "cannot write %s: %s", path.c_str(), std::strerror(errno));
}

Output::Output(std::filesystem::path root, std::string family)
    : root_(std::move(root)), family_(std::move(family)) {}

void Output::file(const std::filesystem::path &relative, const Bytes &bytes) const {
    write_file(root_ / relative, bytes);
}

void Output::bitmap(int number, const Bytes &dib) {
    file("bitmaps/" + std::to_string(number) + ".bmp", bmp_file(dib));
    // Reached only once the file is written, since a failed write exits.
    bitmaps_.push_back(number);
}

void Output::write_bitmap_script(const std::string &summary) const {
    if (bitmaps_.empty())
        return;
    std::string script = "// Written by the drawing program (art/" + family_ + "): " + summary + ".\n";
    // Number 510 gives: 510 BITMAP "bitmaps/510.bmp".
    for (const int number : bitmaps_)
        script += std::to_string(number) + " BITMAP \"bitmaps/" + std::to_string(number) + ".bmp\"\n";
    file("bitmaps/" + family_ + ".rc", Bytes(script.begin(), script.end()));
}

} // namespace art
