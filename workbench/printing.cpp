// Printing: the page layout of the selected windows and the print run that
// redraws each of them for the printer and plays it into its rectangle.
#include "workbench/printing.h"

#include <algorithm>
#include <memory>
#include <new>

#include "core/fault.h"
#include "core/globals.h"
#include "workbench/work_guard.h"
#include "core/numbers.h"
#include "core/status.h"
#include "core/window_data.h"
#include "plot/draw_context.h"
#include "workbench/draw_plot.h"
#include "plot/fonts.h"
#include "plot/recording.h"
#include "workbench/replay.h"
#include "platform/platform.h"
#include "workbench/context.h"

namespace {
PrinterPort* g_port = nullptr;

// A printer font size the printer cannot take.
struct PrinterFontError {};

int Pixels(double v) { return static_cast<int>(Nearest(v)); }

// What a print drawing changes in a slot that the screen still needs: the
// window's recorded picture, its record (character cell, marker) and the
// view its picture box shows. Put back when the slot's print is done,
// whether or not it succeeded.
struct ScreenState {
  const int slot;
  PlotWindow window;
  WindowControls controls;
  ReplayView view;
  DeviceViewport viewport;
  std::unique_ptr<Recording> picture;

  ScreenState(const ScreenState&) = delete;
  ScreenState& operator=(const ScreenState&) = delete;
  explicit ScreenState(int s)
      : slot(s),
        window(WindowTable[slot]),
        controls(WindowForms[slot]),
        view(PictureViews[static_cast<size_t>(slot)]),
        viewport(PictureViewports[static_cast<size_t>(slot)]),
        picture(std::move(WindowMetafiles[static_cast<size_t>(slot)])) {}
  ~ScreenState() {
    WindowTable[slot] = window;
    WindowForms[slot] = controls;
    PictureViews[static_cast<size_t>(slot)] = view;
    PictureViewports[static_cast<size_t>(slot)] = viewport;
    WindowMetafiles[static_cast<size_t>(slot)] = std::move(picture);
  }
};

// Printing switched through the selected windows and left the drawing
// state of the last one: the window that was current before is current
// again, with its own scale and character cell.
void RestoreCurrentWindow(int slot) {
  if (slot < 1 || slot > kMaxSlots) return;
  CurrentWindow = static_cast<uint8_t>(slot);
  SwitchContext();
}

double TagNumber(int box) {
  try {
    return LeadingNumber(PrintForm.tag[static_cast<size_t>(box)]);
  } catch (const Fault&) {
    return 0;
  }
}
}  // namespace

void InstallPrinterPort(PrinterPort* port) { g_port = port; }
PrinterPort* InstalledPrinterPort() { return g_port; }

PrintLayout ComputePrintLayout(const PrintLayoutInput& in) {
  PrintLayout out;
  const double pm = in.physicalMargin, g = in.windowGap;
  const double dpi = in.page.dpi;
  const int n = in.windows;
  out.plotHeight = CheckedDivide(in.height - g * (n - 1), n);
  // The printable area is the paper less the physical margin all round;
  // its top-left corner is the origin of the printer's scale.
  out.printableWidth = std::max(0, Pixels((in.page.widthInches - 2 * pm) * dpi));
  out.printableHeight = std::max(0, Pixels((in.page.heightInches - 2 * pm) * dpi));
  out.printableWidthTwips = CheckedDivide(out.printableWidth * 1440.0, dpi);
  out.printableHeightTwips = CheckedDivide(out.printableHeight * 1440.0, dpi);
  const double SW = out.printableWidthTwips, SH = out.printableHeightTwips;
  const double fx = CheckedDivide((in.left - pm) * 1440, SW);
  double fy = CheckedDivide((in.top - pm) * 1440, SH);
  const double fw = CheckedDivide(in.width * 1440, SW);
  const double fh = CheckedDivide(out.plotHeight * 1440, SH);
  const double fg = CheckedDivide(g * 1440, SH);
  const int cornerX = Pixels(pm * dpi), cornerY = Pixels(pm * dpi);
  for (int k = 0; k < n; ++k) {
    DeviceViewport v;
    v.originX = cornerX + Pixels(fx * out.printableWidth);
    v.originY = cornerY + Pixels(fy * out.printableHeight);
    v.extentX = Pixels(fw * out.printableWidth);
    v.extentY = Pixels(fh * out.printableHeight);
    out.viewports.push_back(v);
    fy = fy + fh + fg;
  }
  return out;
}

