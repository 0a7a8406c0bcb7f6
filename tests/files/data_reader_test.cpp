#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "workbench/file_operations.h"
#include "core/globals.h"
#include "workbench/load_pipeline.h"
#include "core/status.h"
#include "files/data_reader.h"
#include "files/header_language.h"
#include "files/value_split.h"
#include "support/fixture.h"
#include "workbench/reset.h"
#include "files/load_slots.h"

namespace {

class ReaderTest : public VtTest {
 protected:
  std::string Write(const std::string& name, const std::string& bytes) {
    std::string path = (TempDir() / name).string();
    // Binary mode keeps each CR and LF as given. The stream is a temporary, so the file is flushed
    // and closed before the path is returned and read.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  // Reads bytes as a file of the given type into slots from `first` on.
  void Load(const std::string& bytes, int first = 1, const char* type = "Vantorel") {
    // Each call overwrites the same load.dat. A test that needs two files at once gives the other
    // its own name through Write.
    LoadFile(Write("load.dat", bytes), first, type);
  }
  void LoadFile(const std::string& path, int first = 1, const char* type = "Vantorel") {
    LoadRequest.fileType = type;
    LoadRequest.path = path;
    // Set again for each load, because ReadDataFile takes its starting slot from here and not from
    // an argument.
    AppState.firstLoadWindow = static_cast<uint8_t>(first);
    ReadDataFile();
  }
  // Rows count from 1 and column 0 is X. The length comes from the slot's numSamples, so declared
  // rows that the file did not supply are included.
  std::vector<float> Column(int slot, int signal) {
    std::vector<float> v;
    for (int r = 1; r <= WindowTable[slot].numSamples; ++r) v.push_back(SlotSamples[slot].at(r, signal));
    return v;
  }
  // Expects one message box now, answered OK.
  void ExpectBox() { platform->QueueAnswer(MsgAnswer::Ok); }
  // Gives an empty text when no box was shown, so a missing box fails the comparison instead of
  // reading from an empty list.
  std::string LastBox() const { return platform->boxes.empty() ? "" : platform->boxes.back().text; }
  // Looks through the whole history, since later texts replace the one wanted. The match is exact,
  // leading blank included.
  bool StatusSeen(const std::string& text) const {
    for (const auto& s : platform->statusHistory)
      if (s == text) return true;
    return false;
  }
  static std::string Lines(const std::vector<std::string>& lines, const char* end) {
    std::string s;
    for (const auto& l : lines) s += l + end;
    return s;
  }
  // Packs floats as 4-byte singles, lowest byte first whatever the host's order: 1.0f is
  // 0x3F800000 and becomes 00 00 80 3F.
  static std::string Singles(const std::vector<float>& values) {
    std::string s;
    for (float f : values) {
      uint32_t bits;
      std::memcpy(&bits, &f, 4);
      for (int i = 0; i < 4; ++i) s += static_cast<char>((bits >> (8 * i)) & 0xFF);
    }
    return s;
  }
};

using Floats = std::vector<float>;

}  // namespace

TEST_F(ReaderTest, LineEndsCrLfLfAndCrReadAlike) {
  const std::vector<std::string> lines = {"Comment=Line ends", "DataSet=Run 1,", "Signals=A, B,",
                                          "Data", "0, 1.5, 7", "1, 2.5, 8", "2, 3.5, 9"};
  // The same seven lines must give the same slot with each line end, the lone CR included.
  for (const char* end : {"\r\n", "\n", "\r"}) {
    ResetGlobals();
    Load(Lines(lines, end));
    EXPECT_EQ(AppState.loadWindowCount, 1);
    EXPECT_EQ(AppState.firstLoadWindow, 1);
    EXPECT_EQ(AppState.busyCode, kBusyLoading);
    const PlotWindow& w = WindowTable[1];
    EXPECT_EQ(w.dataSetName, "Run 1");
    EXPECT_EQ(w.numSamples, 3);
    // Three columns give two signals, as the first is X. The comma after B in the Signals line
    // adds no third name.
    EXPECT_EQ(w.numSignals, 2);
    EXPECT_EQ(w.signalNames[2], "B");
    EXPECT_EQ(Column(1, 0), (Floats{0, 1, 2}));
    EXPECT_EQ(Column(1, 1), (Floats{1.5f, 2.5f, 3.5f}));
    EXPECT_EQ(Column(1, 2), (Floats{7, 8, 9}));
    EXPECT_EQ(LoadRequest.scanState, 3);
  }
}

TEST_F(ReaderTest, RowLayouts) {
  // Rows only, blank-separated.
  Load("0.0 1.0 7.5\n1.0 2.0 8.5\n2.0 3.0 9.5\n");
  // 5 for rows without any header line; the file with a header and marker above gives 3, and the
  // labelled rows below give 4.
  EXPECT_EQ(LoadRequest.scanState, 5);
  EXPECT_EQ(WindowTable[1].numSignals, 2);
  EXPECT_EQ(Column(1, 2), (Floats{7.5f, 8.5f, 9.5f}));

  // A label field before X: skipped, also in rows without any digit 0.
  ResetGlobals();
  Load("Data\nMon, 0, 1.5\nTue, 1, 2.5\nWed, 2, 3.5\nThu, 3, 4.5\n");
  EXPECT_EQ(LoadRequest.scanState, 4);
  EXPECT_EQ(WindowTable[1].numSignals, 1);
  EXPECT_EQ(Column(1, 0), (Floats{0, 1, 2, 3}));
  EXPECT_EQ(Column(1, 1), (Floats{1.5f, 2.5f, 3.5f, 4.5f}));

  // Generated X.
  ResetGlobals();
  Load("interval=0.01, 5\n1, 2\n3, 4\n5, 6\n");
  // With an interval line X is made up, so both columns of the file are signals; without it the
  // first would have been X.
  EXPECT_EQ(WindowTable[1].numSignals, 2);
  // The start is 5 and the step 0.01. The expected values add the step once per row, as the
  // comparison is exact and 5 + 2 * 0.01f could round differently.
  EXPECT_EQ(Column(1, 0), (Floats{5.0f, 5.0f + 0.01f, 5.0f + 0.01f + 0.01f}));
  EXPECT_EQ(Column(1, 2), (Floats{2, 4, 6}));

  // Semicolons, tabs and a trailing comma.
  ResetGlobals();
  Load("Data\n0;1\n1;2\n");
  EXPECT_EQ(Column(1, 1), (Floats{1, 2}));
  ResetGlobals();
  Load("Data\n0\t1\t2\n1\t2\t3\n");
  EXPECT_EQ(Column(1, 2), (Floats{2, 3}));
}

TEST_F(ReaderTest, HeaderEnds) {
  // Quoted names keep blanks and commas inside their quotes; the last row
  // may lack its line end.
  const char* namesLines[] = {"\"Time\",\"Load (A)\",\"Temp, inner\"", "\"Time\" \"Load (A)\" \"Temp, inner\"",
                              "\"Time\" ; \"Load (A)\";\"Temp, inner\" "};
  for (const char* names : namesLines) {
    ResetGlobals();
    // No data marker here: the first numeric line ends the header, and the quoted line before it
    // names X and the signals.
    Load(std::string(names) + "\n0,1,2\n1,2,3");
    SCOPED_TRACE(names);
    EXPECT_EQ(WindowTable[1].signalNames[0], "Time");
    EXPECT_EQ(WindowTable[1].signalNames[1], "Load (A)");
    EXPECT_EQ(WindowTable[1].signalNames[2], "Temp, inner");
    EXPECT_EQ(WindowTable[1].numSamples, 2);
  }
  // Names beyond X and 6 signals have no signal to go to.
  ResetGlobals();
  ExpectBox();  // the 6-signal limit
  // Nine names for X and eight signals: f is the sixth signal and the last one kept, g and h are
  // dropped.
  Load("\"x\",\"a\",\"b\",\"c\",\"d\",\"e\",\"f\",\"g\",\"h\"\n0,1,2,3,4,5,6,7,8\n1,1,2,3,4,5,6,7,8\n");
  EXPECT_EQ(WindowTable[1].signalNames[6], "f");
  EXPECT_EQ(WindowTable[1].numSignals, 6);
  // A names line holding a 0 is still a names line.
  ResetGlobals();
  Load("\"Ch0\",\"Ch10\"\n0,1\n1,2\n");
  EXPECT_EQ(WindowTable[1].signalNames[1], "Ch10");
  EXPECT_EQ(WindowTable[1].numSamples, 2);

  // Remarks never start data, whatever digits they hold; a data marker
  // ends the header as well.
  ResetGlobals();
  // The remarks hold 2020, 3 and 5, yet the rows begin only after the marker, which is accepted in
  // capitals.
  Load("// Calibration 2020, run 3\n/ 5 volts\nDATA\n0 1\n1 2\n");
  EXPECT_EQ(WindowTable[1].numSamples, 2);
  // "comment=10" is no numeric line; "0" and "-3" are.
  ResetGlobals();
  // Without a marker the choice falls on each line in turn: the comment line is run as a header
  // entry although it ends in digits, and -3 1 becomes the first row.
  Load("comment=10\n-3 1\n0 2\n");
  EXPECT_EQ(AppState.comment, "10");
  EXPECT_EQ(Column(1, 0), (Floats{-3, 0}));
}

TEST_F(ReaderTest, TwoDataSetsFillConsecutiveSlots) {
  const std::string file =
      "DataSet=First,\nmap=1;2\nData\n0, 1, 2\n1, 3, 4\n\nDataSet=Second,\nData\n0, 5\n1, 6\n";
  // The map sends column 1 to the first window and column 2 to the next, so the first data set
  // fills slots 3 and 4. The second has no map of its own, takes one window and lands in slot 5.
  Load(file, 3);
  EXPECT_EQ(AppState.firstLoadWindow, 3);
  // Counts windows, not data sets: two sets give three here.
  EXPECT_EQ(AppState.loadWindowCount, 3);
  EXPECT_EQ(WindowTable[3].dataSetName, "First");
  EXPECT_EQ(Column(3, 1), (Floats{1, 3}));
  EXPECT_EQ(Column(4, 1), (Floats{2, 4}));
  EXPECT_EQ(WindowTable[5].dataSetName, "Second");
  EXPECT_EQ(Column(5, 1), (Floats{5, 6}));

  // Without a map: one window each.
  ResetGlobals();
  Load("DataSet=A,\nData\n0,1\n1,2\n\nDataSet=B,\nData\n0,3\n1,4\n", 3);
  EXPECT_EQ(AppState.loadWindowCount, 2);
  EXPECT_EQ(WindowTable[4].dataSetName, "B");
}

TEST_F(ReaderTest, MapEntriesWithoutColumnsTakeThemAll) {
  // An empty map entry takes all the columns, so window 1 gets both signals. The entry 2 takes
  // column 2 alone, which becomes signal 1 of its own window.
  Load("map=;2\nData\n0,1,2\n1,3,4\n");
  EXPECT_EQ(AppState.loadWindowCount, 2);
  EXPECT_EQ(WindowTable[1].numSignals, 2);
  EXPECT_EQ(Column(1, 2), (Floats{2, 4}));
  EXPECT_EQ(WindowTable[2].numSignals, 1);
  EXPECT_EQ(Column(2, 1), (Floats{2, 4}));
  ResetGlobals();
  Load("map=\nData\n0,1,2\n1,3,4\n");
  EXPECT_EQ(AppState.loadWindowCount, 1);
  EXPECT_EQ(WindowTable[1].numSignals, 2);
}

TEST_F(ReaderTest, DataSetsBeyondSlot12AreNotLoaded) {
  LoadRequest.fileType = "Vantorel";
  LoadRequest.path = Write("three.dat", "Data\n0,1\n1,2\n\nData\n0,3\n1,4\n\nData\n0,5\n1,6\n");
  // Slots 11 and 12 take the first two data sets; the third would need slot 13.
  AppState.firstLoadWindow = 11;
  ExpectBox();
  // The whole pipeline runs here, not just the read: it also makes the plot windows and ends idle,
  // where ReadDataFile alone leaves kBusyLoading.
  RunLoadPipeline("loadfile");
  EXPECT_EQ(LastBox(), kTooManyWindowsText);
  EXPECT_EQ(platform->plotWindows.size(), 2u);
  EXPECT_EQ(SlotSamples[12].at(2, 1), 4.0f);
  EXPECT_EQ(AppState.busyCode, kBusyIdle);
}

TEST_F(ReaderTest, ASlotNeverInheritsFromTheWindowThatHadItBefore) {
  // Slot 0 supplies the defaults for a newly loaded window: its plot type 2 must show up in slot
  // 2, while the old values planted there must not.
  WindowTable[0].plotType = 2;
  PlotWindow& old = WindowTable[2];
  old.dataSetName = "old window";
  old.signalNames[1] = "Old name";
  old.signalUnits[1] = "mV";
  old.xMin = -5;
  old.symbols[1].pointType = 4;
  // The unit V belongs to data set A. B has no unit line, so its unit must be empty, neither V nor
  // the old mV.
  Load("DataSet=A,\nunit=V\nData\n0,1\n1,2\n\nDataSet=B,\nData\n0,3\n1,4\n");
  const PlotWindow& w = WindowTable[2];
  EXPECT_EQ(w.dataSetName, "B");
  EXPECT_EQ(w.signalNames[1], "Signal_1");
  EXPECT_EQ(w.signalUnits[1], "");
  EXPECT_EQ(w.xMin, kUnsetRange);
  EXPECT_EQ(w.symbols[1].pointType, 0);
  EXPECT_EQ(w.plotType, 2);
}

TEST_F(ReaderTest, UnusedEntriesOfAMultiWindowLineLeaveNoSlotInUse) {
  // The line names signals for three windows, but the data fill only one. Slots 2 and 3 must not
  // count as used just because a name was meant for them.
  Load("signal=a;b;c\nData\n0,1\n1,2\n");
  EXPECT_EQ(AppState.loadWindowCount, 1);
  EXPECT_TRUE(SlotInUse(1));
  EXPECT_FALSE(SlotInUse(2));
  EXPECT_FALSE(SlotInUse(3));
}

TEST_F(ReaderTest, BinaryBlocks) {
  // The interval line generates X, so the block holds signals only: 4 rows of 2 singles, 32 bytes.
  const std::string header = "file_type=binary\r\nnum_sig=2\r\nnum_samp=4\r\ninterval=1, 0\r\nData\r\n";
  Floats values = {1, 10, 2, 20, 3, 30, 4, 40};
  Load(header + Singles(values) + "\r\n");
  EXPECT_EQ(AppState.loadWindowCount, 1);
  EXPECT_EQ(WindowTable[1].numSignals, 2);
  EXPECT_EQ(Column(1, 0), (Floats{0, 1, 2, 3}));
  EXPECT_EQ(Column(1, 1), (Floats{1, 2, 3, 4}));
  EXPECT_EQ(Column(1, 2), (Floats{10, 20, 30, 40}));

  // X in the block, LF line ends, a second data set after it. The block
  // starts right after the LF, even when its first byte is a CR.
  ResetGlobals();
  // Written lowest byte first, this single starts with 0D, a CR. Taking that byte as part of the
  // line end would shift the values after it.
  uint32_t crBits = 0x3F80000D;
  float crFirst;
  std::memcpy(&crFirst, &crBits, 4);
  // Without an interval line each row begins with X, so one signal over two rows makes 4 singles.
  // The text of the next data set follows the block directly.
  Load("File_Type=Float\nNum_Signals= 1\nNum_Samples= 2\nData\n" + Singles({crFirst, 7, 1.5f, 8}) +
       "\r\nDataSet=Next,\nData\n0,1\n1,2\n");
  EXPECT_EQ(AppState.loadWindowCount, 2);
  EXPECT_EQ(Column(1, 0), (Floats{crFirst, 1.5f}));
  EXPECT_EQ(Column(1, 1), (Floats{7, 8}));
  EXPECT_EQ(WindowTable[2].dataSetName, "Next");

  // Eight declared signals: the first six are kept, in step with the rows.
  ResetGlobals();
  ExpectBox();
  Floats wide;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c <= 8; ++c) wide.push_back(static_cast<float>(r * 100 + c));
  // Each value tells its place: 106 is row 1, column 6, counted from 0. A row takes 9 singles in
  // the file though 7 are kept; a step of 7 would start the second row at 7 instead of 100.
  Load("file_type=binary\nnum_sig=8\nnum_samp=3\nData\n" + Singles(wide));
  EXPECT_EQ(LastBox(), "Error: Each Window is limited to  6 signals per window.");
  EXPECT_EQ(WindowTable[1].numSignals, 6);
  EXPECT_EQ(Column(1, 6), (Floats{6, 106, 206}));
  EXPECT_EQ(Column(1, 0), (Floats{0, 100, 200}));

