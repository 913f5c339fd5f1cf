// Picture families register themselves here; main() draws them in name order.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "program/output.h"

namespace art {

struct Family {
    std::string name;
    std::string summary; // what it draws, for --help and its resource script
    std::function<void(Output &)> draw;
};

std::vector<Family> &families();

struct Register {
    Register(std::string name, std::string summary, std::function<void(Output &)> draw) {
        families().push_back({std::move(name), std::move(summary), std::move(draw)});
    }
};

} // namespace art

// ART_FAMILY(printers, "printer pictures ...", draw_printers) at namespace
// scope in a family's file.
#define ART_FAMILY(name, summary, function)                                                                  \
    static const art::Register art_family_##name(#name, summary, function)
