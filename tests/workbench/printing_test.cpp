// Printing: the page layout, the Print dialog's rules (list, size boxes,
// Fit Page, miniature, unload) and the print run onto a recording printer.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "core/fault.h"
#include "plot/fonts.h"
#include "workbench/printing.h"
#include "plot/plot_fixture.h"

namespace {

// A printer that records what it is asked to do.
class FakePrinter : public PrinterPort {
 public:
  PrinterPage page;
  std::vector<std::string> log;  // "start", "play x y w h", "end", "abort", "setup"
  std::vector<std::string> played;  // the dump of each played recording
  std::function<void()> onStart, onPlay, onEnd;
  int splineAtPlay = -1;

  FakePrinter() {
    page.dpi = 100;
    page.driverName = "FakePrinter";
  }
  PrinterPage Page() override { return page; }
  void Setup() override {
    log.push_back("setup");
    page.portrait = false;
    std::swap(page.widthInches, page.heightInches);
  }
  void StartDocument() override {
    if (onStart) onStart();
    log.push_back("start");
  }
  void Play(const Recording& rec, const DeviceViewport& v) override {
    if (onPlay) onPlay();
    splineAtPlay = AppOptions.splinePoints;
    log.push_back("play " + std::to_string(v.originX) + " " + std::to_string(v.originY) + " " +
                  std::to_string(v.extentX) + " " + std::to_string(v.extentY));
    played.push_back(rec.Dump());
  }
  std::string EndDocument() override {
    if (onEnd) onEnd();
    log.push_back("end");
    return "";
  }
  void AbortDocument() override { log.push_back("abort"); }
};

class PrintingTest : public PlotTest {
 protected:
  void SetUp() override {
    PlotTest::SetUp();
    InstallPrinterPort(&printer);
    PrintForm = PrintFormState{};
    PrintSettings.height = 9;
    PrintSettings.width = 5;
    PrintSettings.top = 1;
    PrintSettings.left = 1;
    PrintSettings.lineWidth = 2;
    PrintSettings.windowGap = 0.25f;
    PrintSettings.physicalMargin = 0.25f;
  }
  void TearDown() override {
    InstallPrinterPort(nullptr);
    PlotTest::TearDown();
  }
  // Slot `slot` with a rising line in a blue pen, named `name`.
  void MakeSlot(int slot, const std::string& name) {
    MakeWindow({0, 1, 2, 3}, {{0, 1, 4, 9}});
    SetBoxes("0", "3", "0", "9");
    if (slot != 1) {
      WindowTable[slot] = WindowTable[1];
      WindowForms[slot] = WindowForms[1];
      SlotSamples[slot] = SlotSamples[1];
      WindowTable[1] = PlotWindow{};
      WindowForms[1] = WindowControls{};
      SlotSamples[1] = SampleMatrix{};
    }
    WindowTable[slot].dataSetName = name;
    CurrentWindow = static_cast<uint8_t>(slot);
    LoadWorkArray(slot);
  }
  void Type(PrintBox box, const std::string& text) {
    PrintForm.text[static_cast<size_t>(box)] = text;
    PrintBoxChanged(box);
  }
  const std::string& Text(PrintBox box) const { return PrintForm.text[static_cast<size_t>(box)]; }
  const std::string& Tag(PrintBox box) const { return PrintForm.tag[static_cast<size_t>(box)]; }

