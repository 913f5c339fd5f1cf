// Picture families register themselves here; main() draws them in name order.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace art {

// Where a family writes its files: `root` is the resources/ folder.
struct Output {
    std::filesystem::path root;
};

struct Family {
    std::string name;
    std::function<void(const Output &)> draw;
};

std::vector<Family> &families();

struct Register {
    Register(std::string name, std::function<void(const Output &)> draw) {
        families().push_back({std::move(name), std::move(draw)});
    }
};

} // namespace art

// ART_FAMILY(printers, draw_printers) at namespace scope in a family's file.
#define ART_FAMILY(name, function) static const art::Register art_family_##name(#name, function)
