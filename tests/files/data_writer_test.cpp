/*
 * Checks what WriteDataFile puts on disk for chosen plot windows: the exact text or bytes, the
 * targets it refuses, and what remains after a failure. Most tests fill a slot with MakeWindow,
 * change single fields, write the file and compare its raw contents. The round trip instead
 * empties the tables and loads the file again with ReadDataFile. Windows reach the writer through
 * the shared tables WindowTable, WindowForms and SlotSamples, with AppState giving the comment,
 * date and time. Field changes must therefore come after MakeWindow and before the write.
 */
#include "files/data_writer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

#include "core/fault.h"
#include "core/numbers.h"
#include "core/window_data.h"
#include "files/data_reader.h"
#include "support/fixture.h"

namespace {

// Binary mode keeps each "\r\n" as it is on disk. A file that cannot be opened gives an empty
// text.
std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Replaces any former contents. The stream closes on return, so the text is on disk before the
// writer runs.
void WriteText(const std::filesystem::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
}

std::string EmptyLines(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "\r\n";
  return s;
}

// Slot numbers index the selection directly, with no shift by one. Slots not listed stay false
// through the empty braces.
SlotSelection Only(std::initializer_list<int> slots) {
  SlotSelection s{};
  for (int n : slots) s[static_cast<size_t>(n)] = true;
  return s;
}

}  // namespace

class DataWriter : public VtTest {
 protected:
  void SetUp() override {
    VtTest::SetUp();
    // Fixed texts, so that the header lines can be compared word for word.
    AppState.comment = "Bench run";
    AppState.date = "12-20-2026";
    AppState.time = "05:43:29";
  }
  // A window of `rows` samples and the given Y signals, samples X = j - 1
  // and signal k = k * j / 4.
  void MakeWindow(int slot, int rows, int signals) {
    PlotWindow& w = WindowTable[slot];
    InitWindowRecord(0, slot);
    w.dataSetName = "Run " + std::to_string(slot);
    w.plotType = 1;
    w.connType = 2;
    w.viewArea = 3;
    // The narrow field types limit a test to 32767 rows and 255 signals.
    w.numSamples = static_cast<int16_t>(rows);
    w.numSignals = static_cast<uint8_t>(signals);
    // Rows count from 1. Column 0 holds X and columns 1 to `signals` hold the Y values.
    SampleMatrix& m = SlotSamples[slot];
    m.Redim(rows, signals);
    for (int j = 1; j <= rows; ++j) {
      m.at(j, 0) = static_cast<float>(j - 1);
      // Signal 2 in row 3 gets 6 / 4 = 1.5. Quarters are exact in a float, so tests can compare
      // them with ==.
      for (int k = 1; k <= signals; ++k) m.at(j, k) = static_cast<float>(k * j) / 4.0f;
    }
  }
  std::string Path(const std::string& name) { return (TempDir() / name).string(); }
};

