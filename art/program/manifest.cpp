/*
 * Records what the pictures were drawn with. Font paths gather in one shared set through
 * note_font_file while drawing goes on; write_manifest then turns that set and a table of
 * libraries into text lines. For a library, a symbol leads to the loaded file, whose contents are
 * hashed. A font noted after write_manifest has run is not in the text, so that call belongs after
 * the drawing.
 */
#include "program/manifest.h"

#include <cairo.h>
#include <dlfcn.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <glib.h>
#include <hb.h>
#include <pango/pango.h>
#include <pixman.h>
#include <zlib.h>

#include <cstdlib>
#include <set>

#include "program/fail.h"
#include "program/output.h"

namespace art {

namespace {

// Built on the first call, so it is ready whatever the order of static initialisation; a path
// noted twice is kept once.
std::set<std::string> &font_files() {
    static std::set<std::string> files;
    return files;
}

std::string sha256_of_file(const std::string &path) {
    gchar *contents = nullptr;
    gsize length = 0;
    if (!g_file_get_contents(path.c_str(), &contents, &length, nullptr))
        fail(Exit::write, "cannot read %s to record it in the manifest", path.c_str());
    // GLib allocates both buffers, so the digest is copied into a std::string before g_free
    // releases them.
    gchar *hex =
        g_compute_checksum_for_data(G_CHECKSUM_SHA256, reinterpret_cast<const guchar *>(contents), length);
    std::string result = hex;
    g_free(hex);
    g_free(contents);
    return result;
}

// A path without a slash comes back whole; "/usr/lib/libz.so" gives "libz.so".
std::string base_name(const std::string &path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file the loader took `symbol` from, with links resolved.
std::string library_file(const char *symbol) {
    Dl_info info{};
    // RTLD_DEFAULT searches the objects already loaded into the process, so the answer is the copy
    // in use, not one looked up on disk.
    void *address = dlsym(RTLD_DEFAULT, symbol);
    if (address == nullptr || dladdr(address, &info) == 0 || info.dli_fname == nullptr)
        fail(Exit::write, "cannot tell which library file provides %s", symbol);
    // With a null second argument realpath allocates the result, hence the free below.
    char *real = realpath(info.dli_fname, nullptr);
    if (real == nullptr)
        fail(Exit::write, "cannot resolve %s", info.dli_fname);
    std::string result = real;
    free(real);
    return result;
}

// FreeType reports its version through a library instance, so one is opened just for the question.
std::string freetype_version() {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        fail(Exit::write, "cannot start FreeType to ask its version");
    FT_Int major = 0, minor = 0, patch = 0;
    FT_Library_Version(library, &major, &minor, &patch);
    FT_Done_FreeType(library);
    return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
}

// The version is packed as major * 10000 + minor * 100 + revision: 21402 gives 2, 14 and 2, so
// "2.14.2".
std::string fontconfig_version() {
    const int v = FcGetVersion();
    return std::to_string(v / 10000) + "." + std::to_string(v / 100 % 100) + "." + std::to_string(v % 100);
}

struct Library {
    const char *name;
    std::string version;
    const char *symbol; // one of its functions, to find its file
};

} // namespace

void note_font_file(const std::string &path) { font_files().insert(path); }

void write_manifest(const std::filesystem::path &root) {
    // Pango, pangocairo and pangoft2 share one version string but are looked up by a symbol each,
    // so that each one's own file is hashed.
    const Library libraries[] = {
        {"cairo", cairo_version_string(), "cairo_version_string"},
        {"fontconfig", fontconfig_version(), "FcGetVersion"},
        {"freetype", freetype_version(), "FT_Library_Version"},
        {"harfbuzz", hb_version_string(), "hb_version_string"},
        {"pango", pango_version_string(), "pango_version_string"},
        {"pangocairo", pango_version_string(), "pango_cairo_create_layout"},
        {"pangoft2", pango_version_string(), "pango_fc_font_get_pattern"},
        {"pixman", pixman_version_string(), "pixman_version_string"},
        {"zlib", zlibVersion(), "zlibVersion"},
    };
    std::string text = "# Written by the drawing program: what drew the pictures under resources/.\n"
                       "# expected/test_art_regen.py compares the pictures byte for byte only on a\n"
                       "# machine whose drawing program writes exactly these lines.\n"
                       "# library NAME VERSION FILE SHA-256 / font FILE SHA-256\n";
    for (const Library &library : libraries) {
        const std::string file = library_file(library.symbol);
        text += "library " + std::string(library.name) + " " + library.version + " " + base_name(file) + " " +
                sha256_of_file(file) + "\n";
    }
    // Whole lines are the set's keys: the same file under two folders gives one line, while equal
    // names with different contents keep both.
    std::set<std::string> fonts; // by file name, as paths differ between machines
    for (const std::string &path : font_files())
        fonts.insert("font " + base_name(path) + " " + sha256_of_file(path) + "\n");
    for (const std::string &line : fonts)
        text += line;
    write_file(root / manifest_name, Bytes(text.begin(), text.end()));
}

} // namespace art