  FakePrinter printer;
};

// ---- page layout ----------------------------------------------------------

TEST(PrintLayoutTest, StacksTheWindowsInTheRectangle) {
  struct Case {
    const char* name;
    double top, left, width, height;
    int n;
    double gap, pm, dpi;
    double plotHeight;
    std::vector<std::array<int, 4>> viewports;  // origin x, y, extent x, y (printer pixels from the paper corner)
  };
  const Case cases[] = {
      {"one window", 1, 1, 6, 8, 1, 0.25, 0.25, 100, 8, {{100, 100, 600, 800}}},
      // (9 - 2 x 0.25) / 3 = 2.83 inches each; each window starts below the gap.
      {"three windows", 1, 1, 5, 9, 3, 0.25, 0.25, 100, 8.5 / 3,
       {{100, 100, 500, 283}, {100, 408, 500, 283}, {100, 717, 500, 283}}},
      // Fit Page on letter with 0.25: the printable 8 x 10.5 from its corner.
      {"two windows, fit page", 0.25, 0.25, 8, 10.5, 2, 0.5, 0.25, 100, 5,
       {{25, 25, 800, 500}, {25, 575, 800, 500}}},
      {"no physical margin, no gap", 0.5, 0.5, 7.5, 10, 2, 0, 0, 100, 5, {{50, 50, 750, 500}, {50, 550, 750, 500}}},
      {"printer resolution", 1, 1.5, 5, 4, 1, 0.25, 0.25, 600, 4, {{900, 600, 3000, 2400}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PrintLayoutInput in;
    in.top = c.top;
    in.left = c.left;
    in.width = c.width;
    in.height = c.height;
    in.windows = c.n;
    in.windowGap = c.gap;
    in.physicalMargin = c.pm;
    in.page.dpi = c.dpi;
    PrintLayout out = ComputePrintLayout(in);
    EXPECT_NEAR(out.plotHeight, c.plotHeight, 1e-9);
    EXPECT_EQ(out.printableWidth, static_cast<int>(std::lround((8.5 - 2 * c.pm) * c.dpi)));
    EXPECT_DOUBLE_EQ(out.printableHeightTwips, (11 - 2 * c.pm) * 1440);
    ASSERT_EQ(out.viewports.size(), c.viewports.size());
    for (size_t i = 0; i < c.viewports.size(); ++i) {
      const DeviceViewport& v = out.viewports[i];
      EXPECT_EQ((std::array<int, 4>{v.originX, v.originY, v.extentX, v.extentY}), c.viewports[i]) << "window " << i;
    }
  }
}

TEST(PrintLayoutTest, APageWithoutPrintableAreaIsAnError) {
  PrintLayoutInput in;
  in.width = in.height = 2;
  in.windows = 1;
  in.physicalMargin = 4.25;  // the whole width of a letter page
  try {
    ComputePrintLayout(in);
    FAIL() << "no fault";
  } catch (const Fault& e) {
    EXPECT_EQ(e.code(), FaultCode::DivisionByZero);
  }
}

// ---- the dialog's state ---------------------------------------------------

TEST_F(PrintingTest, LoadListsTheSlotsAndPreselectsThoseInUse) {
  MakeSlot(3, "/data/b.dat");
  WindowTable[1].dataSetName = "C:\\runs\\a.dat";
  WindowTable[1].numSignals = 1;
  LoadPrintForm();
  EXPECT_EQ(PrintForm.items[1], "01>a.dat");
  EXPECT_EQ(PrintForm.items[2], "02>");
  EXPECT_EQ(PrintForm.items[3], "03>/data/b.dat");
  EXPECT_EQ(PrintForm.items[12], "12>");
  for (int k = 1; k <= kMaxSlots; ++k) EXPECT_EQ(PrintForm.selected[static_cast<size_t>(k)], k == 1 || k == 3) << k;
  EXPECT_EQ(PrintForm.pageTag, 2);
  EXPECT_EQ(PrintForm.lblWidth, "Width\n(8.5 max)");
  EXPECT_EQ(PrintForm.lblHeight, "Height\n(11.0 max)");
  EXPECT_EQ(PrintForm.lblPrinter, "FakePrinter\n (Portrait)");
  EXPECT_TRUE(PrintForm.printEnabled);
  EXPECT_EQ(Text(kBoxHeight), " 9");
  EXPECT_EQ(Tag(kBoxLeft), " 1");
  EXPECT_EQ(Text(kBoxLineWidth), " 2");

  ActivatePrintForm();
  EXPECT_EQ(platform->status, " Select Windows to print");
  // A window without signals cannot be printed from.
  WindowTable[3].numSignals = 0;
  LoadPrintForm();
  EXPECT_FALSE(PrintForm.printEnabled);
}

TEST_F(PrintingTest, MiniatureStacksTheWindowsAndCrossesOutWhatDoesNotFit) {
  MakeSlot(1, "a.dat");
  WindowTable[2] = WindowTable[1];
  WindowTable[3] = WindowTable[1];
  LoadPrintForm();
  // Three windows in 9 inches with 0.25 gaps.
  EXPECT_EQ(PrintForm.pageTag, 3);
  EXPECT_EQ(PrintForm.lblWhw, "h=2.83   w=5.00 in.");
  ASSERT_EQ(PrintForm.preview.windows.size(), 3u);
  EXPECT_NEAR(PrintForm.preview.windows[1].top, 1 + 8.5 / 3 + 0.25, 1e-6);
  EXPECT_DOUBLE_EQ(PrintForm.preview.windows[2].right, 6);
  EXPECT_FALSE(PrintForm.preview.crossed);
  EXPECT_EQ(platform->beeps, 0);

  struct Case {
    const char* name;
    const char* left;
    const char* width;
    const char* top;
    const char* height;
    bool crossed;
  };
  const Case cases[] = {
      {"left 1 + width 8 + margin 0.25 > 8.5", "1", "8", "1", "9", true},
      {"just fits across", "0.25", "8", "1", "9", false},
      {"too tall", "1", "5", "2", "9", true},
      {"windows under one inch", "1", "5", "1", "3", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PrintForm.tag = {c.height, c.width, c.top, c.left};
    int beeps = platform->beeps;
    DrawPagePreview();
    EXPECT_EQ(PrintForm.preview.crossed, c.crossed);
    EXPECT_EQ(platform->beeps - beeps, c.crossed ? 1 : 0);
  }
  // Nothing selected: no windows, no warning.
  PrintForm.selected.fill(false);
  int beeps = platform->beeps;
  DrawPagePreview();
  EXPECT_EQ(PrintForm.pageTag, 0);
  EXPECT_TRUE(PrintForm.preview.windows.empty());
  EXPECT_EQ(platform->beeps, beeps);
}

TEST_F(PrintingTest, SizeBoxesKeepTheirLowerLimits) {
  MakeSlot(1, "a.dat");
  LoadPrintForm();
  struct Case {
    PrintBox box;
    const char* typed;
    const char* shown;
    bool beep;
  };
  const Case cases[] = {
      {kBoxHeight, "0.5", "1", true},    {kBoxHeight, "1", "1", true},       {kBoxHeight, "1.5", "1.5", false},
      {kBoxWidth, "1.9", " 2", true},    {kBoxWidth, "2.5", "2.5", false},   {kBoxTop, "0.1", " .25", true},
      {kBoxTop, "0.3", "0.3", false},    {kBoxLeft, "", " .25", true},       {kBoxLineWidth, "0", "1", true},
      {kBoxLineWidth, "1", "1", false},  {kBoxHeight, "1e999", "1", true},  // a number beyond range is none
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " into box " + std::to_string(c.box));
    int beeps = platform->beeps;
    Type(c.box, c.typed);
    EXPECT_EQ(Text(c.box), c.shown);
    EXPECT_EQ(platform->beeps - beeps, c.beep ? 1 : 0);
    if (c.box != kBoxLineWidth) {
      EXPECT_EQ(Tag(c.box), c.shown);
    }
  }
  // Up and Down step by a tenth (line width by one) and pass the limits.
  Type(kBoxHeight, " 1.5");
  PrintBoxKey(kBoxHeight, true);
  EXPECT_EQ(Text(kBoxHeight), " 1.6");
  EXPECT_EQ(Tag(kBoxHeight), " 1.6");
  Type(kBoxHeight, "1.05");
  int beeps = platform->beeps;
  PrintBoxKey(kBoxHeight, false);
  EXPECT_EQ(Text(kBoxHeight), "1");
  EXPECT_EQ(platform->beeps - beeps, 1);
  Type(kBoxLineWidth, "3");
  PrintBoxKey(kBoxLineWidth, false);
  EXPECT_EQ(Text(kBoxLineWidth), " 2");
}

TEST_F(PrintingTest, FitPageUsesThePrintablePageAndUnloadKeepsTheBoxes) {
  MakeSlot(1, "a.dat");
  LoadPrintForm();
  FitPageClicked(true);
  EXPECT_FALSE(PrintForm.adjustEnabled);
  EXPECT_EQ(PrintForm.tag, (std::array<std::string, 4>{" 10.5", " 8", " .25", " .25"}));
  EXPECT_EQ(PrintForm.lblWhw, "h=10.50   w=8.00 in.");
  FitPageClicked(false);
  EXPECT_TRUE(PrintForm.adjustEnabled);
  EXPECT_EQ(PrintForm.tag, (std::array<std::string, 4>{" 9", " 5", " 1", " 1"}));

  // The boxes' texts, not the Fit Page values, go back to the settings.
  FitPageClicked(true);
  Type(kBoxLineWidth, "4");
  PrintForm.text[kBoxLineWidth] = "99999";  // beyond a pen's range: the width stays
  PrintForm.blackAndWhite = true;
  PrintForm.text[kBoxWidth] = "6.5";
  UnloadPrintForm();
  EXPECT_FALSE(PrintForm.loaded);
  EXPECT_FLOAT_EQ(PrintSettings.width, 6.5f);
  EXPECT_FLOAT_EQ(PrintSettings.height, 9);
  EXPECT_EQ(PrintSettings.fitPage, kTrue);
  EXPECT_EQ(PrintSettings.blackAndWhite, kTrue);
  EXPECT_EQ(PrintSettings.lineWidth, 2);
  // A dialog loaded with Fit Page on starts with the page's values.
  LoadPrintForm();
  EXPECT_FALSE(PrintForm.adjustEnabled);
  EXPECT_EQ(Tag(kBoxHeight), " 10.5");
}

TEST_F(PrintingTest, PrintSetupRewritesTheLabelsForTheNewPage) {
  MakeSlot(1, "a.dat");
  LoadPrintForm();
  PrintSetupCommand();
  EXPECT_EQ(printer.log, std::vector<std::string>{"setup"});
  EXPECT_EQ(PrintForm.lblWidth, "Width\n(11.0 max)");
  EXPECT_EQ(PrintForm.lblHeight, "Height\n (8.5 max)");
  EXPECT_EQ(PrintForm.lblPrinter, "FakePrinter\n(Landscape)");
  // 1 + 9 + 0.25 no longer fits the 8.5 inch height.
  EXPECT_TRUE(PrintForm.preview.crossed);
}

// ---- printing ---------------------------------------------------------

TEST_F(PrintingTest, PrintsTheSelectedWindowsOnOnePageAndKeepsTheScreenPicture) {
  MakeSlot(3, "/data/third.dat");
  MakeSlot(1, "/data/first.dat");
  WindowTable[1].symbols[1].color = 0x0000FF;
  CurrentWindow = 1;
  LoadWorkArray(1);
  DrawPlot();
  CurrentWindow = 3;
  LoadWorkArray(3);
  DrawPlot();
  const Recording* screen1 = WindowMetafiles[1].get();
  const std::string screenDump = screen1->Dump();
  PrintSettings.blackAndWhite = kTrue;
  PrintSettings.windowGap = 0.5f;
  AppOptions.splinePoints = 60;
  // As after a header's print request: the dialog is not loaded.
  PrintWindows();

  EXPECT_EQ(printer.log, (std::vector<std::string>{"start", "play 100 100 500 425", "play 100 575 500 425", "end"}));
  EXPECT_FLOAT_EQ(PrintSettings.plotHeight, 4.25f);
  EXPECT_DOUBLE_EQ(PrinterDevice.dpi, 100);
  EXPECT_EQ(PrinterDevice.scaleHeight, 1050);
  EXPECT_DOUBLE_EQ(PrinterDevice.pageHeightTwips, 11 * 1440);
  // Smoother curves while printing, a byte's worth at most.
  EXPECT_EQ(printer.splineAtPlay, 255);
  EXPECT_EQ(AppOptions.splinePoints, 60);
  EXPECT_EQ(OutputTarget, 0);
  // Printed black and white in the printer's pen width; the screen keeps its own picture.
  ASSERT_EQ(printer.played.size(), 2u);
  EXPECT_NE(printer.played[0], screenDump);
  std::istringstream pens(printer.played[0]);
  for (std::string line; std::getline(pens, line);)
    if (line.rfind("pen ", 0) == 0) {
      EXPECT_EQ(line.substr(line.size() - 7), "#000000") << line;
    }
  EXPECT_NE(printer.played[0].find("solid 2 #000000"), std::string::npos) << printer.played[0];
  EXPECT_EQ(WindowMetafiles[1].get(), screen1);
  EXPECT_EQ(WindowMetafiles[1]->Dump(), screenDump);
  EXPECT_EQ(CurrentWindow, 3);
  std::vector<std::string>& h = platform->statusHistory;
  auto seen = [&](const std::string& s) { return std::find(h.begin(), h.end(), s) != h.end(); };
  EXPECT_TRUE(seen(" Printing ... /data/first.dat"));
  EXPECT_TRUE(seen(" Printing ... /data/third.dat"));
  EXPECT_TRUE(seen(" Sending output to printer ... please wait"));
  EXPECT_EQ(platform->status, " Printing complete");
  // The dialog's state is unloaded into the settings.
  EXPECT_FALSE(PrintForm.loaded);
  EXPECT_FALSE(platform->busyPointer);
}

TEST_F(PrintingTest, AFailedPrintSaysWhyAndRestoresTheDrawingSettings) {
  struct Case {
    const char* name;
    std::function<void(FakePrinter&)> arrange;
    std::string text;
    bool aborted;
  };
  const Case cases[] = {
      {"printer cannot be opened",
       [](FakePrinter& p) {
         p.onStart = [] { throw Fault(FaultCode::DeviceIo, "The printer could not be opened"); };
       },
       "Print error: [The printer could not be opened] ", false},
      {"failure while playing",
       [](FakePrinter& p) { p.onPlay = [] { throw Fault(FaultCode::OutOfMemory); }; },
       "Print error: [Out of memory] ", true},
      // Two windows in one inch with two-inch gaps have no height: no printer font fits.
      {"windows without height",
       [](FakePrinter&) {
         PrintSettings.height = 1;
         PrintSettings.windowGap = 2;
       },
       "Printer font 'Arial  8' causes an error - select another font/size", false},
      {"nothing selected", [](FakePrinter&) { WindowTable[1].dataSetName = WindowTable[3].dataSetName = ""; },
       "Print error: [No window is selected] ", false},
      {"no printer", [](FakePrinter&) { InstallPrinterPort(nullptr); }, "Print error: [No printer is available] ",
       false},
  };
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!first) {
      TearDown();
      printer = FakePrinter{};
      SetUp();
    }
    first = false;
    MakeSlot(3, "/data/third.dat");
    MakeSlot(1, "/data/first.dat");
    AppOptions.splinePoints = 3;
    c.arrange(printer);
    platform->QueueAnswer(MsgAnswer::Ok);
    PrintWindows();
    ASSERT_EQ(platform->boxes.size(), 1u);
    EXPECT_EQ(platform->boxes[0].text, c.text);
    EXPECT_EQ(platform->boxes[0].icon, MsgIcon::Critical);
    EXPECT_EQ(platform->boxes[0].title, "Printer Error:");
    EXPECT_EQ(platform->status, "Error Printing");
    EXPECT_EQ(AppOptions.splinePoints, 3);
    EXPECT_EQ(OutputTarget, 0);
    EXPECT_EQ(CurrentWindow, 1);
    EXPECT_FALSE(platform->busyPointer);
    bool aborted = std::find(printer.log.begin(), printer.log.end(), "abort") != printer.log.end();
    EXPECT_EQ(aborted, c.aborted);
    EXPECT_EQ(std::find(printer.log.begin(), printer.log.end(), "end"), printer.log.end());
    // The dialog stays loaded for another try.
    EXPECT_TRUE(PrintForm.loaded);
  }
}

}  // namespace

