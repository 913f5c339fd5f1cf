// What drew the pictures: the libraries that rasterise and lay out (their
// versions as they report them at run time, and a hash of each library
// file loaded) and every font file a drawing used, with its hash. A full
// run writes it as resources/art-manifest.txt; the regeneration test
// compares bytes only where the machine's manifest is the committed one.
#pragma once

#include <filesystem>
#include <string>

namespace art {

// Called for every font file fontconfig or pango hands a drawing.
void note_font_file(const std::string &path);

inline constexpr const char *manifest_name = "art-manifest.txt";

// Writes root/art-manifest.txt.
void write_manifest(const std::filesystem::path &root);

} // namespace art
