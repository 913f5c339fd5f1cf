// qxart: draws every picture of the module into a folder (the resources/
// folder, or a scratch folder to compare against it). The output is a pure
// function of this program, the libraries that rasterise and lay out, and
// the fonts it checks; the manifest it writes records those.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>

#include "program/fail.h"
#include "program/manifest.h"
#include "program/registry.h"

namespace art {

// The list is a local static, built on the first call, so code that runs before main in another
// source file can add to it whatever order the files are initialised in.
std::vector<Family> &families() {
    static std::vector<Family> all;
    return all;
}

namespace {

// The caller picks the stream: the help text sends the list to stdout, an unknown family name
// sends it to stderr. Names are padded to 14 columns so the summaries line up.
void print_families(FILE *to) {
    std::fprintf(to, "picture families:\n");
    for (const Family &family : families())
        std::fprintf(to, "  %-14s%s\n", family.name.c_str(), family.summary.c_str());
}

void print_help() {
    std::printf("usage: qxart --out DIR [--only FAMILY]...\n"
                "Draws the module's pictures into DIR: bitmaps/N.bmp and each family's part\n"
                "of the resource script (bitmaps/FAMILY.rc), icons/, banner/, and %s,\n"
                "the libraries and font files that drew them.\n"
                "\n"
                "  --out DIR      where to write (make art gives models/QX_TBL07/resources/)\n"
                "  --only FAMILY  draw only this family (repeatable); no manifest is written\n"
                "  -h, --help     this text\n"
                "\n",
                manifest_name);
    print_families(stdout);
    std::printf("\nexit status:\n");
// ART_EXIT_CODES expands this macro once per exit code; the name argument goes unused here because
// only the number and its meaning are printed.
#define ART_EXIT_HELP(name, code, meaning) std::printf("  %d  %s\n", code, meaning);
    ART_EXIT_CODES(ART_EXIT_HELP)
#undef ART_EXIT_HELP
}

// Does not return, so the argument loop in main can call it in a branch without a break or return
// after it.
[[noreturn]] void usage(const std::string &message) {
    std::fprintf(stderr, "qxart: %s\nusage: qxart --out DIR [--only FAMILY]... (qxart --help for more)\n",
                 message.c_str());
    std::exit(static_cast<int>(Exit::usage));
}

} // namespace

} // namespace art

int main(int argc, char **argv) {
    using namespace art;
    auto &all = families();
    // Sorting by name makes the listings, the drawing order and the order of names in a clash
    // message independent of the order in which families were added.
    std::sort(all.begin(), all.end(), [](auto &a, auto &b) { return a.name < b.name; });

    std::filesystem::path out;
    std::set<std::string> only;
    for (int i = 1; i < argc; ++i) {
        // An option in last place has no value and falls through to the "needs a value" branch.
        // Otherwise the next argument is taken as it stands, even if it begins with a dash.
        const bool has_value = i + 1 < argc;
        if (!std::strcmp(argv[i], "-h") || !std::strcmp(argv[i], "--help")) {
            print_help();
            return static_cast<int>(Exit::done);
        } else if (!std::strcmp(argv[i], "--out") && has_value) {
            if (!out.empty())
                usage("--out given twice");
            out = argv[++i];
        } else if (!std::strcmp(argv[i], "--only") && has_value) {
            // A set, so naming a family twice draws it once and counts once in the progress total.
            only.insert(argv[++i]);
        } else if (!std::strcmp(argv[i], "--out") || !std::strcmp(argv[i], "--only")) {
            usage(std::string(argv[i]) + " needs a value");
        } else {
            usage("unknown argument \"" + std::string(argv[i]) + "\"");
        }
    }
    // Also reached by --out with an empty string, which leaves the path empty.
    if (out.empty())
        usage("--out DIR is missing");
    // DIR may be new, but its parent must exist (as for qxdump --export): a
    // mistyped path does not silently grow a tree of folders.
    std::filesystem::path folder = std::filesystem::absolute(out).lexically_normal();
    // A trailing slash leaves an empty last component: the parent of "/a/b/" is "/a/b", the very
    // folder that may not exist yet. Dropping the slash first makes the parent below "/a".
    if (!folder.has_filename())
        folder = folder.parent_path();
    if (!std::filesystem::is_directory(folder) && !std::filesystem::is_directory(folder.parent_path()))
        fail(Exit::write, "cannot write into %s: its parent folder %s does not exist (create it first)",
             out.c_str(), folder.parent_path().c_str());
    // Every requested name is checked before the first family draws, so a mistyped one stops the
    // run with nothing drawn.
    for (const auto &name : only)
        if (std::none_of(all.begin(), all.end(), [&](auto &f) { return f.name == name; })) {
            std::fprintf(stderr, "qxart: no picture family named \"%s\"\n", name.c_str());
            print_families(stderr);
            return static_cast<int>(Exit::usage);
        }

    // Maps each bitmap number to the family that drew it, across the whole run. With --only, just
    // the selected families are compared.
    std::map<int, std::string> bitmap_owner;
    size_t done = 0;
    for (const auto &family : all) {
        if (!only.empty() && !only.count(family.name))
            continue;
        const auto start = std::chrono::steady_clock::now();
        Output output(out, family.name);
        family.draw(output);
        // emplace leaves an existing entry alone, so on a clash the map still names the first
        // family. If two families both give bitmap 500, the message names the earlier one by sort
        // order, then the current one.
        for (const int number : output.bitmaps())
            if (!bitmap_owner.emplace(number, family.name).second)
                fail("bitmap %d is written twice (by %s, then by %s)", number, bitmap_owner[number].c_str(),
                     family.name.c_str());
        output.write_bitmap_script(family.summary);
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                .count();
        std::fprintf(stderr, "qxart: [%zu/%zu] %s (%lld ms)\n", ++done,
                     only.empty() ? all.size() : only.size(), family.name.c_str(),
                     static_cast<long long>(ms));
    }
    // A partial run writes no manifest, since other families' pictures already in the folder may
    // come from an earlier run.
    if (only.empty())
        write_manifest(out);
    return static_cast<int>(Exit::done);
}
