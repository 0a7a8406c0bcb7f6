// Every example in examples/ loads without a question or a message.
#include <filesystem>
#include <string>

#include "core/globals.h"
#include "workbench/load_pipeline.h"
#include "files/data_reader.h"
#include "files/spice_reader.h"
#include "support/fixture.h"
#include "workbench/reset.h"

namespace {
class ExamplesTest : public VtTest {
 protected:
  // examples/ beside tests/, found from this source file so that the test
  // does not depend on its working folder.
  static std::string Example(const std::string& name) {
    // Two steps up from the folder of this source file lead to the folder that holds examples/.
    return (std::filesystem::path(__FILE__).parent_path() / ".." / ".." / "examples" / name).string();
  }
  // Calls the reader directly, without the rest of the load pipeline. The readers take no
  // arguments: file, type and first slot reach them through LoadRequest and AppState.
  void Load(const std::string& name, const char* type) {
    LoadRequest.fileType = type;
    LoadRequest.path = Example(name);
    AppState.firstLoadWindow = 1;
    if (LoadRequest.fileType == "Spice")
      ReadSpiceListing();
    else
      ReadDataFile();
  }
};
}  // namespace

TEST_F(ExamplesTest, EachLoadsWithoutAnyBox) {
  const struct {
    const char* file;
    const char* type;
    int windows;
    int samples;    // of the first window
    int signals;
    const char* name1;  // name of signal 1 of the first window
  } cases[] = {
      {"demo.dat", "Vantorel", 3, 200, 2, "Current"},
      {"spreadsheet.csv", "Vantorel", 1, 120, 2, "Load (A)"},
      {"blank_separated.txt", "Vantorel", 1, 100, 2, "Signal_1"},
      {"dadisp_recorder.dat", "DADiSP", 1, 300, 3, "Inlet"},
      {"binary.dat", "Vantorel", 1, 500, 2, "Input"},
      {"multi_window.dat", "Vantorel", 2, 200, 2, "Phase A"},
      {"polar_histogram.dat", "Vantorel", 2, 181, 2, "E-plane"},
      {"rc_filter.lis", "Spice", 2, 51, 2, "V(1)"},
  };
  // The trace names the file in each failure message, since all cases share the same checks.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // Must come before Load, which sets the request in the globals; it also keeps one example's
    // windows out of the next case.
    ResetGlobals();
    Load(c.file, c.type);
    EXPECT_TRUE(platform->boxes.empty());
    // After the reader alone the busy code still says loading.
    EXPECT_EQ(AppState.busyCode, kBusyLoading);
    EXPECT_EQ(AppState.loadWindowCount, c.windows);
    EXPECT_EQ(WindowTable[1].numSamples, c.samples);
    EXPECT_EQ(WindowTable[1].numSignals, c.signals);
    EXPECT_EQ(WindowTable[1].signalNames[1], c.name1);
  }
}

TEST_F(ExamplesTest, DemoThroughThePipeline) {
  LoadRequest.fileType = "Vantorel";
  LoadRequest.path = Example("demo.dat");
  AppState.firstLoadWindow = 1;
  // Unlike Load above, this goes on to the plot windows, so their captions can be checked.
  RunLoadPipeline("loadfile");
  EXPECT_TRUE(platform->boxes.empty());
  EXPECT_EQ(platform->plotWindows[1].caption, " 1: Motor start-up");
  EXPECT_EQ(platform->plotWindows[2].caption, " 2: Bearing vibration");
  EXPECT_EQ(platform->plotWindows[3].caption, " 3: Low-pass filter response");
  // Three windows starting at slot 1 move the next load to slot 4.
  EXPECT_EQ(AppState.firstLoadWindow, 4);
  EXPECT_EQ(AppState.comment, "Motor test bench");
  const PlotWindow& vib = WindowTable[2];
  // The header asked for its spectrum, which the load ran once.
  EXPECT_EQ(vib.loadOperation, 0);
  // rfind with position 0 looks only at the start, so 0 means the name begins with "S.".
  EXPECT_EQ(vib.signalNames[1].rfind("S.", 0), 0u);
  EXPECT_EQ(vib.signalUnits[0].rfind("Cycles/", 0), 0u);
  const PlotWindow& filter = WindowTable[3];
  // These settings come from the data set's own header.
  EXPECT_TRUE(filter.xLog);
  EXPECT_EQ(filter.xMin, 10.0f);
  EXPECT_EQ(filter.symbols[1].pointType, 2);
  EXPECT_EQ(filter.symbols[2].color, 33023);
  EXPECT_EQ(WindowTable[1].symbols[1].pointType, 8);
}
