// Where the printer stands in the 111 x 88 printer pictures. The pointer
// arrows are laid over these pictures, so they aim at the parts named here.
// Points are pixel centres (x from the left, y from the top); the printer
// is seen from the front right and above, so its front face runs down to
// the right and its depth runs up to the right.
#pragma once

namespace art::printer_layout {

struct Point {
    double x, y;
};

// Inclusive pixel ranges each part covers.
struct Box {
    int x0, x1, y0, y1;
};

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

// The parts as boxes, as the pictures are described.
constexpr Box whole_with_shadow{16, 103, 1, 87};
constexpr Box paper_support{56, 92, 1, 24};
constexpr Box top_cover{17, 100, 16, 50};
constexpr Box output_slot{24, 66, 52, 73};
constexpr Box output_tray{16, 66, 68, 86};
constexpr Box side_face{85, 104, 34, 80};

} // namespace art::printer_layout
