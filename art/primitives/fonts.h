// Pango silently substitutes a font it cannot find, which changes every
// picture with text in it. Each drawing asks here first for the font it
// uses; the run stops unless fontconfig resolves it to the expected file,
// which the manifest then records with its hash.
#pragma once

namespace art {

// `family` as pango is given it (e.g. "Noto Sans CJK JP"); `file_name` the
// base name of the file it must resolve to (e.g. "NotoSansCJK-Regular.ttc").
void require_font(const char *family, const char *file_name);

} // namespace art
