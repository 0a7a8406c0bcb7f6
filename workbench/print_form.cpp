// The Print dialog's own rules: what its list and labels show, how the
// size boxes keep their values sensible, Fit Page, and the page miniature.
#include <cmath>

#include "core/fault.h"
#include "core/globals.h"
#include "core/numbers.h"
#include "core/status.h"
#include "workbench/printing.h"
#include "platform/platform.h"

PrintFormState PrintForm;
const char* const kPrintSelectText = "Select Windows to print";

namespace {

// The number of a box's text; a number beyond any range counts as none, so
// the box's lower limit applies to it.
double NumberOf(const std::string& text) {
  try {
    return LeadingNumber(text);
  } catch (const Fault&) {
    return 0;
  }
}

PrinterPage CurrentPage() {
  PrinterPort* port = InstalledPrinterPort();
  return port ? port->Page() : PrinterPage{};
}

// Fit Page's values in the Tags (or the boxes' own), without the miniature.
void ApplyFitPage(bool checked) {
  PrintFormState& f = PrintForm;
  f.fitPage = checked;
  f.adjustEnabled = !checked;
  if (checked) {
    PrinterPage page = CurrentPage();
    const double pm = PrintSettings.physicalMargin;
    f.tag[kBoxHeight] = SingleText(static_cast<float>(page.heightInches - 2 * pm));
    f.tag[kBoxWidth] = SingleText(static_cast<float>(page.widthInches - 2 * pm));
    f.tag[kBoxLeft] = SingleText(PrintSettings.physicalMargin);
    f.tag[kBoxTop] = SingleText(PrintSettings.physicalMargin);
  } else {
    for (int b = 0; b < 4; ++b) f.tag[static_cast<size_t>(b)] = f.text[static_cast<size_t>(b)];
  }
}

std::string MaxText(double inches) { return FormatNumber(inches, "0.0"); }

std::string Orientation(const PrinterPage& page, const char* lead) {
  return std::string(lead) + (page.portrait ? "(Portrait)" : "(Landscape)");
}

// The list item of a slot: "01>" and the data set's name after its last
// backslash.
std::string ItemText(int slot) {
  std::string name = WindowTable[slot].dataSetName;
  size_t cut = name.find_last_of('\\');
  if (cut != std::string::npos) name = name.substr(cut + 1);
  return FormatNumber(slot, "00") + ">" + name;
}

}  // namespace

void LoadPrintForm() {
  PUi().SetBusyPointer(true);
  PrintFormState& f = PrintForm;
  f = PrintFormState{};
  f.loaded = true;
  PrinterPage page = CurrentPage();
  f.lblWidth = "Width\n(" + MaxText(page.widthInches) + " max)";
  f.lblHeight = "Height\n(" + MaxText(page.heightInches) + " max)";
  int cw = CurrentWindow;
  f.printEnabled = cw >= 1 && cw <= kMaxSlots && WindowTable[cw].numSignals > 0;
  const PrintSettingsRecord& p = PrintSettings;
  f.text[kBoxHeight] = SingleText(p.height);
  f.text[kBoxWidth] = SingleText(p.width);
  f.text[kBoxLeft] = SingleText(p.left);
  f.text[kBoxTop] = SingleText(p.top);
  for (int b = 0; b < 4; ++b) f.tag[static_cast<size_t>(b)] = f.text[static_cast<size_t>(b)];
  f.fitPage = p.fitPage != kFalse;
  f.text[kBoxLineWidth] = IntText(p.lineWidth);
  f.blackAndWhite = p.blackAndWhite != kFalse;
  ApplyFitPage(f.fitPage);
  for (int k = 1; k <= kMaxSlots; ++k) {
    size_t i = static_cast<size_t>(k);
    f.items[i] = ItemText(k);
    f.currentItem = k;
    f.selected[i] = f.items[i].size() > 5;
  }
  DrawPagePreview();
  f.lblPrinter = page.driverName + "\n" + Orientation(page, " ");
  PUi().SetBusyPointer(false);
}

void ActivatePrintForm() {
  DrawPagePreview();
  SetStatusText(kPrintSelectText);
}

void PrintListClicked() {
  if (PrintForm.visible) DrawPagePreview();
}

