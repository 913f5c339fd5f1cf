// Where the printer stands in the 111 x 88 printer pictures. The drawing
// (printers/printer.cpp) is built on these points, and every pointer arrow
// (icons/pointer_arrows.cpp) names the part below that its tip reaches: the
// drawing program stops unless the tip lies on that part or within
// `beside` pixels of it. Points are pixel centres (x from the left, y from
// the top); the printer is seen from the front right and above, so its
// front face runs down to the right and its depth runs up to the right.
#pragma once

#include "primitives/geometry.h"

namespace art::printer_layout {

constexpr int width = 111, height = 88;

// Top cover: the body's top face.
constexpr Point cover_front_left{17, 40}, cover_front_right{85, 51};
constexpr Point cover_back_right{101, 32}, cover_back_left{25, 17};

// Front face (below the cover's front edge) and right side face.
constexpr Point front_bottom_left{17, 64}, front_bottom_right{85, 80};
constexpr Point side_bottom_back{101, 62};

// The dark output slot across the front face.
constexpr Point slot_top_left{24, 52}, slot_top_right{66, 64};
constexpr Point slot_bottom_right{66, 73}, slot_bottom_left{24, 60};

// The output tray, coming out of the slot toward the lower left.
constexpr Point tray_back_left{24, 60}, tray_back_right{66, 73};
constexpr Point tray_front_right{60, 83}, tray_front_left{17, 79};
constexpr double tray_lip = 2; // thickness shown below its front edge

// The rear paper support, standing up from the back of the cover.
constexpr Point support_top_left{56, 1}, support_top_right{92, 6};
constexpr Point support_foot_right{88, 31}, support_foot_left{59, 26};

// The faces, corners in order around each.
constexpr Quad cover{cover_front_left, cover_front_right, cover_back_right, cover_back_left};
constexpr Quad front{cover_front_left, cover_front_right, front_bottom_right, front_bottom_left};
constexpr Quad side{cover_front_right, cover_back_right, side_bottom_back, front_bottom_right};
constexpr Quad slot{slot_top_left, slot_top_right, slot_bottom_right, slot_bottom_left};
constexpr Quad tray{tray_back_left, tray_back_right, tray_front_right, tray_front_left};
constexpr Quad support{support_top_left, support_top_right, support_foot_right, support_foot_left};

// The parts an arrow's tip reaches, its targets, and how far beside one it
// may land (an arrow may stop short of its target, as 822's does left of
// the front).
enum class Target { paper_support, top_cover, front_face, side_face, output_slot, output_tray };
constexpr double beside = 5;

constexpr const Quad &face_of(Target target) {
    switch (target) {
    case Target::paper_support: return support;
    case Target::top_cover: return cover;
    case Target::front_face: return front;
    case Target::side_face: return side;
    case Target::output_slot: return slot;
    case Target::output_tray: return tray;
    }
    return cover;
}

} // namespace art::printer_layout
