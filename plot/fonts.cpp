#include "plot/fonts.h"

#include "core/fault.h"
#include "core/globals.h"
#include "core/numbers.h"
#include "plot/draw_context.h"
#include "plot/recording.h"
#include "platform/platform.h"

PrinterDeviceInfo PrinterDevice;
const char* const kPrinterFontText = "Printer Error. Selected font failed to scale.";

void SetupFonts() {
  PlotWindow& w = WindowTable[CurrentWindow];
  const WindowControls& f = WindowForms[CurrentWindow];
  FontSpec font = StatusFont;
  if (OutputTarget == -1) {
    // The point size that keeps the text's size once the 2000 units are
    // mapped onto a printed plot of plotHeight.
    double height = CheckedDivide(PrinterDevice.pageHeightTwips / 1440.0, PrintSettings.plotHeight);
    font.pointSize = ToSingle(CheckedDivide(StatusFont.pointSize * 2000.0, PrinterDevice.scaleHeight) * height);
    Draw.deviceFont = font;
    Draw.deviceDpi = PrinterDevice.dpi;
    // The font is sized for the vertical mapping, so a measured width
    // reads in logical x units only after the printed window's aspect is
    // taken out (a window much wider than high has narrow x units).
    Draw.widthFactor = PrinterDevice.viewportWidth > 0 && PrinterDevice.viewportHeight > 0
                           ? static_cast<double>(PrinterDevice.viewportHeight) / PrinterDevice.viewportWidth
                           : 1.0;
    TextSize x = PText().Measure(font, "X", PrinterDevice.dpi);
    Draw.charWidth = ToShort(x.width * Draw.widthFactor);
    Draw.charHeight = ToShort(x.height);
    Draw.aspect = ToSingle(CheckedDivide(Draw.charWidth, Draw.charHeight));
    Draw.deviceAspect = 1.0 / Draw.widthFactor;  // the printed rectangle's width / height
    std::string resolved = PText().ResolvedFontName(font);
    // A substitute that the font configuration declares metric-compatible
    // (Liberation Sans for Arial) lays out like the chosen font.
    if (resolved != StatusFont.name && !PText().IsMetricSubstitute(StatusFont.name, resolved))
      PUi().MessageBox(std::string(kPrinterFontText) + "\nSelected=" + StatusFont.name + " <> GDI=" + resolved +
                           "\nSelect another font.",
                       MsgIcon::Information, MsgButtons::Ok, "");
  } else {
    // Enlarged by 2000 / height so that, measured in pixels, the cell reads
    // in logical units of the 2000-unit mapping.
    font.pointSize = ToSingle(CheckedDivide(StatusFont.pointSize * 2000.0, f.picHeight));
    Draw.deviceFont = font;
    Draw.deviceDpi = 0;
    TextSize x = PText().Measure(font, "X", 0);
    // The enlarged font measures in logical units of the vertical mapping;
    // glyphs keep their shape on the device, so a width reads in logical x
    // units only after the picture's aspect is taken out.
    Draw.widthFactor = CheckedDivide(f.picHeight, f.picWidth);
    Draw.charWidth = ToShort(x.width * Draw.widthFactor);
    Draw.charHeight = ToShort(x.height);
    Draw.aspect = ToSingle(CheckedDivide(f.picWidth, f.picHeight));
    // An exported metafile is a square of 2000 x 2000 units.
    Draw.deviceAspect = OutputTarget == 2 ? 1.0 : static_cast<double>(f.picWidth) / f.picHeight;
  }
  WindowForms[CurrentWindow].drawnAspect = Draw.deviceAspect;
  w.charHeight = Draw.charHeight;
  w.charWidth = Draw.charWidth;
  // A replay draws the texts in this font, its em height mapped like the
  // picture (the device's font is selected in logical units).
  double dpi = Draw.deviceDpi > 0 ? Draw.deviceDpi : PText().ScreenDpi();
  if (Draw.metafileDC) {
    Draw.metafileDC->fontName = font.name;
    Draw.metafileDC->fontHeight = font.pointSize * dpi / 72.0;
  }
  if (OutputTarget == 2 && Draw.metafileDC) {
    int height = ToShort(font.pointSize * 2000.0 / 1440.0);
    Draw.currentFont = Draw.metafileDC->CreateFont(StatusFont.name, height);
    Draw.metafileDC->SelectObject(Draw.currentFont);
  }
}

double TextWidthOf(const std::string& text) {
  return PText().Measure(Draw.deviceFont, text, Draw.deviceDpi).width * Draw.widthFactor;
}
