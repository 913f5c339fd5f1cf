/*
 * Runs the family name through fontconfig's own matching, compares the base name of the winning
 * file with the expected one, and hands the full path to note_font_file.
 */
#include "primitives/fonts.h"

#include <fontconfig/fontconfig.h>

#include <string>

#include "program/fail.h"
#include "program/manifest.h"

namespace art {

void require_font(const char *family, const char *file_name) {
    FcPattern *pattern = FcNameParse(reinterpret_cast<const FcChar8 *>(family));
    // FcFontMatch expects a pattern already completed by both substitutions, so they come first.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern *match = FcFontMatch(nullptr, pattern, &result);
    // Stays as it is when there is no match or no file property, so the comparison below fails
    // with a readable message.
    std::string got = "(nothing)";
    if (match != nullptr) {
        FcChar8 *file = nullptr;
        // The string belongs to match, so it is copied before match is destroyed.
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
            got = reinterpret_cast<const char *>(file);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    const size_t slash = got.rfind('/');
    const std::string base = slash == std::string::npos ? got : got.substr(slash + 1);
    if (base != file_name)
        fail(Exit::font,
             "font \"%s\" resolves to %s, expected a file named %s.\n"
             "qxart: the pictures would differ from the committed ones; run "
             "scripts/install-deps to install the expected fonts.",
             family, got.c_str(), file_name);
    note_font_file(got);
}

} // namespace art