// The whole text of one data set pins every header line, the number forms
// and the empty lines of the slots around it.
TEST_F(DataWriter, WindowTwoAloneGivesOneDataSetBetweenEmptyLines) {
  MakeWindow(2, 3, 2);
  PlotWindow& w = WindowTable[2];
  // Entry 0 names the X samples and goes to the Sample= line; the signals start at entry 1.
  w.signalNames = {"Samples", "Volts", "Amps", "", "", "", ""};
  w.signalUnits = {"", "volt", "ampere", "", "", "", ""};
  // The order here is line type, point type, colour, whereas the file lists the point before the
  // line.
  w.symbols[1] = {1, 7, 255};      // dash, star, red
  w.symbols[2] = {5, 8, 8421504};  // none, none, gray
  w.xLog = kTrue;
  WindowForms[2].txtX1 = "1";
  WindowForms[2].txtX2 = "1000";
  WindowForms[2].txtY1 = "-.25";
  // The range texts go out as typed: the blank here follows the ", " of the line, hence two blanks
  // in Set_Y=.
  WindowForms[2].txtY2 = " 2";
  SampleMatrix& m = SlotSamples[2];
  // Row 1 becomes .5 and -2.25. Row 2 keeps 2/4 = .5 and 4/4 = 1. Row 3 keeps 3/4 = .75 beside a
  // value of eight digits, which is written with seven as 1.234568E+07.
  m.at(1, 1) = 0.5f;
  m.at(1, 2) = -2.25f;
  m.at(3, 2) = 12345678.0f;
  MakeWindow(5, 4, 1);  // in use but not chosen

  std::string path = Path("two.dat");
  WriteDataFile(path, "Vantorel-ASCII", Only({2}));

  // The first empty line stands for slot 1. After the data come the closing empty line of window 2
  // and ten more for slots 3 to 12, slot 5 among them although it is in use.
  std::string expected =
      "\r\n"
      "Comment=Bench run\r\n"
      "DataSet=Run 2,\r\n"
      "Date=12-20-2026\r\n"
      "Time=05:43:29\r\n"
      "Num_Samples= 3\r\n"
      "Num_Signals= 2\r\n"
      "File_Type=ASCII\r\n"
      "Plot_Type=Rectangular, Line, Data-Axis-Legend\r\n"
      "Set_X=1, 1000, Log\r\n"
      "Set_Y=-.25,  2\r\n"
      "Sample=Samples, ,\r\n"
      "Signals=Volts, Amps, \r\n"
      "Units=volt, ampere, \r\n"
      "Symb_Point=Star, -none-, \r\n"
      "Symb_Line=Dash, -none-, \r\n"
      "Symb_Color=Red, Gray, \r\n"
      "Data\r\n"
      " 0, .5,-2.25\r\n"
      " 1, .5, 1\r\n"
      " 2, .75, 1.234568E+07\r\n"
      "\r\n" +
      EmptyLines(10);
  EXPECT_EQ(ReadAll(path), expected);
  EXPECT_EQ(platform->statusHistory.front(), " Writing Window # 2 to file: " + path);
  EXPECT_EQ(platform->status, " ");
  EXPECT_FALSE(platform->progressVisible);
  EXPECT_EQ(platform->progressColor, 8421631);  // light red while writing
  EXPECT_EQ(CurrentWindow, 0);
  EXPECT_EQ(WorkArray.samples, 3);  // the last written window's samples
}

TEST_F(DataWriter, CodesWithoutANameAndFreeSlotsWriteNothing) {
  MakeWindow(1, 2, 1);
  // An unknown code leaves its field empty but keeps the separator, so the later fields hold their
  // places.
  WindowTable[1].plotType = 9;
  WindowTable[1].symbols[1] = {6, 9, 123};  // no line, point or colour of that code
  std::string path = Path("codes.dat");
  WriteDataFile(path, "Vantorel-ASCII", Only({1, 4}));  // slot 4 is free
  std::string text = ReadAll(path);
  EXPECT_NE(text.find("Plot_Type=, Line, Data-Axis-Legend\r\n"), std::string::npos);
  EXPECT_NE(text.find("Symb_Point=, \r\nSymb_Line=, \r\nSymb_Color=, \r\n"), std::string::npos);
  EXPECT_NE(text.find("Set_X=, \r\n"), std::string::npos);
  // Window 1's closing empty line, then one empty line for each of slots 2..12.
  std::string end = " 1, .5\r\n" + EmptyLines(1 + 11);
  // Slot 4 was chosen but is free, and adds the same single empty line as a slot that was not
  // chosen.
  EXPECT_EQ(text.substr(text.size() - end.size()), end);
}

