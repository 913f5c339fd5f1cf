// The printer of the printer pictures, drawn over a background already on
// the canvas, in the place printers/layout.h gives.
#pragma once

#include <cairo.h>

namespace art {

enum class PrinterPaper {
    none,           // at rest: support raised and empty, tray out
    sheet_standing, // a blank sheet standing in the paper support
    printing,       // a sheet partly drawn in, a photo print partly out
    print_on_tray,  // the finished photo print lying on the tray
};

void draw_printer(cairo_t *cr, PrinterPaper paper);

} // namespace art