void PrintWindows() {
  WorkScope work(WorkKind::Printing);
  if (!PrintForm.loaded) LoadPrintForm();
  PUi().SetBusyPointer(true);
  const uint8_t splinePoints = AppOptions.splinePoints;
  const int before = CurrentWindow;
  PrinterPort* port = g_port;
  bool started = false;
  try {
    if (!port) throw Fault(FaultCode::DeviceIo, "No printer is available");
    const int n = PrintForm.pageTag;
    // No window to print is said plainly, before any paper is used.
    if (n < 1) throw Fault(FaultCode::InvalidCall, "No window is selected");
    PrintLayoutInput in;
    in.top = TagNumber(kBoxTop);
    in.left = TagNumber(kBoxLeft);
    in.width = TagNumber(kBoxWidth);
    in.height = TagNumber(kBoxHeight);
    in.windows = n;
    in.windowGap = PrintSettings.windowGap;
    in.physicalMargin = PrintSettings.physicalMargin;
    in.page = port->Page();
    PrintLayout layout = ComputePrintLayout(in);
    PrintSettings.plotHeight = ToSingle(layout.plotHeight);
    // The printer font is the picture's font scaled to the window's share
    // of the page: no share, no font.
    if (!(PrintSettings.plotHeight > 0)) throw PrinterFontError{};
    PrinterDevice.dpi = in.page.dpi;
    PrinterDevice.scaleHeight = layout.printableHeight;
    PrinterDevice.pageHeightTwips = in.page.heightInches * 1440;
    port->StartDocument();
    started = true;
    // Smoother curves on paper; a byte holds at most 255 points.
    AppOptions.splinePoints = static_cast<uint8_t>(std::min(255, splinePoints * 5));
    size_t next = 0;
    for (int k = 1; k <= kMaxSlots && next < layout.viewports.size(); ++k) {
      if (!PrintForm.selected[static_cast<size_t>(k)]) continue;
      CurrentWindow = static_cast<uint8_t>(k);
      SwitchContext();
      SetStatusText("Printing ... " + WindowTable[k].dataSetName);
      ScreenState screen(k);
      PrinterDevice.viewportWidth = layout.viewports[next].extentX;
      PrinterDevice.viewportHeight = layout.viewports[next].extentY;
      OutputTarget = -1;
      DrawPlot();
      // A window that was not drawn again prints the picture it shows.
      const Recording* rec = WindowMetafiles[static_cast<size_t>(k)].get();
      if (!rec) rec = screen.picture.get();
      if (rec) port->Play(*rec, layout.viewports[next]);
      ++next;
    }
    AppOptions.splinePoints = splinePoints;
    OutputTarget = 0;
    RestoreCurrentWindow(before);
    SetStatusText("Sending output to printer ... please wait");
    started = false;
    std::string note = port->EndDocument();
    UnloadPrintForm();
    SetStatusText("Printing complete" + note);
    PUi().SetBusyPointer(false);
    return;
  } catch (const PrintCancelled&) {
    // Nothing is printed and nothing is wrong.
    AppOptions.splinePoints = splinePoints;
    OutputTarget = 0;
    PUi().SetStatusCaption("");
    PUi().SetBusyPointer(false);
    return;
  } catch (const PrinterFontError&) {
    PUi().MessageBox("Printer font '" + StatusFont.name + " " + SingleText(static_cast<float>(StatusFont.pointSize)) +
                         "' causes an error - select another font/size",
                     MsgIcon::Critical, MsgButtons::Ok, "Printer Error:");
  } catch (const Fault& e) {
    PUi().MessageBox("Print error: [" + e.text() + "] ", MsgIcon::Critical, MsgButtons::Ok, "Printer Error:");
  } catch (const std::bad_alloc&) {
    PUi().MessageBox("Print error: [" + FaultText(FaultCode::OutOfMemory) + "] ", MsgIcon::Critical,
                     MsgButtons::Ok, "Printer Error:");
  }
  if (started) port->AbortDocument();
  AppOptions.splinePoints = splinePoints;
  OutputTarget = 0;
  if (started) RestoreCurrentWindow(before);
  PUi().SetStatusCaption("Error Printing");
  PUi().SetBusyPointer(false);
}
