// Printing of the selected windows (OutputTarget -1) and the state of the
// Print dialog (frmPrint). The dialog's list, boxes and labels live in
// PrintForm, which the Qt dialog mirrors; the load pipeline prints from it
// without showing the dialog. Page layouts are computed here in inches,
// twips (1/1440 inch) and printer pixels; the printer itself is reached
// through a PrinterPort.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "core/records.h"
#include "plot/scaling.h"

class Recording;

// What the printer says about its page.
struct PrinterPage {
  double widthInches = 8.5;   // the paper as it lies (orientation applied)
  double heightInches = 11;
  double dpi = 600;           // printer pixels per inch
  std::string driverName;
  bool portrait = true;
};

// Raised by a printer port when the user cancels the choice of the output
// file: printing stops and nothing is written.
struct PrintCancelled {};

// The printer as printing needs it. One document holds one page.
class PrinterPort {
 public:
  virtual ~PrinterPort() = default;
  virtual PrinterPage Page() = 0;
  // The printer setup dialog; its changes become the printer's settings.
  virtual void Setup() = 0;
  // Starts the document; raises a Fault when the printer cannot be opened,
  // PrintCancelled when the user cancels the choice of a file.
  virtual void StartDocument() = 0;
  // Plays a recording with its 2000 x 2000 logical space onto `viewport`
  // (printer pixels from the paper's top-left corner).
  virtual void Play(const Recording& recording, const DeviceViewport& viewport) = 0;
  // Ends the document: the page goes out. Returns what the status line
  // should add (such as the file that was written), or an empty text.
  // Raises a Fault when the output could not be completed.
  virtual std::string EndDocument() = 0;
  // Drops a started document: nothing goes out.
  virtual void AbortDocument() = 0;
};
// The printer printing uses (none: printing fails with a message).
void InstallPrinterPort(PrinterPort* port);
PrinterPort* InstalledPrinterPort();

// ---- page layout --------------------------------------------------------

struct PrintLayoutInput {
  double top = 0, left = 0, width = 0, height = 0;  // inches on the paper
  int windows = 0;                                  // n, at least 1
  double windowGap = 0;                             // inches between windows
  double physicalMargin = 0;                        // unprintable border, inches
  PrinterPage page;
};
struct PrintLayout {
  double plotHeight = 0;        // inches per window
  int printableWidth = 0;       // printer pixels of the printable area
  int printableHeight = 0;
  double printableWidthTwips = 0;
  double printableHeightTwips = 0;
  std::vector<DeviceViewport> viewports;  // one per window, printer pixels from the paper's corner
};
// The windows stacked top to bottom in the rectangle, each mapped onto its
// share; raises DivisionByZero when the printable page has no size.
PrintLayout ComputePrintLayout(const PrintLayoutInput& in);

// ---- the Print dialog ---------------------------------------------------

enum PrintBox { kBoxHeight = 0, kBoxWidth = 1, kBoxTop = 2, kBoxLeft = 3, kBoxLineWidth = 4 };

struct PreviewRect {
  double left = 0, top = 0, right = 0, bottom = 0;  // inches on the paper
};
// The page miniature: the paper, the windows' rectangles and whether the
// layout is crossed out (does not fit, or windows under one inch).
struct PagePreview {
  double pageWidth = 0, pageHeight = 0;  // inches
  std::vector<PreviewRect> windows;
  bool crossed = false;
};

struct PrintFormState {
  bool loaded = false;
  bool visible = false;                    // shown (the pipeline prints with it hidden)
  std::array<std::string, kMaxSlots + 1> items;   // lstWindow, slots 1..12
  std::array<bool, kMaxSlots + 1> selected{};
  int currentItem = 0;
  std::array<std::string, 5> text;         // txtHeight, txtWidth, txtTop, txtLeft, txtLineWidth
  std::array<std::string, 4> tag;          // the values used by the four size boxes
  bool fitPage = false;                    // chkFitPage
  bool blackAndWhite = false;              // chkBandW
  bool adjustEnabled = true;               // fraAdjust and the four size boxes
  bool printEnabled = false;               // cmdPrint
  int pageTag = 0;                         // picPage's Tag: windows selected
  std::string lblWidth, lblHeight, lblWhw, lblPrinter;
  PagePreview preview;
};
extern PrintFormState PrintForm;

// Dialog load: labels, boxes from PrintSettings, the window list with the
// slots in use preselected, the miniature.
void LoadPrintForm();
// Activation: the miniature, and "Select Windows to print".
void ActivatePrintForm();
// A click in the window list (after PrintForm.selected changed).
void PrintListClicked();
// A change of a box's text (PrintForm.text[box] holds the new text).
void PrintBoxChanged(PrintBox box);
// The Up (up = true) or Down key in a box.
void PrintBoxKey(PrintBox box, bool up);
// A click of Fit Page, which now shows `checked`.
void FitPageClicked(bool checked);
// Print Setup: the printer's setup dialog, then the labels again.
void PrintSetupCommand();
// Unload: the boxes' values go back to PrintSettings.
void UnloadPrintForm();
// The miniature and the count of selected windows.
void DrawPagePreview();

// Prints the selected windows on one page (loads the dialog's state first
// when it is not loaded).
void PrintWindows();

extern const char* const kPrintSelectText;  // "Select Windows to print"