void PrintBoxChanged(PrintBox box) {
  PrintFormState& f = PrintForm;
  std::string& text = f.text[static_cast<size_t>(box)];
  double v = NumberOf(text);
  const double pm = PrintSettings.physicalMargin;
  bool low = false;
  std::string limit;
  switch (box) {
    case kBoxTop:
    case kBoxLeft:
      low = v <= pm;
      limit = SingleText(PrintSettings.physicalMargin);
      break;
    case kBoxHeight:
      low = v <= 1;
      limit = "1";
      break;
    case kBoxWidth:
      low = v <= 2;
      limit = " 2";
      break;
    case kBoxLineWidth:
      low = v < 1;
      limit = "1";
      break;
  }
  if (low) {
    text = limit;
    PUi().Beep();
  }
  if (box == kBoxLineWidth) return;
  f.tag[static_cast<size_t>(box)] = text;
  DrawPagePreview();
}

void PrintBoxKey(PrintBox box, bool up) {
  std::string& text = PrintForm.text[static_cast<size_t>(box)];
  double step = box == kBoxLineWidth ? 1.0 : 0.1;
  double v = NumberOf(text) + (up ? step : -step);
  // Steps of a tenth read back as tenths, not as their binary neighbours.
  text = SingleText(static_cast<float>(v));
  PrintBoxChanged(box);
}

void FitPageClicked(bool checked) {
  ApplyFitPage(checked);
  DrawPagePreview();
}

void PrintSetupCommand() {
  PrinterPort* port = InstalledPrinterPort();
  if (port) port->Setup();
  PrintFormState& f = PrintForm;
  PrinterPage page = CurrentPage();
  f.lblWidth = "Width\n(" + MaxText(page.widthInches) + " max)";
  f.lblHeight = "Height\n (" + MaxText(page.heightInches) + " max)";
  f.lblPrinter = page.driverName + "\n" + Orientation(page, "");
  PrintBoxChanged(kBoxHeight);
  PrintBoxChanged(kBoxWidth);
}

void UnloadPrintForm() {
  PrintFormState& f = PrintForm;
  if (!f.loaded) return;
  PrintSettingsRecord& p = PrintSettings;
  p.height = static_cast<float>(NumberOf(f.text[kBoxHeight]));
  p.width = static_cast<float>(NumberOf(f.text[kBoxWidth]));
  p.top = static_cast<float>(NumberOf(f.text[kBoxTop]));
  p.left = static_cast<float>(NumberOf(f.text[kBoxLeft]));
  p.fitPage = f.fitPage ? kTrue : kFalse;
  // A line width beyond the pen's range keeps the width there was.
  try {
    p.lineWidth = ToShort(NumberOf(f.text[kBoxLineWidth]));
  } catch (const Fault&) {
  }
  p.blackAndWhite = f.blackAndWhite ? kTrue : kFalse;
  f.loaded = false;
  f.visible = false;
}

void DrawPagePreview() {
  PrintFormState& f = PrintForm;
  PrinterPage page = CurrentPage();
  const double W = page.widthInches, H = page.heightInches;
  PagePreview& pv = f.preview;
  pv = PagePreview{};
  pv.pageWidth = W;
  pv.pageHeight = H;
  const double top = NumberOf(f.tag[kBoxTop]), left = NumberOf(f.tag[kBoxLeft]);
  const double width = NumberOf(f.tag[kBoxWidth]), height = NumberOf(f.tag[kBoxHeight]);
  const double pm = PrintSettings.physicalMargin, gap = PrintSettings.windowGap;
  bool tooWide = left + width + pm > W + 0.001;
  bool tooTall = top + height + pm > H + 0.001;
  int n = 0;
  for (int k = 1; k <= kMaxSlots; ++k) {
    size_t i = static_cast<size_t>(k);
    if (f.selected[i] && f.items[i].size() <= 4) f.selected[i] = false;
    if (f.selected[i]) ++n;
  }
  f.pageTag = n;
  if (n == 0) return;
  double h = (height - gap * (n - 1)) / n;
  f.lblWhw = "h=" + FormatNumber(h, "0.00") + "   w=" + FormatNumber(width, "0.00") + " in.";
  double y = top;
  for (int k = 0; k < n; ++k) {
    pv.windows.push_back({left, y, left + width, y + h});
    y += h + gap;
  }
  if (tooTall || tooWide || h < 1) {
    pv.crossed = true;
    PUi().Beep();
  }
}
