// The Options dialog's rules on its control values: what the controls
// show, how Save Changes stores them (clamps, faults and their messages,
// the settings file), the font lists and the list key filter.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "workbench/options_logic.h"
#include "files/name_tables.h"
#include "files/settings.h"
#include "support/fixture.h"

namespace {

class OptionsLogicTest : public VtTest {
 protected:
  void SetUp() override {
    VtTest::SetUp();
    SavedPlacement = MainWindowPlacement{};
    AppOptionsRecord& o = AppOptions;
    o.editCommand = "gedit";
    o.editSendKeys = "^{END}";
    o.buildCommand = "builder --new";
    o.buildSendKeys = "%fo";
    o.gridDivisions = 8;
    o.numDigits = 6;
    o.splinePoints = 20;
    o.legendChars = 12;
    o.plotLineWidth = 3;
    o.markerWidth = 7;
    o.markerKeyCode = 32;
    o.markerType = 1;
    o.gridColor = ColorValue("Gray", 1);
    o.backColor = ColorValue("Yellow", 1);
    o.legendUnits = kTrue;
    o.polarAxis = kFalse;
    o.toolTips = kTrue;
    o.confirmDelete = kFalse;
    PrintSettings.windowGap = 0.25f;
    PrintSettings.physicalMargin = 360;
  }
  OptionsControls Loaded() {
    OptionsControls c;
    LoadOptionsControls(c, FontSpec{"DejaVu Sans", 10, false}, {"DejaVu Sans", "DejaVu Serif"});
    return c;
  }
  std::string Ini() {
    std::ifstream in(TempDir() / "WIN.INI", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

TEST_F(OptionsLogicTest, LoadShowsEveryFieldAndSavingUnchangedKeepsThem) {
  OptionsControls c = Loaded();
  EXPECT_EQ(c.txtEditApp, "gedit");
  EXPECT_EQ(c.txtEditSendKeys, "^{END}");
  EXPECT_EQ(c.txtBuildApp, "builder --new");
  EXPECT_EQ(c.txtBuildSendKeys, "%fo");
  EXPECT_EQ(c.txtNumGrids, " 8");
  EXPECT_EQ(c.txtNumDigits, " 6");
  EXPECT_EQ(c.txtNumSpline, " 20");
  EXPECT_EQ(c.txtNumLegChars, " 12");
  EXPECT_EQ(c.txtPlotWidth, " 3");
  EXPECT_EQ(c.txtMarkerWidth, " 7");
  EXPECT_EQ(c.txtMarkerKey, " 32");
  EXPECT_EQ(c.txtWinGap, " .25");
  EXPECT_EQ(c.txtPhyMar, " 360");
  EXPECT_TRUE(c.chkLegUnits);
  EXPECT_FALSE(c.chkPolarAxis);
  EXPECT_TRUE(c.chkToolTips);
  EXPECT_FALSE(c.chkConfermDel);
  EXPECT_TRUE(c.optCross);
  EXPECT_FALSE(c.optCircle);
  ASSERT_EQ(c.colorNames.size(), 10u);
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(c.colorNames[static_cast<size_t>(i - 1)], ColorName(i));
  EXPECT_EQ(c.colorNames[static_cast<size_t>(c.cboGridColor)], "Gray");
  EXPECT_EQ(c.colorNames[static_cast<size_t>(c.cboPlotColor)], "Yellow");
  EXPECT_EQ(c.cboFontName, "DejaVu Sans");
  EXPECT_EQ(c.cboFontSize, " 10");
  ASSERT_EQ(c.fontSizes.size(), 16u);
  EXPECT_EQ(c.fontSizes.front(), " 5");
  EXPECT_EQ(c.fontSizes.back(), " 20");

  AppOptionsRecord before = AppOptions;
  PrintSettingsRecord printBefore = PrintSettings;
  AppOptions = AppOptionsRecord{};
  PrintSettings = PrintSettingsRecord{};
  int fontSteps = 0;
  SaveOptionsControls(c, [&] { ++fontSteps; });
  const AppOptionsRecord& o = AppOptions;
  EXPECT_EQ(o.editCommand, before.editCommand);
  EXPECT_EQ(o.editSendKeys, before.editSendKeys);
  EXPECT_EQ(o.buildCommand, before.buildCommand);
  EXPECT_EQ(o.buildSendKeys, before.buildSendKeys);
  EXPECT_EQ(o.gridDivisions, before.gridDivisions);
  EXPECT_EQ(o.numDigits, before.numDigits);
  EXPECT_EQ(o.splinePoints, before.splinePoints);
  EXPECT_EQ(o.legendChars, before.legendChars);
  EXPECT_EQ(o.plotLineWidth, before.plotLineWidth);
  EXPECT_EQ(o.markerWidth, before.markerWidth);
  EXPECT_EQ(o.markerKeyCode, before.markerKeyCode);
  EXPECT_EQ(o.markerType, before.markerType);
  EXPECT_EQ(o.gridColor, before.gridColor);
  EXPECT_EQ(o.backColor, before.backColor);
  EXPECT_EQ(o.legendUnits, before.legendUnits);
  EXPECT_EQ(o.polarAxis, before.polarAxis);
  EXPECT_EQ(o.toolTips, before.toolTips);
  EXPECT_EQ(o.confirmDelete, before.confirmDelete);
  EXPECT_EQ(PrintSettings.windowGap, printBefore.windowGap);
  EXPECT_EQ(PrintSettings.physicalMargin, printBefore.physicalMargin);
  EXPECT_EQ(fontSteps, 1);
  EXPECT_TRUE(platform->boxes.empty());
}

// Each row changes one box; the field gets `stored`, or keeps its value and
// the step reports `error`.
TEST_F(OptionsLogicTest, SaveClampsAndReportsBadValuesStepByStep) {
  struct Row {
    const char* what;
    std::string OptionsControls::*box;
    const char* text;
    std::function<double()> field;
    double stored;
    const char* error;
  };
  auto& o = AppOptions;
  const Row rows[] = {
      {"0 grid lines store 1", &OptionsControls::txtNumGrids, "0", [&] { return o.gridDivisions; }, 1, ""},
      {"grid text without a number", &OptionsControls::txtNumGrids, "many", [&] { return o.gridDivisions; }, 1, ""},
      {"grid halves to even", &OptionsControls::txtNumGrids, " 2.5", [&] { return o.gridDivisions; }, 2, ""},
      {"grid of 256", &OptionsControls::txtNumGrids, "256", [&] { return o.gridDivisions; }, 8, "Overflow"},
      {"2 digits store 4", &OptionsControls::txtNumDigits, "2", [&] { return o.numDigits; }, 4, ""},
      {"9 digits", &OptionsControls::txtNumDigits, "9", [&] { return o.numDigits; }, 9, ""},
      {"negative digits", &OptionsControls::txtNumDigits, "-3", [&] { return o.numDigits; }, 6, "Overflow"},
      {"3 legend chars store 4", &OptionsControls::txtNumLegChars, "3", [&] { return o.legendChars; }, 4, ""},
      {"0 spline points store 1", &OptionsControls::txtNumSpline, "0", [&] { return o.splinePoints; }, 1, ""},
      {"line width 0 stores 1", &OptionsControls::txtPlotWidth, "0", [&] { return o.plotLineWidth; }, 1, ""},
      {"line width -5 stores 1", &OptionsControls::txtPlotWidth, "-5", [&] { return o.plotLineWidth; }, 1, ""},
      {"line width 300 fits a short", &OptionsControls::txtPlotWidth, "300", [&] { return o.plotLineWidth; }, 300, ""},
      {"line width beyond a short", &OptionsControls::txtPlotWidth, "40000", [&] { return o.plotLineWidth; }, 3,
       "Overflow"},
      {"marker width 300", &OptionsControls::txtMarkerWidth, "300", [&] { return o.markerWidth; }, 7, "Overflow"},
      {"marker width 0 stores 1", &OptionsControls::txtMarkerWidth, "0", [&] { return o.markerWidth; }, 1, ""},
      {"marker key 0 stays 0", &OptionsControls::txtMarkerKey, "0", [&] { return o.markerKeyCode; }, 0, ""},
      {"marker key 255", &OptionsControls::txtMarkerKey, "255", [&] { return o.markerKeyCode; }, 255, ""},
      {"marker key -1", &OptionsControls::txtMarkerKey, "-1", [&] { return o.markerKeyCode; }, 32, "Overflow"},
      {"number beyond a double", &OptionsControls::txtMarkerKey, "1e999", [&] { return o.markerKeyCode; }, 32,
       "Overflow"},
      {"window gap", &OptionsControls::txtWinGap, " 1.5E+00 ", [&] { return PrintSettings.windowGap; }, 1.5, ""},
      {"window gap not a number", &OptionsControls::txtWinGap, "wide", [&] { return PrintSettings.windowGap; }, 0.25,
       "Type mismatch"},
      {"window gap with trailing text", &OptionsControls::txtWinGap, "2cm", [&] { return PrintSettings.windowGap; },
       0.25, "Type mismatch"},
      {"window gap empty", &OptionsControls::txtWinGap, "", [&] { return PrintSettings.windowGap; }, 0.25,
       "Type mismatch"},
      {"margin beyond a single", &OptionsControls::txtPhyMar, "1e40", [&] { return PrintSettings.physicalMargin; },
       360, "Overflow"},
      {"margin negative", &OptionsControls::txtPhyMar, "-.5", [&] { return PrintSettings.physicalMargin; }, -0.5, ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    SetUp();
    OptionsControls c = Loaded();
    c.*(r.box) = r.text;
    c.txtEditApp = "kate";  // a field of the first step, to see the rest still stored
    c.chkPolarAxis = true;
    if (*r.error) platform->QueueAnswer(MsgAnswer::Ok);
    SaveOptionsControls(c, {});
    EXPECT_DOUBLE_EQ(r.field(), r.stored);
    EXPECT_EQ(AppOptions.editCommand, "kate");
    EXPECT_EQ(AppOptions.polarAxis, kTrue);
    if (*r.error) {
      ASSERT_EQ(platform->boxes.size(), 1u);
      EXPECT_EQ(platform->boxes[0].text, std::string("Error: [") + r.error + "] ");
      EXPECT_EQ(platform->boxes[0].icon, MsgIcon::Exclamation);
      EXPECT_EQ(platform->boxes[0].buttons, MsgButtons::Ok);
    } else {
      EXPECT_TRUE(platform->boxes.empty()) << platform->boxes[0].text;
    }
  }
}

TEST_F(OptionsLogicTest, AFailedStepStillSavesTheRestAndWritesTheSettingsFile) {
  OptionsControls c = Loaded();
  c.txtMarkerWidth = "300";
  c.txtNumGrids = "0";
  c.txtNumDigits = "2";
  c.chkConfermDel = true;
  c.optCircle = true;
  c.optCross = false;
  c.cboPlotColor = 0;  // "White"
  c.txtMarkerKey = "65";
  platform->QueueAnswer(MsgAnswer::Ok);
  SaveOptionsControls(c, [] {
    SavedPlacement.fontName = "DejaVu Serif";
    SavedPlacement.fontSize = 12;
  });
  EXPECT_EQ(platform->BoxTexts(), std::vector<std::string>{"Error: [Overflow] "});
  EXPECT_EQ(AppOptions.markerWidth, 7);
  EXPECT_EQ(AppOptions.gridDivisions, 1);
  EXPECT_EQ(AppOptions.numDigits, 4);
  EXPECT_EQ(AppOptions.confirmDelete, kTrue);
  EXPECT_EQ(AppOptions.markerType, 0);
  EXPECT_EQ(AppOptions.backColor, ColorValue("White", 1));
  EXPECT_EQ(AppOptions.markerKeyCode, 65);
  std::string ini = Ini();
  EXPECT_NE(ini.find("INTER_ACT= 7, 65, 0,-1,-1"), std::string::npos) << ini;
  EXPECT_NE(ini.find("DISP_OPTN= 4, 1, 12, 20, 3"), std::string::npos) << ini;
  EXPECT_NE(ini.find("DejaVu Serif, 12"), std::string::npos) << ini;
  ASSERT_GE(platform->statusHistory.size(), 2u);
  EXPECT_EQ(platform->statusHistory[platform->statusHistory.size() - 2], " Saving Options settings");
  EXPECT_EQ(platform->status, " ");
}

TEST_F(OptionsLogicTest, ColourListsStoreTheLightColourOfTheirEntryOrKeepTheColour) {
  AppOptions.gridColor = 0x123456;  // no colour of the table
  OptionsControls c = Loaded();
  EXPECT_EQ(c.cboGridColor, -1);
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(c.colorNames[static_cast<size_t>(i)]);
    c.cboGridColor = -1;
    c.cboPlotColor = i;
    SaveOptionsControls(c, {});
    EXPECT_EQ(AppOptions.gridColor, 0x123456);
    EXPECT_EQ(AppOptions.backColor, ColorValue(c.colorNames[static_cast<size_t>(i)], 1));
    // What was stored shows again as the same entry.
    EXPECT_EQ(Loaded().cboPlotColor, i);
  }
}

TEST_F(OptionsLogicTest, FontListsOfferPrintableFontsAndTakeSensibleSizes) {
  EXPECT_EQ(PrintableFontNames({"Zeta", "Fixed", "alpha", "Beta", "beta", ""}, {"BETA", "zeta", "Alpha", "Other"}),
            (std::vector<std::string>{"alpha", "Beta", "Zeta"}));
  EXPECT_TRUE(PrintableFontNames({"Fixed"}, {}).empty());

  struct { const char* text; double size; } sizes[] = {
      {" 12", 12}, {"10.5", 10.5}, {"8pt", 8}, {"0", 0}, {"-4", 0}, {"big", 0}, {"1e999", 0}, {"5000", 0}};
  for (const auto& s : sizes) EXPECT_DOUBLE_EQ(FontSizeOf(s.text), s.size) << s.text;
  EXPECT_EQ(FontSizeText(10.5), " 10.5");
  EXPECT_EQ(FontSizeText(9), " 9");

  EXPECT_TRUE(CheckFontTaken("DejaVu Sans", "dejavu sans"));
  EXPECT_TRUE(platform->boxes.empty());
  platform->QueueAnswer(MsgAnswer::Ok);
  EXPECT_FALSE(CheckFontTaken("No Such Face", "DejaVu Sans"));
  ASSERT_EQ(platform->boxes.size(), 1u);
  EXPECT_EQ(platform->boxes[0].text, "Graphic Font failed to change - Select another Name/Size");
  EXPECT_EQ(platform->boxes[0].icon, MsgIcon::Critical);
}

TEST_F(OptionsLogicTest, ListsSwallowCtrlXAndCtrlYWithABeep) {
  struct { int ch; bool swallowed; } keys[] = {{24, true}, {25, true}, {3, false}, {22, false}, {'x', false},
                                               {'Y', false}, {0, false}};
  for (const auto& k : keys) {
    int before = platform->beeps;
    EXPECT_EQ(OptionsListKeySwallowed(k.ch), k.swallowed) << k.ch;
    EXPECT_EQ(platform->beeps - before, k.swallowed ? 1 : 0) << k.ch;
  }
}

}  // namespace
