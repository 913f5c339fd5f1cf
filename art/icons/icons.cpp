// The module's 65 icon groups and 125 icon images. Every image number is
// written here next to its group; the program writes each image and each
// group directory as a raw resource under that number.
#include <algorithm>
#include <set>

#include "encoders/icon_set.h"
#include "icons/ink_dots.h"
#include "icons/pointer_arrows.h"
#include "icons/status_marks.h"
#include "icons/subjects.h"
#include "program/fail.h"
#include "program/registry.h"

namespace art::icons {

namespace {

constexpr int image_count = 125;

// The images that are copies of one another; every other image is unique.
std::vector<std::set<int>> copies() {
    std::set<int> blank_arrows;
    for (int n = 25; n <= 91; n += 2)
        blank_arrows.insert(n);
    return {{1, 107, 111}, {2, 108, 112}, {109, 113}, {110, 114}, blank_arrows};
}

void check_copies(const std::vector<IconGroup> &groups) {
    // Grouped by equality: ordering the byte strings instead (a map keyed
    // by them) trips GCC 12's -Wstringop-overread, a false positive in
    // the library's three-way comparison of vectors.
    std::vector<std::pair<const Bytes *, std::set<int>>> alike;
    for (const IconGroup &g : groups)
        for (const IconMember &m : g.members) {
            auto same = std::find_if(alike.begin(), alike.end(),
                                     [&](const auto &entry) { return *entry.first == m.image.data; });
            if (same == alike.end())
                alike.push_back({&m.image.data, {m.number}});
            else
                same->second.insert(m.number);
        }
    std::set<std::set<int>> found, expected;
    for (const auto &[bytes, numbers] : alike)
        if (numbers.size() > 1)
            found.insert(numbers);
    for (const auto &set : copies())
        expected.insert(set);
    if (found != expected)
        fail("icons: the images that are copies of one another differ from the list");
}

void draw_icons(Output &output) {
    const MarkImages marks = status_mark_images();
    const IconImage blank_arrow = icon4(transparent(32, 32));

    std::vector<IconGroup> groups = {
        // Status marks: the second and third groups of each mark are copies.
        {32124, {{1, marks.warning4}, {2, marks.warning24}}},
        {15110, {{107, marks.warning4}, {108, marks.warning24}}},
        {15111, {{109, marks.stop4}, {110, marks.stop24}}},
        {15112, {{111, marks.warning4}, {112, marks.warning24}}},
        {15113, {{113, marks.stop4}, {114, marks.stop24}}},
        {31705, {{120, icon4(glossy_button(Button::stop, 24, 4))},
                 {121, icon8(glossy_button(Button::stop, 48, 8), "icon 121")},
                 {122, icon8(glossy_button(Button::stop, 32, 8), "icon 122")}}},
        {31706, {{123, icon4(glossy_button(Button::warning, 24, 4))},
                 {124, icon8(glossy_button(Button::warning, 48, 8), "icon 124")},
                 {125, icon8(glossy_button(Button::warning, 32, 8), "icon 125")}}},

        // The warning label picture.
        {32126, {{3, icon8(warning_label(), "icon 3")}}},

        // Other groups.
        {480, {{115, icon4(document_page(), document_greys())},
               {116, icon4(transparent(32, 32), document_greys())},
               {117, icon8(plug_on_magenta(), "icon 117", {magenta})},
               {118, icon8(transparent(45, 64), "icon 118")},
               {119, icon8(plug_alone(), "icon 119")}}},
        {611, {{4, icon4(printer_with_lights(32))}, {5, icon4(printer_with_lights(16))}}},
        {612, {{6, icon4(loudspeaker(32))}, {7, icon4(loudspeaker(16))}}},
        {621, {{8, icon4(printer_information(32, 4))},
               {9, icon4(printer_information(16, 4))},
               {10, icon8(printer_information(48, 8), "icon 10")}}},
        {631, {{23, icon4(block_arrow())}}},
        {640, {{24, icon4(prohibition_sign())}}},
        {700, {{11, icon4(printer_icon(TrayPrinter::rainbow_sheet, 16, 4))},
               {12, icon8(printer_icon(TrayPrinter::rainbow_sheet, 16, 8), "icon 12")},
               {13, icon4(printer_icon(TrayPrinter::rainbow_sheet, 32, 4))},
               {14, icon8(printer_icon(TrayPrinter::rainbow_sheet, 32, 8), "icon 14")}}},
        {701, {{15, icon4(printer_icon(TrayPrinter::window, 16, 4))},
               {16, icon8(printer_icon(TrayPrinter::window, 16, 8), "icon 16")},
               {17, icon4(printer_icon(TrayPrinter::window, 32, 4))},
               {18, icon8(printer_icon(TrayPrinter::window, 32, 8), "icon 18")}}},
        {702, {{19, icon4(printer_icon(TrayPrinter::square, 16, 4))},
               {20, icon8(printer_icon(TrayPrinter::square, 16, 8), "icon 20")},
               {21, icon4(printer_icon(TrayPrinter::square, 32, 4))},
               {22, icon8(printer_icon(TrayPrinter::square, 32, 8), "icon 22")}}},
    };

    // Pointer arrows: the k-th group in ascending order holds 25 + 2k and
    // 26 + 2k, its blank 32 x 32 image and its 111 x 88 arrow picture.
    int number = 25, previous = 0;
    for (const ArrowGroupPicture &arrows : draw_pointer_arrows()) {
        if (arrows.group <= previous)
            fail("icons: arrow groups out of order at %d", arrows.group);
        previous = arrows.group;
        groups.push_back({arrows.group, {{number, blank_arrow}, {number + 1, icon4(arrows.frame)}}});
        number += 2;
    }
    // Ink dots: images 93 to 106 in group order.
    number = 93;
    for (const InkDotPicture &dot : draw_ink_dots())
        groups.push_back({dot.group, {{number++, icon4(dot.picture)}}});

    check_copies(groups);
    for (const IconSetFile &file : icon_set_files(groups, image_count))
        output.file(file.path, file.bytes);
}

} // namespace

} // namespace art::icons

ART_FAMILY(icons, "the 65 icon groups and their 125 images, as raw resources", art::icons::draw_icons);
