// What a load says without asking: cells without a number, rows that go on
// into further windows, decimal commas, and "#" comment lines.
#include <fstream>
#include <string>
#include <vector>

#include "core/globals.h"
#include "workbench/load_pipeline.h"
#include "files/data_reader.h"
#include "files/load_notices.h"
#include "support/fixture.h"
#include "workbench/reset.h"

namespace {

// Each test writes its own small file, runs the reader on it and compares the window data with the
// summary line and the full report. The notices live in globals, so a test that loads twice resets
// them first unless carry-over is what it checks.
class NoticeTest : public VtTest {
 protected:
  // Binary mode keeps the bytes exactly as given, and the temporary stream closes at the end of
  // its statement, so the file is complete before ReadDataFile opens it. Windows fill upwards from
  // `first`.
  void Load(const std::string& bytes, int first = 1) {
    std::string path = (TempDir() / "notices.csv").string();
    std::ofstream(path, std::ios::binary) << bytes;
    LoadRequest.fileType = "Vantorel";
    LoadRequest.path = path;
    AppState.firstLoadWindow = static_cast<uint8_t>(first);
    ReadDataFile();
  }
  // Rows count from 1. Signal 0 is the X column, so signal 1 is column 2 of the file.
  std::vector<float> Column(int slot, int signal) {
    std::vector<float> v;
    for (int r = 1; r <= WindowTable[slot].numSamples; ++r) v.push_back(SlotSamples[slot].at(r, signal));
    return v;
  }
  // Both ends are included. The first field is the row number itself, so an X value tells which
  // row of the file landed where.
  static std::string Rows(int from, int to) {
    std::string s;
    for (int r = from; r <= to; ++r) s += std::to_string(r) + ", " + std::to_string(r % 7) + "\n";
    return s;
  }
};

using Floats = std::vector<float>;

}  // namespace