// A default name need not carry the signal's own number: Signal_2 in place 1 still gives way to
// the equation.
TEST_F(DataWriter, SignalNamesAnEquationStandsInFor) {
  struct Row {
    const char* name;
    const char* equation;
    const char* written;
  } rows[] = {
      {"Signal_2", "sin(x)", "sin(x)"},       // default name: the equation
      {"Samples", "x*2", "x*2"},
      {"Volts", "sin(x)", "Volts"},           // own name kept
      {"Signal_1", "", "Signal_1"},           // no equation
      {"Signal_1", "Data 3 ", "3"},           // a loaded column: "Data" dropped, trimmed
      {"Signal_1", "DATA(2)", "(2)"},
      {"Signal_1", "Data ", "Signal_1"},      // nothing left: the name stays
      {"signal_1", "sin(x)", "signal_1"},     // default names are compared as written
  };
  for (const Row& r : rows) {
    PlotWindow w;
    w.signalNames[1] = r.name;
    w.equations[1] = r.equation;
    EXPECT_EQ(WrittenSignalName(w, 1), r.written) << r.name << " / " << r.equation;
  }
}

TEST_F(DataWriter, BinaryBlockFollowsTheMarkerAndReplacesALongerFile) {
  MakeWindow(1, 2, 1);
  SlotSamples[1].at(1, 1) = -2.25f;
  std::string path = Path("bin.dat");
  // Longer than the new file, so any part of the old one left behind would show as '~'.
  WriteText(path, std::string(5000, '~'));
  WriteDataFile(path, "Vantorel-Binary", Only({1}));
  std::string text = ReadAll(path);
  EXPECT_NE(text.find("File_Type=Binary\r\n"), std::string::npos);
  // The line end in the search text keeps "DataSet=" from matching; 6 is the length of the marker
  // with its line end.
  size_t block = text.find("Data\r\n") + 6;
  // Values lie row by row, X before the signal: 0 and -2.25, then 1 and 2/4 = 0.5.
  const float values[] = {0.0f, -2.25f, 1.0f, 0.5f};
  std::string bytes;
  for (float v : values) {
    uint32_t bits = std::bit_cast<uint32_t>(v);
    // The lowest byte goes first: 1.0f has the bits 3F800000 and gives 00 00 80 3F. Building the
    // bytes by shifts makes the expectation independent of the machine's own byte order.
    for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<char>((bits >> (8 * b)) & 0xFF));
  }
  // Two rows of two values of four bytes make 16.
  EXPECT_EQ(text.substr(block, 16), bytes);
  // The closing empty line and eleven more, and nothing of the former file.
  EXPECT_EQ(text.size(), block + 16 + 12 * 2);
  EXPECT_EQ(text.find('~'), std::string::npos);
}

TEST_F(DataWriter, RefusedTargetsLeaveTheFormerFileWhole) {
  MakeWindow(1, 3, 1);
  std::filesystem::create_directory(TempDir() / "folder");
  struct Row {
    std::string path;
    const char* says;
  } rows[] = {
      {Path("folder"), "names a folder, not a file"},
      {Path("folder") + "/", "names a folder, not a file"},
      {"/dev/null", "names a device or special file"},
      {Path("missing/x.dat"), "Path not found"},
      {"", "Bad file name or number"},
  };
  for (const Row& r : rows) {
    try {
      WriteDataFile(r.path, "Vantorel-ASCII", Only({1}));
      // Records the failure without leaving the loop, so the remaining rows are still tried.
      ADD_FAILURE() << "written: " << r.path;
    } catch (const Fault& f) {
      EXPECT_NE(f.text().find(r.says), std::string::npos) << r.path << ": " << f.text();
    }
    // The progress display must be off after a refusal too, not just after a finished write.
    EXPECT_FALSE(platform->progressVisible);
  }
  EXPECT_TRUE(std::filesystem::is_directory(TempDir() / "folder"));
}

TEST_F(DataWriter, TextsTheReaderWouldRefuseAreNotWritten) {
  MakeWindow(3, 3, 1);
  // The escape ends before V, which is no hex digit. The character takes two bytes, both above the
  // ASCII range.
  WindowTable[3].signalUnits[1] = "\xC2\xB5V";  // µV in UTF-8
  std::string path = Path("micro.dat");
  WriteText(path, "old");
  try {
    WriteDataFile(path, "Vantorel-ASCII", Only({3}));
    ADD_FAILURE() << "written";
  } catch (const Fault& f) {
    EXPECT_EQ(f.text(),
              "Window #3: the line Units= holds characters other than ASCII, which a data file header cannot carry");
  }
  // The refusal must come before the target is touched.
  EXPECT_EQ(ReadAll(path), "old");
}

