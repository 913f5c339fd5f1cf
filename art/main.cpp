// qxart --out DIR [--only FAMILY]...: draws every picture of the module into
// DIR (the resources/ folder, or a scratch folder to compare against it).
// The output is a pure function of this program and the fonts it checks.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include "core/registry.h"

namespace art {
std::vector<Family> &families() {
    static std::vector<Family> all;
    return all;
}
} // namespace art

int main(int argc, char **argv) {
    std::filesystem::path out;
    std::set<std::string> only;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--out") && i + 1 < argc)
            out = argv[++i];
        else if (!std::strcmp(argv[i], "--only") && i + 1 < argc)
            only.insert(argv[++i]);
        else {
            std::fprintf(stderr, "usage: qxart --out DIR [--only FAMILY]...\n");
            return 2;
        }
    }
    if (out.empty()) {
        std::fprintf(stderr, "usage: qxart --out DIR [--only FAMILY]...\n");
        return 2;
    }
    auto &all = art::families();
    std::sort(all.begin(), all.end(), [](auto &a, auto &b) { return a.name < b.name; });
    for (const auto &name : only)
        if (std::none_of(all.begin(), all.end(), [&](auto &f) { return f.name == name; })) {
            std::fprintf(stderr, "qxart: no picture family named \"%s\"\n", name.c_str());
            return 2;
        }
    const art::Output output{out};
    size_t done = 0;
    for (const auto &family : all) {
        if (!only.empty() && !only.count(family.name))
            continue;
        const auto start = std::chrono::steady_clock::now();
        family.draw(output);
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now() - start).count();
        std::fprintf(stderr, "qxart: [%zu/%zu] %s (%lld ms)\n", ++done,
                     only.empty() ? all.size() : only.size(), family.name.c_str(),
                     static_cast<long long>(ms));
    }
    return 0;
}