TEST_F(NoticeTest, CellsWithoutANumberReadAsZeroAndAreNamed) {
  const struct {
    const char* name;
    std::string bytes;
    Floats signal1;
    std::string summary;
    std::vector<std::string> report;  // lines the report must hold
  } cases[] = {
      {"text cell", "\"x\",\"y\"\n0,1\n1,oops\n2,3\n", {1, 0, 3},
       "1 cell without a number read as 0, first at line 3, column 2 (Data, Load Report)",
       {"line 3, column 2: \"oops\" holds no number, read as 0"}},
      {"empty cells", "0,1,2\n1,,5\n2,3,4\n3,4,\t\n", {1, 0, 3, 4},
       "2 cells without a number read as 0, first at line 2, column 2 (Data, Load Report)",
       {"line 2, column 2: empty cell read as 0", "line 4, column 3: empty cell"}},
      {"nan and inf", "Data\n0, nan, 1\n1, 2, inf\n2, -inf, 3\n", {0, 2, 0},
       "3 cells without a number read as 0, first at line 2, column 2 (Data, Load Report)",
       {"line 2, column 2: \"nan\" holds no number", "line 3, column 3: \"inf\"", "line 4, column 2: \"-inf\""}},
      {"zeros and tiny numbers stay quiet", "0, 0.0\n1, 2\n2, -0\n3, 1e-60\n", {0, 2, 0, 0}, "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResetGlobals();
    Load(c.bytes);
    ASSERT_EQ(AppState.loadWindowCount, 1);
    EXPECT_EQ(Column(1, 1), c.signal1);  // the data are as they always were
    EXPECT_EQ(LoadNoticeSummary(), c.summary);
    std::string report = LoadReportText();
    for (const std::string& line : c.report) EXPECT_NE(report.find(line), std::string::npos) << report;
  }
}

// 1e39 lies beyond the float range (about 3.4e38). Unlike a cell without a number, it is not
// replaced by 0: the load ends in an error box and no window counts as loaded, although two good
// rows came before.
TEST_F(NoticeTest, OverflowingNumbersStillStopTheLoad) {
  platform->QueueAnswer(MsgAnswer::Ok);
  Load("Data\n0, 1\n1, 2\n2, 1e39\n");
  ASSERT_EQ(platform->boxes.size(), 1u);
  EXPECT_EQ(platform->boxes[0].text.rfind("Error: [Overflow]", 0), 0u) << platform->boxes[0].text;
  EXPECT_EQ(AppState.loadWindowCount, 0);
}

TEST_F(NoticeTest, LongFilesGoOnInFurtherWindowsAndSaySo) {
  // 40000 rows without a header: window 1 the first 32767, window 2 the rest.
  Load(Rows(1, 40000), 3);
  ASSERT_EQ(AppState.loadWindowCount, 2);
  EXPECT_EQ(WindowTable[3].numSamples, 32767);
  // 7233 rows. X at the first of them must be 32768, the row right after the last one of window 3.
  EXPECT_EQ(WindowTable[4].numSamples, 40000 - 32767);
  EXPECT_EQ(SlotSamples[4].at(1, 0), 32768.0f);  // no row lost at the seam
  EXPECT_EQ(LoadNoticeSummary(), "40000 rows: window 3 holds rows 1-32767, window 4 the rest (Data, Load Report)");

  // Three windows; and a second data set after its own header is no continuation.
  ResetGlobals();
  // 70000 rows take two full windows and 4466 rows of a third. The fourth window belongs to
  // "Other", so the summary must not count it as a continuation.
  Load(Rows(1, 70000) + "// next\nDataSet=Other,\nData\n0, 1\n1, 2\n");
  ASSERT_EQ(AppState.loadWindowCount, 4);
  EXPECT_EQ(WindowTable[4].dataSetName, "Other");
  EXPECT_EQ(LoadNoticeSummary(),
            "70000 rows: window 1 holds rows 1-32767, window 2 rows 32768-65534, window 3 the rest "
            "(Data, Load Report)");

  // Exactly 32767 rows fit one window: nothing to say.
  ResetGlobals();
  Load(Rows(1, 32767));
  EXPECT_EQ(AppState.loadWindowCount, 1);
  EXPECT_EQ(LoadNoticeSummary(), "");
}

TEST_F(NoticeTest, NoticesAreCappedButCounted) {
  std::string rows = "Data\n";
  // A lone "-" holds no number, so each of the 1000 rows gives one notice. With 700 reported as
  // not listed, the expected text ties the cap to 300 and must change along with kMaxKeptNotices.
  for (int r = 0; r < 1000; ++r) rows += std::to_string(r) + ", -\n";
  Load(rows);
  EXPECT_EQ(LoadNotices.numberless, 1000);
  EXPECT_EQ(LoadNotices.kept.size(), kMaxKeptNotices);
  EXPECT_NE(LoadReportText().find("... and 700 more notices not listed"), std::string::npos);
  // A new load starts a new report.
  Load("0, 1\n1, 2\n");
  // There is no ResetGlobals before this second load, so the load itself must have cleared the
  // notices.
  EXPECT_EQ(LoadNotices.total, 0);
  EXPECT_NE(LoadReportText().find("no notice"), std::string::npos);
}

// The "#" lines after the first rows end that data set, and the rows below them open a second
// window without a header of their own. The string literal is split before "C" because the hex
// escape would otherwise take it in as another digit.
TEST_F(NoticeTest, HashCommentLinesAreQuietRemarks) {
  // Above the rows, between data sets and with any text: no question (an
  // unexpected box fails the test).
  Load("# Logger export 2026-12-01\n# Temperatur \xC2\xB0" "C\nDataSet=A,\nData\n0, 1\n1, 2\n"
       "# second run 2026-12-02\n# more\n0, 5\n1, 6\n");
  ASSERT_EQ(AppState.loadWindowCount, 2);
  EXPECT_EQ(WindowTable[1].dataSetName, "A");
  EXPECT_EQ(Column(1, 1), (Floats{1, 2}));
  EXPECT_EQ(Column(2, 1), (Floats{5, 6}));
  EXPECT_EQ(LoadNoticeSummary(), "");
}

TEST_F(NoticeTest, SemicolonRowsWithDecimalCommas) {
  Load("\"Zeit\";\"Wert\"\n0,5;21,3\n1;-2,25e1\n1,5;0\n");
  ASSERT_EQ(AppState.loadWindowCount, 1);
  ASSERT_EQ(WindowTable[1].numSignals, 1);
  EXPECT_EQ(Column(1, 0), (Floats{0.5f, 1.0f, 1.5f}));
  EXPECT_EQ(Column(1, 1), (Floats{21.3f, -22.5f, 0.0f}));
  EXPECT_EQ(LoadNoticeSummary(), "decimal commas read as points (Data, Load Report)");
  EXPECT_NE(LoadReportText().find("line 2: values separated by \";\" with decimal commas"), std::string::npos);

  // Commas alone, or ";" alone, read as before.
  ResetGlobals();
  // Without a ";" the comma separates fields, so 0,5,21 is X and two signals.
  Load("0,5,21\n1,6,22\n");
  EXPECT_EQ(WindowTable[1].numSignals, 2);
  EXPECT_EQ(LoadNoticeSummary(), "");
  ResetGlobals();
  Load("0.5;21\n1.5;22\n");
  EXPECT_EQ(Column(1, 0), (Floats{0.5f, 1.5f}));
}

TEST_F(NoticeTest, ThePipelineEndsWithTheSummaryInTheStatusLine) {
  std::string path = (TempDir() / "p.csv").string();
  std::ofstream(path, std::ios::binary) << "0,1\n1,x\n2,3\n";
  LoadRequest.fileType = "Vantorel";
  LoadRequest.path = path;
  AppState.firstLoadWindow = 1;
  // Empty steps stand in for rescaling and drawing, so the run needs no plot and the status line
  // is left with the load summary.
  LoadPipelineSteps().rescale = [](int) {};
  LoadPipelineSteps().drawPlot = [] {};
  RunLoadPipeline("loadfile");
  EXPECT_EQ(platform->status, " 1 cell without a number read as 0, first at line 2, column 2 (Data, Load Report)");
  EXPECT_TRUE(platform->boxes.empty());
}