// A file size limit makes the write fail half-way as a full disk does.
TEST_F(DataWriter, AFailedWriteKeepsTheOldFileAndLeavesNoTemporary) {
  // Seven values a row, each with at least a digit and a separator, make 280000 bytes or more,
  // well past the limit of 100000 set below.
  MakeWindow(1, 20000, 6);
  std::string path = Path("keep.dat");
  WriteText(path, "old contents\r\n");
  struct rlimit old {};
  getrlimit(RLIMIT_FSIZE, &old);
  struct rlimit small = old;
  // Lowering just the soft limit lets the process raise it again afterwards without special
  // rights.
  small.rlim_cur = 100000;
  // By default this signal ends the process. Ignored, it lets the write return an error that the
  // writer can report.
  auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &small);
  try {
    WriteDataFile(path, "Vantorel-ASCII", Only({1}));
    ADD_FAILURE() << "no failure";
  } catch (const Fault& f) {
    EXPECT_EQ(f.code(), FaultCode::DiskFull);
  }
  // The limit and the signal handler belong to the whole process, so both go back before other
  // tests write files.
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(ReadAll(path), "old contents\r\n");
  int entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(TempDir())) {
    (void)e;
    ++entries;
  }
  // The one entry is keep.dat; a leftover temporary file would make it two.
  EXPECT_EQ(entries, 1);
}

TEST_F(DataWriter, ReplacingKeepsPermissionsAndSymbolicLinks) {
  MakeWindow(1, 2, 1);
  std::string real = Path("real.dat");
  WriteText(real, "old");
  chmod(real.c_str(), 0640);
  std::string link = Path("link.dat");
  std::filesystem::create_symlink(real, link);
  // Writing through the link must replace the file it points to. Replacing the link itself would
  // leave real.dat with its old text.
  WriteDataFile(link, "Vantorel-ASCII", Only({1}));
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_NE(ReadAll(real).find("DataSet=Run 1,"), std::string::npos);
  struct stat st {};
  stat(real.c_str(), &st);
  // The mask drops the file type bits and leaves the permissions.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // A bare name is a file of the current folder.
  auto cwd = std::filesystem::current_path();
  // A bare name has an empty parent path, which the writer must take as the current folder. That
  // folder is shared by the process and is put back right after the write.
  std::filesystem::current_path(TempDir());
  WriteDataFile("bare.dat", "Vantorel-ASCII", Only({1}));
  std::filesystem::current_path(cwd);
  EXPECT_TRUE(std::filesystem::is_regular_file(TempDir() / "bare.dat"));
}

TEST_F(DataWriter, ProgressIsShownAtMostEvery300Ms) {
  MakeWindow(1, 1000, 1);
  platform->tickStep = 1;  // each clock reading is one millisecond later
  WriteDataFile(Path("progress.dat"), "Vantorel-ASCII", Only({1}));
  // One reading per row: a fill about every 300 rows, then the fill off.
  ASSERT_GE(platform->progressHistory.size(), 3u);
  // A fill for each row would give about 1000 entries; one every 300 ms gives about three, with
  // some room for the start and the end.
  EXPECT_LE(platform->progressHistory.size(), 6u);
  EXPECT_FALSE(platform->progressVisible);
}

