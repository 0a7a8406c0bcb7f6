#include <fstream>
#include <string>
#include <vector>

#include "workbench/file_operations.h"
#include "core/globals.h"
#include "workbench/load_pipeline.h"
#include "files/spice_reader.h"
#include "support/fixture.h"
#include "workbench/reset.h"
#include "files/load_slots.h"

namespace {

using Floats = std::vector<float>;
using Lines = std::vector<std::string>;

// A section title with its name at columns 10..29.
std::string Title(const std::string& kind, const char* temperature = "Temperature") {
  std::string t = "****     " + kind;
  t.resize(36, ' ');
  return t + temperature + " =   27.000 DEG C";
}

// A section as the listing lays it out: title, three lines, the headings,
// two lines, the rows and an empty line.
Lines Section(const std::string& kind, const std::string& headings, const Lines& rows) {
  Lines s = {Title(kind), std::string(40, '*'), "", "", headings, "", ""};
  s.insert(s.end(), rows.begin(), rows.end());
  s.push_back("");
  return s;
}

Lines operator+(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const Lines kTransient = Section("TRANSIENT ANALYSIS", "  TIME  V(1)  V(2)  NITER",
                                 {" 0.0  1.0  0.5  3  .", " 1.0  2.0  1.5  2  .", " 2.0  3.0  2.5  2  ."});

class SpiceTest : public VtTest {
 protected:
  std::string Write(const Lines& lines, const char* end = "\n", const std::string& name = "listing.lis") {
    std::string bytes;
    for (const auto& l : lines) bytes += l + end;
    std::string path = (TempDir() / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  void LoadPath(const std::string& path, int first = 1) {
    LoadRequest.fileType = "Spice";
    LoadRequest.path = path;
    AppState.firstLoadWindow = static_cast<uint8_t>(first);
    ReadSpiceListing();
  }
  void Load(const Lines& lines, int first = 1) { LoadPath(Write(lines), first); }
  Floats Column(int slot, int signal) {
    Floats v;
    for (int r = 1; r <= WindowTable[slot].numSamples; ++r) v.push_back(SlotSamples[slot].at(r, signal));
    return v;
  }
  std::string LastBox() const { return platform->boxes.empty() ? "" : platform->boxes.back().text; }
  // Expects the Spice error report with this text and the failed state.
  void ExpectFailure(const std::string& report) {
    EXPECT_EQ(LastBox(), report);
    if (!platform->boxes.empty()) {
      EXPECT_EQ(platform->boxes.back().icon, MsgIcon::Critical);
    }
    EXPECT_EQ(platform->status, " Error - Data File not correctly loaded.");
    EXPECT_EQ(AppState.busyCode, kBusyLoadFailed);
    EXPECT_EQ(LoadRequest.numSignals, 0);
    EXPECT_EQ(LoadRequest.numSamples, 0);
    EXPECT_FALSE(platform->busyPointer);
  }
};

}  // namespace

TEST_F(SpiceTest, TwoSectionsGiveTwoWindowsInConsecutiveSlots) {
  FileDialog.visible = true;
  LoadPath(DataPath("spice/two_sections.lis"), 4);
  EXPECT_TRUE(platform->boxes.empty());
  EXPECT_EQ(AppState.firstLoadWindow, 4);
  EXPECT_EQ(AppState.loadWindowCount, 2);
  EXPECT_EQ(AppState.busyCode, kBusyLoading);
  EXPECT_EQ(platform->status, " Spice File loaded");
  EXPECT_FALSE(FileDialog.visible);
  EXPECT_EQ(AppState.comment, "Spice:  Amplifier test");
  EXPECT_EQ(AppState.date, "Sun Dec 20 2026");
  EXPECT_EQ(AppState.time, "10:30:00");
  // The matrix is sized by the longest block between separator lines.
  EXPECT_EQ(WorkArray.samples, 12);
  EXPECT_EQ(WorkArray.signals, kSpiceColumns);

  const PlotWindow& tran = WindowTable[4];
  EXPECT_EQ(tran.dataSetName, "TRANSIENT ANALYSIS  ");
  EXPECT_EQ(tran.signalNames[0], "Time");
  EXPECT_EQ(tran.signalUnits[0], "Sec.");
  EXPECT_EQ(tran.numSignals, 2);
  EXPECT_EQ(tran.signalNames[1], "V(1)");
  EXPECT_EQ(tran.signalNames[2], "V(2)");
  EXPECT_EQ(tran.signalMap[1], 1);
  EXPECT_EQ(tran.signalMap[2], 2);
  EXPECT_EQ(tran.signalMap[3], 0);
  EXPECT_EQ(Column(4, 0), (Floats{0.0f, 1e-4f, 2e-4f}));
  EXPECT_EQ(Column(4, 2), (Floats{0.0f, 5e-2f, 1e-1f}));

  const PlotWindow& ac = WindowTable[5];
  EXPECT_EQ(ac.dataSetName, "AC ANALYSIS         ");
  EXPECT_EQ(ac.signalNames[0], "Frequency");
  EXPECT_EQ(ac.signalUnits[0], "Hz.");
  EXPECT_EQ(ac.numSignals, 2);
  EXPECT_EQ(ac.signalNames[1], "VDB(2)");
  EXPECT_EQ(ac.signalNames[2], "VP(2)");
  EXPECT_EQ(Column(5, 0), (Floats{10, 100, 1000, 10000}));
  EXPECT_EQ(Column(5, 1), (Floats{-1e-3f, -0.25f, -3, -20}));
  EXPECT_EQ(Column(5, 2), (Floats{-3.5f, -30, -45, -84}));
  EXPECT_EQ(LoadRequest.numSignals, 2);

  bool setStatusSeen = false;
  for (const auto& s : platform->statusHistory) setStatusSeen |= s == " Loading Spice File ... Set # 2 with  2 signals";
  EXPECT_TRUE(setStatusSeen);
}

TEST_F(SpiceTest, LineEndsAndHeadings) {
  const struct {
    const char* end;
    const char* kind;
    const char* headings;
    const char* row;
    const char* xName;
    int signals;
    const char* lastName;
  } cases[] = {
      {"\r\n", "TRANSIENT ANALYSIS", "TIME V(1) V(2) NITER", "1 2 2 0 .", "Time", 2, "V(2)"},
      {"\r", "DC TRANFER CURVES", "VIN\tV(3)\tNITER", "1\t2\t0\t.", "Time", 1, "V(3)"},
      {"\n", "AC ANALYSIS", "FREQUENCY (HZ) VM(2) VP(2) NITER", "1 2 2 0 .", "Frequency", 2, "VP(2)"},
      // "FREQUENCY" must be the whole first token to mean an AC section.
      {"\n", "AC ANALYSIS", "FREQUENCY(HZ) V(1) V(2)", "1 2 0 .", "Time", 1, "V(1)"},
      {"\n", "AC ANALYSIS", "Frequency V(1) V(2)", "1 2 0 .", "Time", 1, "V(1)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.headings);
    ResetGlobals();
    LoadPath(Write(Section(c.kind, c.headings, {c.row, c.row}), c.end));
    EXPECT_EQ(AppState.loadWindowCount, 1);
    const PlotWindow& w = WindowTable[1];
    EXPECT_EQ(w.signalNames[0], c.xName);
    EXPECT_EQ(w.numSignals, c.signals);
    EXPECT_EQ(w.signalNames[static_cast<size_t>(c.signals)], c.lastName);
    EXPECT_EQ(w.signalMap[static_cast<size_t>(c.signals) + 1], 0);
    EXPECT_EQ(Column(1, c.signals), (Floats{2, 2}));
  }
  EXPECT_TRUE(platform->boxes.empty());
}

TEST_F(SpiceTest, RowForms) {
  // Rows without a comma give X and the signals from their first tokens;
  // with a comma, X is the number up to it and the signals come from the
  // second token on of the rest, two characters after the comma.
  Load(Section("TRANSIENT ANALYSIS", "TIME V(1) V(2) NITER",
               {" 1.5E-03  2.5  -3.25  3  .", " 2E-3, 9 4.0 5.0 1 .", "3e-3,x7.0 8.0 9.0 1 .", "4E-03, 0;1;2;3;4",
                // A line of blanks ends the rows as an empty line does.
                " \t ", "5E-03 1 1 1 ."}));
  EXPECT_TRUE(platform->boxes.empty());
  EXPECT_EQ(Column(1, 0), (Floats{1.5e-3f, 2e-3f, 3e-3f, 4e-3f}));
  EXPECT_EQ(Column(1, 1), (Floats{2.5f, 4.0f, 8.0f, 1}));
  EXPECT_EQ(Column(1, 2), (Floats{-3.25f, 5.0f, 9.0f, 2}));
  // The column after the last token of a comma row reads 0.
  EXPECT_EQ(WorkArray.at(2, 5), 0.0f);
  EXPECT_EQ(WorkArray.at(2, 4), 0.0f);  // "." reads 0
  EXPECT_EQ(WorkArray.at(4, 4), 4.0f);
}

TEST_F(SpiceTest, MissingColumnAsksAndPresumesZero) {
  // The first section leaves numbers in every column; a short row of the
  // second gets zeros there, not the first section's values.
  Lines lines = Section("TRANSIENT ANALYSIS", "TIME A B C D NITER",
                        {"1 11 12 13 14 0 .", "2 21 22 23 24 0 .", "3 31 32 33 34 0 ."}) +
                Section("DC TRANFER CURVES", "VIN A B C D NITER", {"5 51 52 53 54 0 .", "6 61", "7 71 72 73 74 0 ."});
  platform->QueueAnswer(MsgAnswer::Ok);
  Load(lines);
  ASSERT_EQ(platform->boxes.size(), 1u);
  EXPECT_EQ(platform->boxes[0].text, "Data error -Missing Column- found in row  2 Presume 0 ?");
  EXPECT_EQ(platform->boxes[0].icon, MsgIcon::Information);
  EXPECT_EQ(platform->boxes[0].buttons, MsgButtons::OkCancel);
  EXPECT_EQ(AppState.loadWindowCount, 2);
  // A row of two tokens gives no column: its last two are never values.
  EXPECT_EQ(Column(2, 0), (Floats{5, 0, 7}));
  EXPECT_EQ(Column(2, 1), (Floats{51, 0, 71}));
  EXPECT_EQ(Column(2, 4), (Floats{54, 0, 74}));
  EXPECT_EQ(Column(1, 4), (Floats{14, 24, 34}));
}

TEST_F(SpiceTest, CancelStopsTheReadAndKeepsEarlierSections) {
  Lines lines = kTransient + Section("AC ANALYSIS", "FREQUENCY HZ VM(1) NITER", {"10 1 0 .", "20 2"});
  // The slot of the failing section held a window before: nothing of it,
  // nor half a section, is left there.
  WindowTable[2].dataSetName = "old";
  SlotSamples[2].Redim(5, 1);
  CurrentWindow = 7;
  platform->QueueAnswer(MsgAnswer::Cancel);
  platform->QueueAnswer(MsgAnswer::Ok);  // the report
  Load(lines);
  ExpectFailure("File Load Error: [User abort] Reading line: [ 20] ='20 2'");
  EXPECT_EQ(AppState.loadWindowCount, 1);
  EXPECT_EQ(AppState.firstLoadWindow, 1);
  EXPECT_EQ(WindowTable[1].numSamples, 3);
  EXPECT_EQ(Column(1, 1), (Floats{1, 2, 3}));
  EXPECT_FALSE(SlotInUse(2));
  EXPECT_EQ(SlotSamples[2].samples, 0);
  EXPECT_EQ(CurrentWindow, 1);
}

TEST_F(SpiceTest, ListingsWithoutData) {
  const std::string report = "File Load Error: [Load stopped] Spice file pattern not found. No data available.";
  const struct {
    const char* what;
    Lines lines;
    int windows;
  } cases[] = {
      {"empty", {}, 0},
      {"title in capitals", {Title("TRANSIENT ANALYSIS", "TEMPERATURE"), "", "", "", "TIME V(1) X", "", "", "1 2 3 4"}, 0},
      {"other analysis", {Title("NOISE ANALYSIS"), "", "", "", "TIME V(1) X", "", "", "1 2 3 4"}, 0},
      // The last section has no signal: its window is not kept.
      {"last without signals", kTransient + Section("TRANSIENT ANALYSIS", "TIME NITER", {"1 2 3"}), 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ResetGlobals();
    platform->answerAllQuietly = true;  // the signal-less rows ask
    Load(c.lines);
    platform->answerAllQuietly = false;
    ExpectFailure(report);
    EXPECT_EQ(AppState.loadWindowCount, c.windows);
    EXPECT_FALSE(SlotInUse(c.windows + 1));
  }
}

TEST_F(SpiceTest, BadInputIsReported) {
  const std::string folder = TempDir().string();
  const struct {
    const char* what;
    std::string path;
    std::string report;
  } cases[] = {
      {"no file", folder + "/missing.lis", "File Load Error: [File not found] Opening Spice File"},
      {"a folder", folder, "File Load Error: [Path/File access error] Opening Spice File"},
      // A lone line end at the very end is no line: the file ends after line 3.
      {"headings past the end", Write({"", Title("AC ANALYSIS"), "", ""}, "\n", "short.lis"),
       "File Load Error: [Input past end of file] Reading line: [ 3] =''"},
      {"value beyond a single", Write(Section("TRANSIENT ANALYSIS", "TIME V(1) X", {"1 2 3 4", "2 3e39 0 0"})),
       "File Load Error: [Overflow] Reading line: [ 9] ='2 3e39 0 0'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ResetGlobals();
    platform->boxes.clear();
    platform->QueueAnswer(MsgAnswer::Ok);
    LoadPath(c.path);
    ExpectFailure(c.report);
    EXPECT_EQ(platform->boxes.size(), 1u);
    EXPECT_EQ(AppState.loadWindowCount, 0);
    EXPECT_FALSE(SlotInUse(1));
  }
}

TEST_F(SpiceTest, LimitsOfTheMatrixAndTheSlots) {
  // A separator line among the rows: more rows than the longest block.
  Lines rows;
  for (int i = 1; i <= 30; ++i) rows.push_back(std::to_string(i) + " " + std::to_string(10 * i) + " 0 0");
  rows.insert(rows.begin() + 3, std::string(29, '*'));
  platform->QueueAnswer(MsgAnswer::Ok);
  Load(Section("TRANSIENT ANALYSIS", "TIME V(1) X", rows));
  EXPECT_EQ(WindowTable[1].numSamples, 31);
  EXPECT_EQ(SlotSamples[1].at(31, 1), 300.0f);
  EXPECT_EQ(SlotSamples[1].at(4, 1), 0.0f);

  // Eight signals: six fit a window.
  ResetGlobals();
  platform->boxes.clear();
  platform->QueueAnswer(MsgAnswer::Ok);
  Load(Section("TRANSIENT ANALYSIS", "TIME A B C D E F G H X", {"1 2 3 4 5 6 7 8 9 0 0", "2 3 4 5 6 7 8 9 10 0 0"}));
  ASSERT_EQ(platform->boxes.size(), 1u);
  EXPECT_EQ(platform->boxes[0].text, "Error: Each Window is limited to  6 signals per window.");
  EXPECT_EQ(WindowTable[1].numSignals, 6);
  EXPECT_EQ(WindowTable[1].signalNames[6], "F");
  EXPECT_EQ(Column(1, 6), (Floats{7, 8}));

  // Sections beyond slot 12 are said once and not loaded; the rest stays.
  ResetGlobals();
  platform->boxes.clear();
  platform->QueueAnswer(MsgAnswer::Ok);
  LoadRequest.fileType = "Spice";
  LoadRequest.path = Write(kTransient + kTransient + kTransient + kTransient);
  AppState.firstLoadWindow = 11;
  RunLoadPipeline("loadfile");
  ASSERT_EQ(platform->boxes.size(), 1u);
  EXPECT_EQ(LastBox(), kTooManyWindowsText);
  EXPECT_EQ(platform->plotWindows.size(), 2u);
  EXPECT_EQ(AppState.firstLoadWindow, 13);
  EXPECT_EQ(Column(12, 1), (Floats{1, 2, 3}));
}

TEST_F(SpiceTest, EscapeStopsTheRead) {
  Lines rows;
  for (int i = 0; i < 50; ++i) rows.push_back(std::to_string(i) + " 1 0 0");
  platform->tickStep = 100;
  platform->onDoEvents = [] { AppState.busyCode = kBusyAbort; };
  platform->QueueAnswer(MsgAnswer::Ok);
  Load(Section("TRANSIENT ANALYSIS", "TIME V(1) X", rows));
  ExpectFailure("File Load Error: [User abort during load] Reading line: [ 10] ='2 1 0 0'");
  EXPECT_EQ(AppState.loadWindowCount, 0);
  EXPECT_FALSE(SlotInUse(1));
}

TEST_F(SpiceTest, ThroughThePipeline) {
  LoadRequest.fileType = "Spice";
  LoadRequest.path = DataPath("spice/two_sections.lis");
  AppState.firstLoadWindow = 1;
  RunLoadPipeline("loadfile");
  EXPECT_TRUE(platform->boxes.empty());
  EXPECT_EQ(platform->plotWindows[1].caption, " 1: TRANSIENT ANALYSIS  ");
  EXPECT_EQ(platform->plotWindows[2].caption, " 2: AC ANALYSIS         ");
  EXPECT_EQ(AppState.firstLoadWindow, 3);
}