  // A short block says so; the missing rows stay 0.
  ResetGlobals();
  ExpectBox();
  // Three rows of X and one signal need 6 singles and only 4 are there. The declared count stands,
  // so the third row exists and reads 0.
  Load("file_type=binary\nnum_sig=1\nnum_samp=3\nData\n" + Singles({0, 5, 1, 6}));
  EXPECT_EQ(LastBox(), "Scanned row count did not match specified number of signals");
  EXPECT_EQ(Column(1, 1), (Floats{5, 6, 0}));
}

// The block read in one go keeps what the single-by-single read kept: the
// singles of a row that the block ends inside, in their columns, with or
// without X in the block, and a stray byte or two after them ignored.
TEST_F(ReaderTest, ABlockThatEndsInsideARowKeepsWhatItHolds) {
  struct Case {
    const char* header;
    Floats singles;
    std::string tail;
    std::vector<Floats> columns;  // 0..2, three rows each
  } cases[] = {
      {"num_sig=2\nnum_samp=3\n", {1, 10, 100, 2, 20}, "\x01\x02", {{1, 2, 0}, {10, 20, 0}, {100, 0, 0}}},
      {"num_sig=2\nnum_samp=3\n", {1, 10, 100, 2}, "", {{1, 2, 0}, {10, 0, 0}, {100, 0, 0}}},
      {"num_sig=2\nnum_samp=3\ninterval=0.5, 4\n", {10, 100, 20}, "\x7F", {{4, 4.5f, 0}, {10, 20, 0}, {100, 0, 0}}},
  };
  // In the last case X is generated: the second row holds one single and still gets its X of 4.5,
  // while the third holds none and keeps 0.
  for (const auto& c : cases) {
    ResetGlobals();
    ExpectBox();
    Load(std::string("file_type=binary\n") + c.header + "Data\n" + Singles(c.singles) + c.tail);
    EXPECT_EQ(LastBox(), "Scanned row count did not match specified number of signals") << c.header;
    for (int k = 0; k <= 2; ++k) EXPECT_EQ(Column(1, k), c.columns[static_cast<size_t>(k)]) << c.header << " column " << k;
  }
}

