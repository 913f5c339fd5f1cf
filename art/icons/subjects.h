// The drawings of the icon groups other than the arrows and the dots, one
// function per subject. Each returns a picture with alpha 0 or 255 only.
#pragma once

#include "encoders/palette.h"
#include "icons/tray_printers.h"
#include "primitives/image.h"

namespace art::icons {

// 480: a document page with a folded corner and a grey grid (16 x 16, in
// the greys of document_greys()); a power plug on its cable, over an opaque
// magenta surround (50 x 50) or a transparent one (45 x 50).
Image document_page();
const Palette &document_greys();
Image plug_on_magenta();
Image plug_alone();

// 611: a grey printer with a sheet in it and a green and a red light.
Image printer_with_lights(int size);
// 612: a yellow loudspeaker with sound lines.
Image loudspeaker(int size);
// 621: a printer below a window showing a dark blue information sign;
// `depth` 4 keeps to the standard colours, 8 is shaded.
Image printer_information(int size, int depth);
// 631: a dark blue block arrow pointing right. 640: a red prohibition sign.
Image block_arrow();
Image prohibition_sign();

// 700, 701, 702 at 16 x 16 and 32 x 32, 4 or 8 bits; the 16 x 16 ones are
// the notification area's printers (icons/tray_printers.h).
Image printer_icon(TrayPrinter printer, int size, int depth);

// 31705 / 31706: glossy round buttons in a grey ring; 24 x 24 in the
// standard colours, 32 and 48 shaded.
enum class Button { stop, warning };
Image glossy_button(Button button, int size, int depth);

// 32126: the warning label on a cartridge side, 109 x 72.
Image warning_label();

} // namespace art::icons