TEST(SingleTextInPlace, GivesTheSameTextAsSingleText) {
  const float fixed[] = {0.0f, -0.0f, 0.5f, -0.5f, -2.25f, 1.0f, 10.0f, 1e6f, 9999999.0f, 1e7f,
                         12345678.0f, 1e-4f, 9.9999e-5f, 0.000123456789f, 3.402823E+38f,
                         -3.402823E+38f, 1e-38f, 1.4e-45f, 123.456f, 0.1f, 1.0f / 3.0f, 65536.0f,
                         std::numeric_limits<float>::infinity(), std::nanf("")};
  char buf[kSingleChars];
  // SingleChars fills buf and returns the length, so no closing zero is needed. Both arguments are
  // evaluated before the string copies from buf.
  for (float v : fixed) EXPECT_EQ(std::string(buf, SingleChars(v, buf)), SingleText(v)) << v;
  std::mt19937 rng(7);
  for (int i = 0; i < 200000; ++i) {
    // Random bits reach every kind of float, including NaN, infinities and the tiniest values. The
    // fixed seed repeats the same sequence in each run.
    float v = std::bit_cast<float>(static_cast<uint32_t>(rng()));
    ASSERT_EQ(std::string(buf, SingleChars(v, buf)), SingleText(v)) << v;
    // Thousandths from -1000 to 1000: a draw of 1500250 becomes 500250 / 1000 = 500.25.
    float u = static_cast<float>(static_cast<int>(rng() % 2000001) - 1000000) / 1000.0f;
    ASSERT_EQ(std::string(buf, SingleChars(u, buf)), SingleText(u)) << u;
  }
}

// Windows of every plot type, connection, view area, log setting, symbol,
// line type and drawing colour go out and come back through the reader.
class WriterRoundTrip : public DataWriter, public ::testing::WithParamInterface<const char*> {};