// Several windows on one page: each printed window is much wider than high,
// so text widths must be converted by its aspect before they take their
// share of the 2000 logical units. Every window keeps a data area over most
// of its width, running left to right.
TEST_F(PrintingTest, ManyWindowsOnAPageKeepTheirDataAreaWide) {
  for (int n : {3, 6}) {
    SCOPED_TRACE(std::to_string(n) + " windows");
    for (int k = n; k >= 1; --k) MakeSlot(k, "/data/w" + std::to_string(k) + ".dat");
    printer.played.clear();
    PrintForm = PrintFormState{};
    PrintWindows();
    ASSERT_EQ(printer.played.size(), static_cast<size_t>(n));
    for (const std::string& dump : printer.played) {
      std::istringstream lines(dump);
      int l = 0, t = 0, r = 0, b = 0;
      for (std::string line; std::getline(lines, line);)
        if (line.rfind("rect ", 0) == 0) {
          std::istringstream(line.substr(5)) >> l >> t >> r >> b;
          break;
        }
      EXPECT_GT(r - l, 1400) << dump.substr(0, 400);
      EXPECT_GT(l, 0);
      EXPECT_LT(r, 2000);
    }
  }
}

// The font the printer uses instead of the chosen one is reported, unless
// the font configuration declares it metric-compatible.
TEST_F(PrintingTest, OnlyARealFontMismatchIsReported) {
  StatusFont.name = "Arial";
  struct Row {
    const char* resolved;
    const char* metricSubstitute;
    bool reported;
  } rows[] = {
      {"Arial", "", false},
      {"Liberation Sans", "Liberation Sans", false},
      {"DejaVu Sans", "Liberation Sans", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.resolved);
    MakeSlot(1, "/data/first.dat");
    platform->resolvedFont = row.resolved;
    platform->metricSubstitute = row.metricSubstitute;
    if (row.reported) platform->answers.push_back(MsgAnswer::Ok);
    PrintForm = PrintFormState{};
    PrintWindows();
    if (row.reported) {
      ASSERT_FALSE(platform->boxes.empty());
      EXPECT_EQ(platform->boxes.back().text, std::string(kPrinterFontText) +
                                                  "\nSelected=Arial <> GDI=DejaVu Sans\nSelect another font.");
    }
    EXPECT_EQ(platform->status, " Printing complete");
  }
}
