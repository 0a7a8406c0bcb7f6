// The font of a drawing and its character cell on the target device:
// picture box, printer, or the picture box plus a recorded font for
// metafile export.
#pragma once
#include <string>

// What the printer tells about itself while a printout runs (the printing
// code fills it before it draws).
struct PrinterDeviceInfo {
  double dpi = 600;             // resolution, dots per inch
  int scaleHeight = 0;          // printable height in pixels
  double pageHeightTwips = 0;   // page height in twips
  int viewportWidth = 0;        // the printed window's share of the page, pixels
  int viewportHeight = 0;       // (0: not known, widths taken as measured)
};
extern PrinterDeviceInfo PrinterDevice;

// Sets the target's font, measures the character cell of "X" into
// charWidth / charHeight (and the window record), sets aspect, and for
// metafile export records the font.
void SetupFonts();
// Width of a text in logical units on the target.
double TextWidthOf(const std::string& text);

extern const char* const kPrinterFontText;  // "Printer Error. Selected font failed to scale."