TEST_P(WriterRoundTrip, WhatIsWrittenComesBack) {
  const bool binary = std::string(GetParam()) == "Vantorel-Binary";
  const int32_t drawing[] = {16777215, 8421504, 0, 16711680, 4210816, 32768,
                             16711935, 255, 33023, 65535, 16776960};
  struct Look {
    int slot, plotType, connType, viewArea;
    bool xLog, yLog;
  } looks[] = {
      {1, 1, 1, 1, true, false},
      {2, 2, 2, 2, false, true},
      {4, 3, 3, 3, false, false},  // slot 3 stays free
      {5, 1, 2, 4, true, true},
  };
  std::mt19937 rng(11);
  // Runs on across the windows. Four windows of six signals give 0 to 23, enough to pass through
  // all 6 line types, 9 point types and 11 colours.
  int symbol = 0;
  for (const Look& l : looks) {
    MakeWindow(l.slot, 40, 6);
    PlotWindow& w = WindowTable[l.slot];
    w.dataSetName = "Run " + std::to_string(l.slot) + " Volts";
    w.plotType = static_cast<uint8_t>(l.plotType);
    w.connType = static_cast<uint8_t>(l.connType);
    w.viewArea = static_cast<int16_t>(l.viewArea);
    w.xLog = ToFlag(l.xLog);
    w.yLog = ToFlag(l.yLog);
    w.signalNames[0] = "Time";
    w.signalUnits[0] = "s";
    for (int k = 1; k <= 6; ++k, ++symbol) {
      w.signalNames[static_cast<size_t>(k)] = "Probe " + std::to_string(10 * l.slot + k);
      // "Amp s" checks that a blank inside a unit survives.
      w.signalUnits[static_cast<size_t>(k)] = k % 2 ? "mV" : "Amp s";
      w.symbols[static_cast<size_t>(k)] = {static_cast<uint8_t>(symbol % 6), static_cast<uint8_t>(symbol % 9),
                                           drawing[symbol % 11]};
    }
    WindowForms[l.slot].txtX1 = "1";
    WindowForms[l.slot].txtX2 = " 1000";
    WindowForms[l.slot].txtY1 = "-.5";
    WindowForms[l.slot].txtY2 = " 2.5E+07";
    // The mask clears the highest and the lowest exponent bit. The exponent can then never be all
    // ones, so no NaN or infinity arises and every value stays below 1 in size.
    if (binary)  // any single comes back exactly from a binary block
      for (float& v : SlotSamples[l.slot].data) v = std::bit_cast<float>(static_cast<uint32_t>(rng() & 0xBF7FFFFF));
  }
  // Kept for the comparison, because the loop below empties the tables so that leftovers cannot
  // pass as loaded data.
  const auto written = WindowTable;
  const auto samples = SlotSamples;
  std::string path = Path("round.dat");
  WriteDataFile(path, GetParam(), Only({1, 2, 3, 4, 5}));

  for (int n = 1; n <= kMaxSlots; ++n) {
    WindowTable[n] = PlotWindow{};
    SlotSamples[n] = SampleMatrix{};
  }
  AppState.comment.clear();
  LoadRequest.path = path;
  // The request is the same for both forms; whether the data is text or binary must come from the
  // file itself.
  LoadRequest.fileType = "Vantorel";
  AppState.firstLoadWindow = 1;
  ReadDataFile();
  // The message is evaluated only on failure, so front() is not called on an empty list.
  ASSERT_TRUE(platform->boxes.empty()) << platform->boxes.front().text;
  ASSERT_EQ(AppState.loadWindowCount, 4);
  EXPECT_EQ(AppState.comment, "Bench run");

  int slot = 0;
  for (const Look& l : looks) {
    ++slot;  // the data sets come back in consecutive slots
    // The free slot 3 leaves no gap on loading: window 4 comes back in slot 3 and window 5 in slot
    // 4.
    const PlotWindow& want = written[l.slot];
    const PlotWindow& got = WindowTable[slot];
    SCOPED_TRACE("window " + std::to_string(l.slot));
    EXPECT_EQ(got.dataSetName, want.dataSetName);
    EXPECT_EQ(got.plotType, want.plotType);
    EXPECT_EQ(got.connType, want.connType);
    EXPECT_EQ(got.viewArea, want.viewArea);
    EXPECT_EQ(got.xLog, want.xLog);
    EXPECT_EQ(got.yLog, want.yLog);
    EXPECT_EQ(got.xMin, 1.0f);
    EXPECT_EQ(got.xMax, 1000.0f);
    EXPECT_EQ(got.yMin, -0.5f);
    EXPECT_EQ(got.yMax, 2.5e7f);
    EXPECT_EQ(got.numSamples, 40);
    ASSERT_EQ(got.numSignals, 6);
    for (int k = 0; k <= 6; ++k) {
      EXPECT_EQ(got.signalNames[static_cast<size_t>(k)], want.signalNames[static_cast<size_t>(k)]);
      EXPECT_EQ(got.signalUnits[static_cast<size_t>(k)], want.signalUnits[static_cast<size_t>(k)]);
      // Entry 0 is X, which has no symbol of its own.
      if (k == 0) continue;
      EXPECT_EQ(got.symbols[static_cast<size_t>(k)].pointType, want.symbols[static_cast<size_t>(k)].pointType);
      EXPECT_EQ(got.symbols[static_cast<size_t>(k)].lineType, want.symbols[static_cast<size_t>(k)].lineType);
      EXPECT_EQ(got.symbols[static_cast<size_t>(k)].color, want.symbols[static_cast<size_t>(k)].color);
    }
    const SampleMatrix& a = samples[l.slot];
    const SampleMatrix& b = SlotSamples[slot];
    // Binary values are compared by their bits, which also tells 0 from -0. Text values are
    // quarters up to 6 * 40 / 4 = 60, short enough to come back exactly from the written digits.
    for (int k = 0; k <= 6; ++k)
      for (int j = 1; j <= 40; ++j)
        if (binary)
          ASSERT_EQ(std::bit_cast<uint32_t>(b.at(j, k)), std::bit_cast<uint32_t>(a.at(j, k))) << j << "," << k;
        else
          ASSERT_EQ(b.at(j, k), a.at(j, k)) << j << "," << k;
  }
}

// The parameter is the file type handed to WriteDataFile.
INSTANTIATE_TEST_SUITE_P(Storage, WriterRoundTrip, ::testing::Values("Vantorel-ASCII", "Vantorel-Binary"));
