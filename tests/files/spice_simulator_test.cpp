// What ngspice really writes: raw files (binary and ASCII, real and complex,
// several plots) and printed listings (page breaks, wide tables, control
// block prints), from fixtures and, where ngspice is installed, from
// circuits simulated during the test.
#include <cmath>
#include <numbers>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/globals.h"
#include "files/load_notices.h"
#include "files/ngspice_listing.h"
#include "files/spice_raw.h"
#include "files/spice_reader.h"
#include "files/spice_tables.h"
#include "support/fixture.h"
#include "workbench/reset.h"

namespace {

class SimulatorTest : public VtTest {
 protected:
  void TearDown() override {
    SpiceComplexForm = ComplexForm::MagnitudePhase;
    VtTest::TearDown();
  }
  void LoadPath(const std::string& path, const char* type = "Spice", int first = 1) {
    LoadRequest.fileType = type;
    LoadRequest.path = path;
    AppState.firstLoadWindow = static_cast<uint8_t>(first);
    ReadSpiceFile();
  }
  void LoadFixture(const std::string& name, const char* type = "Spice") { LoadPath(DataPath("ngspice/" + name), type); }
  std::string Write(const std::string& name, const std::string& bytes) {
    std::string path = (TempDir() / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  static std::vector<std::string> Names(int slot) {
    const PlotWindow& w = WindowTable[slot];
    std::vector<std::string> n;
    for (int k = 0; k <= w.numSignals; ++k) n.push_back(w.signalNames[static_cast<size_t>(k)]);
    return n;
  }
  static std::vector<float> Column(int slot, int signal) {
    std::vector<float> v;
    for (int r = 1; r <= WindowTable[slot].numSamples; ++r) v.push_back(SlotSamples[slot].at(r, signal));
    return v;
  }
  static int SignalOf(int slot, const std::string& name) {
    for (int k = 0; k <= WindowTable[slot].numSignals; ++k)
      if (WindowTable[slot].signalNames[static_cast<size_t>(k)] == name) return k;
    ADD_FAILURE() << "no signal " << name << " in window " << slot;
    return 0;
  }
  // The listing prints 6 or 7 significant digits: half a unit of the sixth
  // is 5e-6 of the value at most; singles add 6e-8.
  static void ExpectClose(const std::vector<float>& printed, const std::vector<float>& raw, double scale = 1.0) {
    ASSERT_EQ(printed.size(), raw.size());
    for (size_t i = 0; i < raw.size(); ++i)
      EXPECT_NEAR(printed[i] * scale, raw[i], 5.1e-6 * std::fabs(raw[i]) + 1e-30) << "sample " << i + 1;
  }
  std::string LastBox() const { return platform->boxes.empty() ? "" : platform->boxes.back().text; }
};

}  // namespace

TEST_F(SimulatorTest, PrintedListingsWithPageBreaksAndTheIndexColumn) {
  // The transient listing breaks its page after row 54 and repeats the heading.
  LoadFixture("rc_tran.lis");
  ASSERT_EQ(AppState.loadWindowCount, 1);
  EXPECT_EQ(WindowTable[1].dataSetName, "Transient Analysis");
  EXPECT_EQ(Names(1), (std::vector<std::string>{"time", "v(in)", "v(out)"}));
  EXPECT_EQ(WindowTable[1].signalUnits[0], "s");
  EXPECT_EQ(WindowTable[1].numSamples, 79);
  EXPECT_FLOAT_EQ(SlotSamples[1].at(56, 0), 2.734219e-03f);  // index 55, first row after the break
  EXPECT_FLOAT_EQ(SlotSamples[1].at(79, 2), 9.932893e-01f);
  EXPECT_EQ(AppState.comment, "Spice: rc charging transient");
  EXPECT_EQ(platform->status, " Spice File loaded");

  LoadFixture("diode_dc.lis");
  EXPECT_EQ(Names(1), (std::vector<std::string>{"v-sweep", "v(k)", "v1#branch"}));
  EXPECT_EQ(WindowTable[1].dataSetName, "DC transfer characteristic");
  EXPECT_EQ(WindowTable[1].signalUnits[2], "A");
  EXPECT_FLOAT_EQ(SlotSamples[1].at(11, 2), -3.14921e-03f);
}

TEST_F(SimulatorTest, WideTablesJoinAcrossPartsAndSplitOverWindows) {
  // Eight vectors print as three tables of the same rows; six go to the
  // first window, two to the next, each with the same X. With and without
  // page breaks alike.
  for (const char* name : {"wide_nopage.lis", "wide_page.lis"}) {
    SCOPED_TRACE(name);
    ResetGlobals();
    LoadFixture(name);
    ASSERT_EQ(AppState.loadWindowCount, 2);
    EXPECT_EQ(Names(1), (std::vector<std::string>{"time", "v(n0)", "v(n1)", "v(n2)", "v(n3)", "v(n4)", "v(n5)"}));
    EXPECT_EQ(Names(2), (std::vector<std::string>{"time", "v(n6)", "v(n7)"}));
    EXPECT_EQ(WindowTable[1].dataSetName, "Transient Analysis (1/2)");
    EXPECT_EQ(WindowTable[2].dataSetName, "Transient Analysis (2/2)");
    EXPECT_EQ(WindowTable[1].numSamples, 84);
    EXPECT_EQ(WindowTable[2].numSamples, 84);
    EXPECT_EQ(Column(1, 0), Column(2, 0));
    EXPECT_FLOAT_EQ(SlotSamples[1].at(84, 4), 2.893726e-01f);  // v(n3), from the second table
    EXPECT_FLOAT_EQ(SlotSamples[2].at(84, 2), 2.182866e-02f);  // v(n7), from the third
    EXPECT_NE(LoadNoticeSummary().find("Transient Analysis: 8 signals in windows 1-2"), std::string::npos);
  }
}

TEST_F(SimulatorTest, ControlBlockPrintsAndComplexCells) {
  // A transient print, then an AC print of a complex v(out) ("re," "im").
  LoadFixture("ctl.lis");
  ASSERT_EQ(AppState.loadWindowCount, 2);
  EXPECT_EQ(Names(1), (std::vector<std::string>{"time", "v(in)", "v(out)"}));
  EXPECT_EQ(Names(2), (std::vector<std::string>{"frequency", "mag v(out)", "phase v(out)"}));
  EXPECT_EQ(WindowTable[2].signalUnits[2], "deg");
  EXPECT_NEAR(SlotSamples[2].at(1, 1), std::hypot(9.960677e-01, -6.25848e-02), 1e-6);
  EXPECT_NEAR(SlotSamples[2].at(1, 2), std::atan2(-6.25848e-02, 9.960677e-01) * 180 / std::numbers::pi, 1e-4);
}

TEST_F(SimulatorTest, RawFilesBinaryAndAsciiWithSeveralPlots) {
  // Binary and ASCII raw files of the same circuit give the same windows.
  for (const char* name : {"multi.raw", "multi_ascii.raw"}) {
    SCOPED_TRACE(name);
    ResetGlobals();
    LoadFixture(name);
    ASSERT_EQ(AppState.loadWindowCount, 2);
    EXPECT_EQ(WindowTable[1].dataSetName, "AC Analysis");
    EXPECT_EQ(Names(1), (std::vector<std::string>{"frequency", "mag v(in)", "phase v(in)", "mag v(out)",
                                                  "phase v(out)", "mag i(v1)", "phase i(v1)"}));
    EXPECT_EQ(WindowTable[1].signalUnits[0], "Hz");
    EXPECT_TRUE(WindowTable[1].xLog);   // a frequency sweep
    EXPECT_FALSE(WindowTable[2].xLog);
    EXPECT_EQ(WindowTable[1].signalUnits[3], "V");
    EXPECT_EQ(WindowTable[1].numSamples, 5);
    EXPECT_EQ(WindowTable[2].dataSetName, "Transient Analysis");
    EXPECT_EQ(Names(2), (std::vector<std::string>{"time", "v(in)", "v(out)", "i(v1)"}));
    EXPECT_EQ(WindowTable[2].numSamples, 78);
    EXPECT_EQ(AppState.comment, "Spice: rc two analyses");
    // The low-pass at its corner frequency region: magnitude falls, phase lags.
    EXPECT_FLOAT_EQ(SlotSamples[1].at(1, 0), 10.0f);
    EXPECT_NEAR(SlotSamples[1].at(1, 3), std::hypot(9.960676824071726e-01, -6.258477827057168e-02), 1e-6);
    EXPECT_NEAR(SlotSamples[1].at(5, 4), std::atan2(-1.552230961346476e-01, 2.470452303185763e-02) * 180 / std::numbers::pi,
                1e-3);
    EXPECT_EQ(platform->status, " Spice Raw File loaded");
  }
  // Real and imaginary parts, as chosen.
  ResetGlobals();
  SpiceComplexForm = ComplexForm::RealImaginary;
  LoadFixture("ctl_ascii.raw", "Spice Raw");
  EXPECT_EQ(Names(1)[3], "re v(out)");
  EXPECT_FLOAT_EQ(SlotSamples[1].at(1, 3), 9.960676824071726e-01f);
  EXPECT_FLOAT_EQ(SlotSamples[1].at(1, 4), -6.258477827057168e-02f);
}

TEST_F(SimulatorTest, TheClassicLayoutStillGoesToItsOwnReader) {
  LoadPath(DataPath("spice/two_sections.lis"));
  const int viaDispatch = AppState.loadWindowCount;
  const std::vector<std::string> names = Names(1);
  ResetGlobals();
  LoadRequest.fileType = "Spice";
  LoadRequest.path = DataPath("spice/two_sections.lis");
  AppState.firstLoadWindow = 1;
  ReadSpiceListing();
  EXPECT_EQ(AppState.loadWindowCount, viaDispatch);
  EXPECT_EQ(Names(1), names);
  EXPECT_GT(viaDispatch, 0);
}

TEST_F(SimulatorTest, FilesThatAreNoSimulatorOutput) {
  const struct { const char* name; std::string bytes; const char* type; const char* box; } cases[] = {
      {"no pattern", "just text\nand more\n", "Spice",
       "File Load Error: [Load stopped] Spice file pattern not found. No data available."},
      {"a listing as raw", "Circuit: x\nIndex time v(1)\n------------\n0 0 1\n", "Spice Raw",
       "File Load Error: [Raw file, plot 1, line 1: a raw file begins with Title:, not \"Circuit\"] Reading Spice Raw File"},
      {"no points", "Title: t\nPlotname: p\nFlags: real\nNo. Variables: 1\nVariables:\n\t0\ttime\ttime\nValues:\n",
       "Spice", "File Load Error: [Raw file, plot 1, line 7: no No. Points: before Values:] Reading Spice Raw File"},
      {"variables missing", "Title: t\nNo. Variables: 3\nNo. Points: 2\nVariables:\n\t0\ttime\ttime\n", "Spice",
       "File Load Error: [Raw file, plot 1, line 5: variable 1 missing] Reading Spice Raw File"},
      {"bad value", "Title: t\nNo. Variables: 2\nNo. Points: 2\nVariables:\n 0 time time\n 1 v(1) voltage\n"
                    "Values:\n0 0 1\n1 1 oops\n", "Spice",
       "File Load Error: [Raw file, plot 1, line 9: \"oops\" is no value of point 1] Reading Spice Raw File"},
      {"listing row short", "Index time v(1) v(2)\n--------------------\n0 0 1 2\n1 1 2\n", "Spice",
       "File Load Error: [Listing line 4: 1 values for the 2 columns of its heading] Reading Spice File"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResetGlobals();
    platform->boxes.clear();
    platform->QueueAnswer(MsgAnswer::Ok);
    LoadPath(Write("bad.txt", c.bytes), c.type, 3);
    EXPECT_EQ(LastBox(), c.box);
    EXPECT_EQ(AppState.loadWindowCount, 0);
    EXPECT_EQ(AppState.busyCode, kBusyLoadFailed);
    EXPECT_EQ(platform->status, " Error - Data File not correctly loaded.");
    EXPECT_FALSE(SlotInUse(3));
  }
}

TEST_F(SimulatorTest, ARawFileCutShortKeepsItsCompletePoints) {
  // A binary raw file still being written: the complete points load.
  std::ifstream in(DataPath("ngspice/rc_tran.raw"), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  size_t data = bytes.find("Binary:\n") + 8;
  LoadPath(Write("cut.raw", bytes.substr(0, data + 10 * 32 + 17)));
  ASSERT_EQ(AppState.loadWindowCount, 1);
  EXPECT_EQ(WindowTable[1].numSamples, 10);
  EXPECT_NE(LoadReportText().find("Transient Analysis: the file holds 10 of its 79 points"), std::string::npos);
}

TEST_F(SimulatorTest, RawParserLimitsPointsAndSplitsManyVectors) {
  // 9 real vectors and 40000 points: X plus 6 and X plus 2 signals, the first 32767 points.
  std::string raw = "Title: big\nPlotname: Transient Analysis\nFlags: real\nNo. Variables: 10\nNo. Points: 40000\n"
                    "Variables:\n";
  for (int v = 0; v < 10; ++v) raw += "\t" + std::to_string(v) + "\t" + (v ? "v(" + std::to_string(v) + ")" : "time") +
                                      "\t" + (v ? "voltage" : "time") + "\n";
  raw += "Binary:\n";
  for (int r = 0; r < 40000; ++r)
    for (int v = 0; v < 10; ++v) {
      double d = r + v * 0.5;
      raw.append(reinterpret_cast<const char*>(&d), 8);
    }
  LoadPath(Write("big.raw", raw));
  ASSERT_EQ(AppState.loadWindowCount, 2);
  EXPECT_EQ(WindowTable[1].numSignals, 6);
  EXPECT_EQ(WindowTable[2].numSignals, 3);
  EXPECT_EQ(WindowTable[2].signalNames[3], "v(9)");
  EXPECT_EQ(WindowTable[1].numSamples, 32767);
  EXPECT_FLOAT_EQ(SlotSamples[2].at(32767, 3), 32766 + 4.5f);
  EXPECT_EQ(Column(1, 0), Column(2, 0));
  EXPECT_NE(LoadNoticeSummary().find("Transient Analysis: first 32767 of 40000 points"), std::string::npos);
}

// The same three circuits simulated now, in both forms: the listing's
// samples agree with the raw vectors within its printed precision.
TEST_F(SimulatorTest, NgspiceOutputsOfThreeCircuitsAgree) {
  if (std::system("ngspice --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "ngspice is not installed";
  const std::string dir = TempDir().string();
  auto run = [&](const std::string& name, const std::string& circuit) {
    std::ofstream(dir + "/" + name + ".cir") << circuit;
    std::string cmd = "cd '" + dir + "' && ngspice -b " + name + ".cir > " + name + ".lis 2>/dev/null && ngspice -b -r " +
                      name + ".raw " + name + ".cir > /dev/null 2>&1 && SPICE_ASCIIRAWFILE=1 ngspice -b -r " + name +
                      "_ascii.raw " + name + ".cir > /dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  };
  run("rc", "RC charging transient\nV1 in 0 PULSE(0 1 0 1n 1n 1 2)\nR1 in out 1k\nC1 out 0 1u\n"
            ".tran 0.1m 5m\n.print tran v(in) v(out)\n.end\n");
  run("ac", "RC low-pass AC sweep\nV1 in 0 AC 1\nR1 in out 1k\nC1 out 0 1u\n.ac dec 5 10 100k\n"
            ".print ac vm(out) vp(out)\n.end\n");
  run("diode", "Diode DC sweep\nV1 a 0 DC 0\nR1 a k 100\nD1 k 0 dmod\n.model dmod D(IS=1e-14)\n"
               ".dc V1 0 1 0.1\n.print dc v(k) i(V1)\n.end\n");
  const struct { const char* name; std::vector<std::pair<std::string, std::string>> pairs; double phase; } cases[] = {
      {"rc", {{"time", "time"}, {"v(in)", "v(in)"}, {"v(out)", "v(out)"}}, 0},
      {"ac", {{"frequency", "frequency"}, {"vm(out)", "mag v(out)"}, {"vp(out)", "phase v(out)"}}, 180 / std::numbers::pi},
      {"diode", {{"v-sweep", "v(v-sweep)"}, {"v(k)", "v(k)"}, {"v1#branch", "i(v1)"}}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* raw : {".raw", "_ascii.raw"}) {
      SCOPED_TRACE(raw);
      ResetGlobals();
      LoadPath(dir + "/" + c.name + ".lis", "Spice", 1);
      LoadPath(dir + "/" + c.name + raw, "Spice", 2);
      ASSERT_TRUE(SlotInUse(1) && SlotInUse(2));
      ASSERT_EQ(WindowTable[1].numSamples, WindowTable[2].numSamples);
      EXPECT_GE(WindowTable[1].numSamples, 11);
      for (const auto& [printed, vector] : c.pairs) {
        SCOPED_TRACE(printed);
        double scale = printed == "vp(out)" ? c.phase : 1.0;
        ExpectClose(Column(1, SignalOf(1, printed)), Column(2, SignalOf(2, vector)), scale);
      }
    }
  }
}