TEST_F(ReaderTest, MessagesThatLetTheLoadGoOn) {
  // More than 6 signals: reported once, the first 6 kept, no question per row.
  ExpectBox();
  // X and seven signals in each row. The limit is reported once for the load, not once per row,
  // and the seventh signal is dropped throughout.
  Load("Data\n0,1,2,3,4,5,6,7\n1,2,3,4,5,6,7,8\n2,3,4,5,6,7,8,9\n");
  EXPECT_EQ(LastBox(), "Error: Each Window is limited to  6 signals per window.");
  EXPECT_EQ(platform->boxes.size(), 1u);
  EXPECT_EQ(WindowTable[1].numSignals, 6);
  EXPECT_EQ(Column(1, 6), (Floats{6, 7, 8}));

  // Declared 100 rows, 80 given.
  ResetGlobals();
  ExpectBox();
  // The declared count fixes the number of rows before they are read, so the 20 that never come
  // stay in the slot as zeros.
  std::string rows = "num_samp=100\nData\n";
  for (int r = 0; r < 80; ++r) rows += std::to_string(r) + ", 1\n";
  Load(rows);
  EXPECT_EQ(LastBox(), "Scanned row count did not match specified number of signals");
  EXPECT_EQ(platform->boxes.back().icon, MsgIcon::Information);
  EXPECT_EQ(WindowTable[1].numSamples, 100);
  EXPECT_EQ(SlotSamples[1].at(80, 1), 1.0f);
  EXPECT_EQ(SlotSamples[1].at(81, 1), 0.0f);
  EXPECT_EQ(SlotSamples[1].at(100, 1), 0.0f);

  // A missing column, answered OK: the field counts as 0.
  ResetGlobals();
  ExpectBox();
  // The second row has two fields where the first had three. The box asks about that row, and OK
  // lets the load go on.
  Load("Data\n0, 1, 2\n1, 3\n2, 4, 5\n");
  EXPECT_EQ(LastBox(), "Data error -Missing Column- found in row  2 Presume 0 ?");
  EXPECT_EQ(platform->boxes.back().buttons, MsgButtons::OkCancel);
  EXPECT_EQ(Column(1, 2), (Floats{2, 0, 5}));
  EXPECT_EQ(AppState.busyCode, kBusyLoading);
}

TEST_F(ReaderTest, LoadErrorReports) {
  std::string big = "Data\n";
  for (int i = 0; i < 10; ++i) big += "1, 2\n";
  // An empty box text marks the case that reports nothing. boxesBefore counts the boxes to be
  // answered before the error itself; only the map wider than its cells has one.
  const struct { const char* name; std::string bytes; const char* box; int boxesBefore; } cases[] = {
      {"one row", "Data\n0, 1\n", "Error: [Load stopped] Need at least 2 samples to construct plot.", 0},
      {"a single numeric line", "1 2\n", "Error: [Load stopped] Need at least 2 samples to construct plot.", 0},
      {"high byte", "comment=caf\xE9\nData\n0 1\n1 2\n",
       "Error: [Load stopped] Illegal characters found in data header. (ASCII>127)", 0},
      {"remarks only", "// nothing\n\n// here\n",
       "Error: [Load stopped] No data found during data header scan? Check data format.", 0},
      {"empty file", "", "Error: [Load stopped] No data found during data header scan? Check data format.", 0},
      {"no signals", "Data\n5\n6\n", "Error: [Load stopped] No signals found? Check file format.", 0},
      {"marker at the end", "Data\n", "", 0},
      {"count too large", "num_samp=40000\nData\n0 1\n1 2\n", "Error: [Overflow] Reading NUM_SAMP line", 0},
      {"signals too many", "num_sig=300\n", "Error: [Overflow] Reading NUM_SIG line", 0},
      {"map beyond the data", "map=1, 5\nData\n0,1,2\n1,2,3\n",
       "Error: [Subscript out of range] Creating data array #1  (2x2)", 0},
      {"map wider than its cells", "map=1,2,3,4,5,6,7\nData\n0,1\n1,2\n",
       "Error: [Subscript out of range] Reading MAP_WIN line", 1},
      {"map past slot 12", "map=1;1;1\nData\n0,1\n1,2\n", "Error: [Subscript out of range] Reading MAP_WIN line", 0},
      {"value too large", "Data\n0, 1e39\n1, 2\n", "Error: [Overflow] Scanning first data set for signals.", 0},
      {"binary without count", "file_type=binary\nnum_sig=1\nData\n\x01\x02\x03\x04",
       "Error: [Load stopped] Binary data need a declared number of samples (num_samp).", 0},
      {"binary without signals", "file_type=binary\nnum_samp=2\nData\n\x01\x02\x03\x04",
       "Error: [Load stopped] No signals found? Check file format.", 0},
      {"print value", "print=perhaps\nData\n0 1\n1 2\n", "Error: [Type mismatch] Reading PRINT line", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResetGlobals();
    // Cleared so that the checks below see only the boxes of this case.
    platform->boxes.clear();
    // From slot 11 the map's three windows would need 11, 12 and 13; from slot 1 they would all
    // fit.
    int first = std::string(c.name) == "map past slot 12" ? 11 : 1;
    // Queued ahead of the error's own answer, as the boxes are answered in order.
    for (int b = 0; b < c.boxesBefore; ++b) ExpectBox();
    if (*c.box) ExpectBox();
    Load(c.bytes, first);
    if (!*c.box) {  // nothing to report: a header without data adds nothing
      EXPECT_TRUE(platform->boxes.empty());
      EXPECT_EQ(AppState.loadWindowCount, 0);
      continue;
    }
    EXPECT_EQ(LastBox(), c.box);
    EXPECT_EQ(platform->boxes.back().icon, MsgIcon::Critical);
    EXPECT_EQ(platform->status, " Error - Data File not correctly loaded.");
    // A failure on the first data set undoes the load: no windows counted, the starting slot
    // unchanged and the sample count back at 0.
    EXPECT_EQ(AppState.busyCode, kBusyLoadFailed);
    EXPECT_EQ(AppState.loadWindowCount, 0);
    EXPECT_EQ(AppState.firstLoadWindow, first);
    EXPECT_EQ(LoadRequest.numSamples, 0);
    EXPECT_FALSE(SlotInUse(first));  // no half-loaded slot is left in use
  }
}

TEST_F(ReaderTest, OpeningFails) {
  ExpectBox();
  LoadFile((TempDir() / "missing.dat").string());
  EXPECT_EQ(LastBox(), "Error: [File not found] Opening file");
  ExpectBox();
  // A folder exists but cannot be read as a file, so it gets a different message from the missing
  // one.
  LoadFile(TempDir().string());
  EXPECT_EQ(LastBox(), "Error: [Path/File access error] Opening file");

  ResetGlobals();
  platform->boxes.clear();
  ExpectBox();
  // An empty path is reported as nothing selected, with a question icon and without the word
  // Error.
  LoadFile("");
  EXPECT_EQ(LastBox(), "No File selected to LOAD");
  EXPECT_EQ(platform->boxes.back().icon, MsgIcon::Question);
}

TEST_F(ReaderTest, UserCancelsAQuestion) {
  // Cancel answers the question about the missing column; the OK after it is for the report of the
  // abort.
  platform->QueueAnswer(MsgAnswer::Cancel);
  ExpectBox();
  Load("Data\n0, 1, 2\n1, 3\n2, 4, 5\n");
  EXPECT_EQ(LastBox(), "Error: [Load stopped] User abort");
  EXPECT_EQ(AppState.loadWindowCount, 0);

  ResetGlobals();
  platform->QueueAnswer(MsgAnswer::Cancel);
  ExpectBox();
  // A header line that is not recognized also raises a question, and Cancel there ends the load in
  // the same way.
  Load("what is this\nData\n0 1\n1 2\n");
  EXPECT_EQ(LastBox(), "Error: [Load stopped] User abort");
  EXPECT_EQ(AppState.busyCode, kBusyLoadFailed);
}

TEST_F(ReaderTest, WindowsOfCompleteDataSetsStayAfterALaterFailure) {
  ExpectBox();
  // Good is complete and keeps slot 2. Bad has a single row and fails, which releases slot 3 but
  // leaves the count at 1.
  Load("DataSet=Good,\nData\n0,1\n1,2\n\nDataSet=Bad,\nData\n0,1\n", 2);
  EXPECT_EQ(LastBox(), "Error: [Load stopped] Need at least 2 samples to construct plot.");
  EXPECT_EQ(AppState.firstLoadWindow, 2);
  EXPECT_EQ(AppState.loadWindowCount, 1);
  EXPECT_EQ(WindowTable[2].dataSetName, "Good");
  EXPECT_FALSE(SlotInUse(3));
}

TEST_F(ReaderTest, StatusTextsAndProgress) {
  platform->tickStep = 100;  // every fourth row is due for progress
  std::string file = "num_sig=2\nData\n";
  for (int r = 0; r < 40; ++r) file += std::to_string(r) + ", 1, 2\n";
  Load(file);
  EXPECT_TRUE(StatusSeen(" Scanning data header"));
  EXPECT_TRUE(StatusSeen(" Scanning first data set for signals."));
  // Rows by signals: 40 rows of X and two signals.
  EXPECT_TRUE(StatusSeen(" Creating data array #1  (40x2)"));
  bool loading = false;
  // The first test asks whether the text starts with the phrase. No row count is declared in this
  // file, so the samples are announced as an estimate.
  for (const auto& s : platform->statusHistory)
    loading |= s.rfind(" Loading  2 signals @", 0) == 0 && s.find(" (est) samples each") != std::string::npos;
  EXPECT_TRUE(loading);
  EXPECT_GT(platform->progressHistory.size(), 5u);
  // Progress bar and busy pointer must both be gone once the read returns.
  EXPECT_FALSE(platform->progressVisible);
  EXPECT_FALSE(platform->busyPointer);

  ResetGlobals();
  platform->statusHistory.clear();
  Load("num_samp=4\nData\n0 1\n1 1\n2 1\n3 1\n");
  // With num_samp given, the count is stated without the estimate mark, and a single signal is
  // written in the singular.
  EXPECT_TRUE(StatusSeen(" Loading  1 signal @ 4 samples each"));
}

TEST_F(ReaderTest, EscapeAbortsARunningRead) {
  platform->tickStep = 400;
  int events = 0;
  // Stands in for the user: the second time the reader lets events run, the busy code turns to
  // abort in the middle of the rows.
  platform->onDoEvents = [&] {
    if (++events == 2) AppState.busyCode = kBusyAbort;
  };
  std::string file = "Data\n";
  for (int r = 0; r < 50; ++r) file += std::to_string(r) + ", 1\n";
  ExpectBox();
  Load(file);
  EXPECT_EQ(LastBox(), "Error: [Load stopped] User abort during load");
  EXPECT_TRUE(StatusSeen(" User abort during load"));
  EXPECT_EQ(AppState.loadWindowCount, 0);
  // The request must be cleared with the load it ended, or the next load would find it still set.
  EXPECT_FALSE(LoadAbortRequested);
}

TEST_F(ReaderTest, SmallFileDetails) {
  // A byte order mark before the first line is no illegal character.
  Load("\xEF\xBB\xBF\"Time\",\"V\"\n0,1\n1,2\n");
  EXPECT_EQ(WindowTable[1].signalNames[0], "Time");
  // A last line of one digit without its line end is still read...
  ResetGlobals();
  // The interval supplies X, which is why rows of one value work here, while the same layout
  // without it is reported as having no signals.
  Load("interval=1\n4\n5\n6");
  EXPECT_EQ(Column(1, 1), (Floats{4, 5, 6}));
  // ... while a stray end-of-file mark is not a line.
  ResetGlobals();
  Load("Data\n0 1\n1 2\n\x1a");
  EXPECT_EQ(WindowTable[1].numSamples, 2);
  // A data set ends at a row without a number, which it consumes.
  ResetGlobals();
  // If the row "end" were left for the next header, it would be an unrecognized line there and
  // raise a question; no answer is queued for one.
  Load("Data\n0 1\n1 2\nend\nData\n0 3\n1 4\n");
  EXPECT_EQ(AppState.loadWindowCount, 2);
  EXPECT_EQ(Column(2, 1), (Floats{3, 4}));
}

TEST_F(ReaderTest, OpenFileReadsTheOtherFileAndGoesOn) {
  // The mixed case matters where file names are case-sensitive: a path folded to one case would
  // not be found.
  std::string inner = Write("Inner.DAT", "DataSet=Inner,\nData\n0, 5\n1, 6\n");
  // The inner file is read at the point of its open_file line and takes slot 1; the outer one then
  // goes on into slot 2. The name given before open_file reaches neither window.
  Load("DataSet=lost,\nopen_file=" + inner + "\nDataSet=Outer,\nData\n0, 1\n1, 2\n");
  EXPECT_EQ(AppState.busyCode, kBusyLoading);
  EXPECT_EQ(AppState.firstLoadWindow, 1);
  EXPECT_EQ(AppState.loadWindowCount, 2);
  EXPECT_EQ(WindowTable[1].dataSetName, "Inner");
  EXPECT_EQ(Column(1, 1), (Floats{5, 6}));
  EXPECT_EQ(WindowTable[2].dataSetName, "Outer");
  EXPECT_EQ(Column(2, 1), (Floats{1, 2}));
  EXPECT_EQ(LinkState, 2);
  EXPECT_TRUE(Commands.autoRedraw);
}

TEST_F(ReaderTest, FilesThatOpenThemselvesStop) {
  std::string self = (TempDir() / "self.dat").string();
  // The file opens itself before it gets to its own rows, so each level waits for the one below.
  Write("self.dat", "open_file=" + self + "\nData\n0 1\n1 2\n");
  ExpectBox();
  LoadFile(self);
  ASSERT_EQ(platform->boxes.size(), 1u);
  EXPECT_EQ(platform->boxes[0].text.rfind("Error: open_file entries nest too deeply", 0), 0u);
  // The innermost open is refused with one box. The levels already open then go on and load their
  // own rows, one window each.
  EXPECT_EQ(AppState.loadWindowCount, kMaxNestedFiles);
}

TEST_F(ReaderTest, ACommandFileRunsItsLinesOnly) {
  // With this value the file is run as a command, so having no data in it is not an error.
  LinkState = 3;
  // A name puts the slot in use, which gives the signal entry a window to go to.
  WindowTable[1].dataSetName = "open";  // a command's entries go to open windows
  Load("num_sig=3\nsignal=Renamed\n");
  EXPECT_EQ(AppState.busyCode, kBusyLoading);
  EXPECT_EQ(AppState.loadWindowCount, 0);
  EXPECT_EQ(LoadRequest.numSignals, 3);
  EXPECT_EQ(WindowTable[1].signalNames[1], "Renamed");
}

TEST_F(ReaderTest, ACompletedReadHidesTheFileOperationsDialog) {
  // Only a load that brought in data hides the dialog; after an error or a command it stays open.
  const struct { const char* name; const char* bytes; int link; bool failing; bool hidden; } cases[] = {
      {"data read", "Data\n0 1\n1 2\n", 0, false, true},
      {"load error", "Data\n0 1\n", 0, true, false},
      {"command", "num_sig=2\n", 3, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResetGlobals();
    ResetFileDialog();
    int hides = 0;
    // The hook holds a reference to a counter that lives for this pass only, so the dialog state
    // is reset before each pass and after the last.
    FileDialogHook().hide = [&] { ++hides; };
    FileDialog.visible = true;
    LinkState = c.link;
    if (c.failing) ExpectBox();
    Load(c.bytes);
    EXPECT_EQ(FileDialog.visible, !c.hidden);
    // Clearing the visible flag is not enough: the hook must also have run, and only once.
    EXPECT_EQ(hides, c.hidden ? 1 : 0);
  }
  ResetFileDialog();
}

TEST_F(ReaderTest, LongLinesSplitInLinearTime) {
  // Each repeat adds 7 characters, which makes 57142 fields after the 8 of the keyword.
  std::string wide = "comment=";
  while (wide.size() < 400000) wide += "1.2345,";
  auto start = std::chrono::steady_clock::now();
  Load(wide + "\nData\n0 1\n1 2\n");
  auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  // A generous limit for linear work, but one that copying the rest of the line for each field
  // would exceed.
  EXPECT_LT(ms, 200);
  // The comment ends at the first comma, however much follows.
  EXPECT_EQ(AppState.comment, "1.2345");
  std::vector<std::string_view> fields;
  // Leaves out the 8 characters of the keyword, so the splitter is timed on the fields alone.
  std::string row(wide.begin() + 8, wide.end());
  start = std::chrono::steady_clock::now();
  EXPECT_GT(SplitFields(row, fields), 50000);
  ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(ms, 100);
}
