#include "workbench/signal_panel.h"

#include <gtest/gtest.h>

#include "workbench/main_commands.h"
#include "core/window_data.h"
#include "files/name_tables.h"
#include "support/fixture.h"
#include "workbench/reset.h"

namespace {

std::string SlotName(int s) {
  std::string name = "w";
  name += std::to_string(s);
  return name;
}

class SignalPanel : public VtTest {
 protected:
  // A loaded window: `signals` Y signals of n samples.
  void Loaded(int slot, const std::string& name, int signals = 2, int n = 5) {
    PlotWindow& w = WindowTable[slot];
    w.dataSetName = name;
    w.plotType = 1;
    w.connType = 2;
    w.viewArea = 2;
    w.numSamples = static_cast<int16_t>(n);
    w.numSignals = static_cast<uint8_t>(signals);
    w.signalNames = {"Time", "Volt", "Amp", "", "", "", ""};
    w.signalUnits = {"s", "V", "A", "", "", "", ""};
    SlotSamples[slot].Redim(n, signals);
    for (int i = 1; i <= n; ++i)
      for (int s = 0; s <= signals; ++s) SlotSamples[slot].at(i, s) = static_cast<float>(i * (s + 1));
    WindowForms[slot].picWidth = 400;
    WindowForms[slot].picHeight = 300;
    platform->ShowPlotWindow(slot, SlotTag(slot), name);
  }
  void Show(int slot) {
    c.cboWindowTag = std::to_string(slot);
    PanelActivate(c);
    LoadWorkArray(slot);
  }
  SignalPanelControls c;
};

TEST_F(SignalPanel, ActivateListsEverySlotAndShowsTheTagsWindow) {
  Loaded(2, std::string(40, 'a') + "tail");
  PanelLoad(c);
  EXPECT_EQ(platform->statusHistory.front(), " Loading Control form... please wait.");
  EXPECT_EQ(c.logScaleItems, (std::vector<std::string>{"", "x", "y", "x,y"}));
  EXPECT_EQ(c.plotTypeItems.size(), 3u);
  EXPECT_EQ(c.viewModeItems.size(), 4u);
  Show(2);
  ASSERT_EQ(c.cboWindowItems.size(), 12u);
  EXPECT_EQ(c.cboWindowItems[0], "01> ");
  EXPECT_EQ(c.cboWindowItems[1], "02> " + std::string(26, 'a') + "tail");  // the last 30 characters
  EXPECT_EQ(c.cboWindowItems[11], "12> ");
  EXPECT_EQ(CurrentWindow, 2);
  EXPECT_EQ(c.cmdAddWindowCaption, "Delete");
  EXPECT_TRUE(c.headerEnabled);
  using Row = std::array<std::string, 3>;
  EXPECT_EQ(c.grdSig, (std::vector<Row>{{"X 0", "Time", "s"}, {"Y 1", "Volt", "V"}, {"Y 2", "Amp", "A"}}));
  EXPECT_EQ(c.cboPlotType, PlotTypeName(1));
  EXPECT_EQ(c.cboConnType, ConnTypeName(2));
  EXPECT_EQ(c.cboViewMode, ViewAreaName(2));
  EXPECT_EQ(c.cboLogScale, "");
  EXPECT_EQ(c.grdGlobal[2].signalCount, " 2");
  EXPECT_EQ(c.grdGlobal[2].sampleCount, " 5");
  EXPECT_EQ(c.txtNumSamp, "5");
  // Loaded signals without an equation are marked as data.
  EXPECT_EQ(WindowTable[2].equations[1], "Data ");
  // No Tag: window 1, a free slot.
  c.cboWindowTag.clear();
  PanelActivate(c);
  EXPECT_EQ(CurrentWindow, 1);
  EXPECT_EQ(c.cmdAddWindowCaption, "Add ...");
  EXPECT_FALSE(c.headerEnabled);
  EXPECT_FALSE(c.tabsEnabled);
  EXPECT_FALSE(c.cmdRedrawEnabled);
  EXPECT_TRUE(c.grdSig.empty());
  // Back on a used window, Redraw is offered again.
  PanelWindowChosen(c, 1);
  EXPECT_TRUE(c.cmdRedrawEnabled);
  EXPECT_EQ(platform->status, " ");
}

TEST_F(SignalPanel, LogScaleTableBothWays) {
  struct Case { bool x, y; const char* entry; const char* pair; };
  const Case cases[] = {{false, false, "", "0,0"}, {true, false, "x", "-1,0"},
                        {false, true, "y", "0,-1"}, {true, true, "x,y", "-1,-1"}};
  Loaded(1, "a");
  Show(1);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.entry);
    EXPECT_EQ(LogScaleEntry(k.x, k.y), k.entry);
    EXPECT_EQ(LogScaleCode(k.entry), k.pair);
    WindowTable[1].xLog = ToFlag(!k.x);
    WindowTable[1].yLog = ToFlag(!k.y);
    PanelLogScaleChosen(c, k.entry);
    EXPECT_EQ(WindowTable[1].xLog, ToFlag(k.x));
    EXPECT_EQ(WindowTable[1].yLog, ToFlag(k.y));
  }
}

TEST_F(SignalPanel, SettingListsWriteTheirCodes) {
  Loaded(1, "a");
  Show(1);
  PanelPlotTypeChosen(c, PlotTypeName(3));
  PanelConnTypeChosen(c, ConnTypeName(1));
  PanelViewModeChosen(c, ViewAreaName(4));
  EXPECT_EQ(WindowTable[1].plotType, 3);
  EXPECT_EQ(WindowTable[1].connType, 1);
  EXPECT_EQ(WindowTable[1].viewArea, 4);
  PanelPlotTypeChosen(c, "no such type");  // an unknown word changes nothing
  EXPECT_EQ(WindowTable[1].plotType, 3);
}

TEST_F(SignalPanel, KeyFiltersTurnSeparatorsIntoUnderscores) {
  std::string typed;
  for (char ch : std::string("ab,c;")) typed += static_cast<char>(HeaderKeyFilter(ch));
  EXPECT_EQ(typed, "ab_c_");
  EXPECT_EQ(HeaderTextFilter("x;y,z"), "x_y_z");
  EXPECT_TRUE(PanelListKeySwallowed(24));
  EXPECT_TRUE(PanelListKeySwallowed(25));
  EXPECT_FALSE(PanelListKeySwallowed('x'));
  EXPECT_EQ(platform->beeps, 2);
}

TEST_F(SignalPanel, SignalEditorWritesNamesAndUnits) {
  Loaded(1, "a");
  Show(1);
  c.grdSigTag = "xx";  // while the grid is filled a selection opens no editor
  PanelSignalCellSelected(c, 2, 1);
  EXPECT_FALSE(c.txtSigVisible);
  c.grdSigTag.clear();
  PanelSignalCellSelected(c, 0, 1);  // the title row
  EXPECT_FALSE(c.txtSigVisible);
  PanelSignalCellSelected(c, 2, 1);
  EXPECT_TRUE(c.txtSigVisible);
  EXPECT_EQ(c.txtSig, "Volt");
  PanelSignalEdited(c, HeaderTextFilter("ab,c;"));
  EXPECT_EQ(WindowTable[1].signalNames[1], "ab_c_");
  EXPECT_EQ(c.grdSig[1][1], "ab_c_");
  PanelSignalCellSelected(c, 1, 2);
  PanelSignalEdited(c, "ms");
  EXPECT_EQ(WindowTable[1].signalUnits[0], "ms");
  PanelCaptionChanged(c, "New caption");
  EXPECT_EQ(WindowTable[1].dataSetName, "New caption");
  PanelDeactivate(c);
  EXPECT_FALSE(c.txtSigVisible);
  EXPECT_EQ(c.grdSigRow, 0);
}

TEST_F(SignalPanel, AddAndDeleteSignalStopAtTheLimits) {
  Loaded(1, "a", 1);
  Show(1);
  EXPECT_FALSE(c.cmdDelSigEnabled);
  EXPECT_TRUE(c.cmdAddSigEnabled);
  for (int n = 2; n <= 6; ++n) {
    PanelAddSignal(c);
    EXPECT_EQ(WindowTable[1].numSignals, n);
    EXPECT_EQ(WindowTable[1].equations[n], "?");
    EXPECT_EQ(LoadRequest.numSignals, n);
    EXPECT_EQ(WindowTable[1].signalMap[n], n);
    EXPECT_EQ(c.grdSig.size(), static_cast<size_t>(n + 1));
    EXPECT_TRUE(c.cmdDelSigEnabled);
  }
  EXPECT_FALSE(c.cmdAddSigEnabled);
  PanelAddSignal(c);  // at 6 nothing more
  EXPECT_EQ(WindowTable[1].numSignals, 6);
  for (int n = 5; n >= 1; --n) {
    PanelDeleteSignal(c);
    EXPECT_EQ(WindowTable[1].numSignals, n);
    EXPECT_TRUE(c.cmdAddSigEnabled);
  }
  EXPECT_FALSE(c.cmdDelSigEnabled);
  PanelDeleteSignal(c);
  EXPECT_EQ(WindowTable[1].numSignals, 1);
}

TEST_F(SignalPanel, SymbolEditsGoToTheRecord) {
  Loaded(1, "a");
  WindowTable[1].symbols[2] = {3, 4, ColorValue("Red", 0)};
  Show(1);
  EXPECT_EQ(c.grdSymbDef[2].line, 3);
  EXPECT_EQ(c.grdSymbDef[2].symbol, 4);
  EXPECT_EQ(c.grdSymbDef[2].color, ColorValue("Red", 2) - 1);
  EXPECT_EQ(c.grdSymbDef[2].name, "Amp");
  struct Case { int col; int pickerRow; int pickerCol; int leftCol; };
  const Case cases[] = {{kSymbLine, 1, 0, 0}, {kSymbSymbol, 7, 2, 2}, {kSymbColor, 3, 4, 4}};
  for (const Case& k : cases) {
    PanelSymbolCellChosen(c, 2, k.col);
    EXPECT_EQ(c.grdTempLeftCol, k.leftCol);
    PanelPickerChosen(c, k.pickerRow, k.pickerCol);
  }
  const SymbolDef& s = WindowTable[1].symbols[2];
  EXPECT_EQ(s.lineType, 1);
  EXPECT_EQ(s.pointType, 7);
  EXPECT_EQ(s.color, ColorValue(ColorName(4), 0));  // colour 4 is in picker row 3
  EXPECT_EQ(c.grdSymbDef[2].color, 3);
  // An entry outside the column's list, or of another list, changes nothing.
  PanelSymbolCellChosen(c, 2, kSymbLine);
  PanelPickerChosen(c, 8, 0);
  PanelPickerChosen(c, 2, 4);
  EXPECT_EQ(WindowTable[1].symbols[2].lineType, 1);
  PanelSymbolSizeChosen(c, 4);
  EXPECT_EQ(AppOptions.symbolSize, 4);
  EXPECT_TRUE(c.optLarge);
  EXPECT_FALSE(c.optSmall);
  PanelShowGridChanged(c, true);
  EXPECT_EQ(AppOptions.showGrid, kTrue);
  PanelCommentChanged(c, "note");
  EXPECT_EQ(AppState.comment, "note");
}

// Window, Add through the panel: the first free slot gets a one-signal
// window of 100 samples that waits for its data.
TEST_F(SignalPanel, WindowAddTakesTheFirstFreeSlot) {
  Loaded(1, "a");
  Loaded(3, "c");
  PanelOpenForNewWindow(c);
  EXPECT_EQ(AppState.newWindowState, 1);
  EXPECT_EQ(c.tag, "AddNewWindow");
  platform->QueueInput("Fresh,one");
  PanelActivate(c);
  ASSERT_EQ(platform->inputPrompts.size(), 1u);
  EXPECT_EQ(platform->inputPrompts[0], "Enter caption for new Window # 2");
  const PlotWindow& w = WindowTable[2];
  EXPECT_EQ(w.dataSetName, "Fresh_one");
  EXPECT_EQ(w.numSignals, 1);
  EXPECT_EQ(w.numSamples, 100);
  EXPECT_EQ(w.signalMap[1], 1);
  EXPECT_EQ(w.equations[1], "?");
  EXPECT_EQ(CurrentWindow, 2);
  EXPECT_EQ(AppState.newWindowState, 2);
  EXPECT_EQ(AppState.busyCode, 0);
  EXPECT_TRUE(platform->HasPlotWindow(2));
  EXPECT_EQ(platform->mdiLog.back(), "tile");
  EXPECT_EQ(c.cmdAddWindowCaption, "Delete");
  EXPECT_FALSE(c.cmdDelSigEnabled);
  EXPECT_EQ(c.tab, 0);
  // A second Window, Add is refused while this one waits.
  platform->QueueAnswer(MsgAnswer::Ok);
  PanelOpenForNewWindow(c);
  EXPECT_EQ(platform->boxes.back().text, kWaitForDataText);
  EXPECT_EQ(AppState.newWindowState, 2);
}

TEST_F(SignalPanel, EmptyCaptionOrCancelCreatesNothing) {
  for (bool cancel : {false, true}) {
    SCOPED_TRACE(cancel);
    ResetGlobals();
    platform = std::make_unique<ScriptedPlatform>();
    platform->onUnexpected = [](const std::string& what) { ADD_FAILURE() << what; };
    c = {};
    Loaded(1, "a");
    AppState.date = "01-02-2020";
    LoadRequest.path = "/data/a.dat";
    Show(1);
    const auto before = WindowTable;
    PanelOpenForNewWindow(c);
    if (cancel) platform->QueueInputCancel();
    else platform->QueueInput("");
    PanelActivate(c);
    for (int s = 1; s <= kMaxSlots; ++s) EXPECT_EQ(WindowTable[s].dataSetName, before[s].dataSetName);
    EXPECT_EQ(AppState.newWindowState, 0);
    EXPECT_EQ(AppState.date, "01-02-2020");
    EXPECT_EQ(LoadRequest.path, "/data/a.dat");
    EXPECT_EQ(CurrentWindow, 2);  // stays at the free slot
    EXPECT_TRUE(c.cmdAddWindowEnabled);
    EXPECT_TRUE(c.cboWindowEnabled);
    EXPECT_FALSE(platform->HasPlotWindow(2));
  }
}

TEST_F(SignalPanel, AddFromTheListUsesTheChosenFreeSlot) {
  Loaded(1, "a");
  Show(1);
  PanelWindowChosen(c, 4);
  EXPECT_EQ(c.cmdAddWindowCaption, "Add ...");
  platform->QueueInputCancel();
  PanelAddDeleteWindow(c);
  EXPECT_EQ(CurrentWindow, 5);  // the list's choice stays
  EXPECT_FALSE(SlotInUse(5));
  EXPECT_EQ(AppState.newWindowState, 0);
  // Window 1 chosen again: the emptied WorkArray is not window 1's, and
  // Close keeps the window with its samples.
  PanelWindowChosen(c, 0);
  PanelClose(c);
  EXPECT_TRUE(SlotInUse(1));
  // With an answer the list's slot is used.
  PanelWindowChosen(c, 4);
  platform->QueueInput("Five");
  PanelAddDeleteWindow(c);
  EXPECT_EQ(WindowTable[5].dataSetName, "Five");
  EXPECT_EQ(CurrentWindow, 5);
  EXPECT_EQ(AppState.newWindowState, 2);
  // The panel shows the new window, waiting for its equations.
  EXPECT_EQ(c.cboWindow, 4);
  EXPECT_EQ(c.cboWindowItems[4], "05> Five");
  EXPECT_TRUE(c.headerEnabled);
  EXPECT_EQ(c.cmdAddWindowCaption, "Delete");
  ASSERT_EQ(c.eqn.grdEqn.size(), 3u);
  EXPECT_EQ(c.eqn.grdEqn[2].equation, "?");
}

TEST_F(SignalPanel, FullTableGetsAMessageAndNoWindow) {
  for (int s = 1; s <= kMaxSlots; ++s) Loaded(s, SlotName(s));
  Show(4);
  PanelOpenForNewWindow(c);
  platform->QueueAnswer(MsgAnswer::Ok);
  PanelActivate(c);
  EXPECT_EQ(platform->boxes.back().text, kAllSlotsInUseText);
  EXPECT_TRUE(platform->inputPrompts.empty());
  EXPECT_EQ(AppState.newWindowState, 0);
  for (int s = 1; s <= kMaxSlots; ++s) EXPECT_EQ(WindowTable[s].dataSetName, SlotName(s));
  EXPECT_TRUE(c.cmdAddWindowEnabled);
}

TEST_F(SignalPanel, CloseRemovesANewWindowWithoutData) {
  Loaded(1, "a");
  PanelOpenForNewWindow(c);
  platform->QueueInput("Empty");
  PanelActivate(c);
  ASSERT_TRUE(SlotInUse(2));
  platform->QueueAnswer(MsgAnswer::Ok);
  PanelClose(c);
  EXPECT_EQ(platform->boxes.back().text, "Window:'02> Empty' does not contain valid data and will be removed.");
  EXPECT_EQ(platform->boxes.back().icon, MsgIcon::Information);
  EXPECT_FALSE(SlotInUse(2));
  EXPECT_FALSE(platform->HasPlotWindow(2));
  EXPECT_EQ(AppState.newWindowState, 0);
  EXPECT_FALSE(c.visible);
  EXPECT_TRUE(c.cmdRedrawEnabled);
  // A loaded window of a single sample is data: Close keeps it.
  Loaded(3, "one", 1, 1);
  Show(3);
  PanelClose(c);
  EXPECT_TRUE(SlotInUse(3));
}

TEST_F(SignalPanel, RedrawEndsTheWaitAndDraws) {
  Loaded(1, "a");
  Show(1);
  AppState.newWindowState = 2;
  WindowTable[1].xMin = WindowTable[1].xMax = kUnsetRange;
  PanelRedraw(c);
  EXPECT_EQ(AppState.newWindowState, 0);
  EXPECT_TRUE(Commands.windowCommands);
  // Rescaled from the data (the drawing rounds the ranges to its ticks).
  EXPECT_LE(WindowTable[1].xMin, 1.0f);
  EXPECT_GE(WindowTable[1].xMax, 5.0f);
  EXPECT_LT(WindowTable[1].xMax, 100.0f);
  EXPECT_GE(WindowTable[1].yMax, 15.0f);
  EXPECT_EQ(platform->mdiLog.back(), "repaint 1");
}

TEST_F(SignalPanel, SignalAddedButNotEvaluatedIsDrawnAsNothing) {
  for (int conn : {2, 3}) {  // straight lines and the spline
    SCOPED_TRACE(conn);
    Loaded(1, "a", 1, 5);
    WindowTable[1].connType = static_cast<uint8_t>(conn);
    Show(1);
    PanelAddSignal(c);
    PanelRedraw(c);
    EXPECT_TRUE(platform->boxes.empty());
    EXPECT_EQ(platform->status.find("Error"), std::string::npos) << platform->status;
    EXPECT_EQ(platform->mdiLog.back(), "repaint 1");
  }
}

TEST_F(SignalPanel, RedrawOfANewWindowBeforeEvaluateSaysSoOnce) {
  PanelOpenForNewWindow(c);
  platform->QueueInput("Fresh");
  PanelActivate(c);
  WindowForms[1].picWidth = 400;
  WindowForms[1].picHeight = 300;
  PanelAddSignal(c);
  platform->QueueAnswer(MsgAnswer::Ok);
  PanelRedraw(c);
  EXPECT_EQ(platform->BoxTexts(), std::vector<std::string>{kNoSamplesYetText});
  // The window still waits for its data.
  EXPECT_EQ(AppState.newWindowState, 2);
  // Redraw Now and Rescale Now of the main window say the same, once each.
  platform->boxes.clear();
  platform->QueueAnswer(MsgAnswer::Ok);
  CmdRedrawNow();
  platform->QueueAnswer(MsgAnswer::Ok);
  CmdRescaleNow();
  EXPECT_EQ(platform->BoxTexts(), (std::vector<std::string>{kNoSamplesYetText, kNoSamplesYetText}));
}

TEST_F(SignalPanel, ControlStatesFollowThePanelsState) {
  Loaded(1, "a");
  Show(1);
  // An equation being edited enables the Data check and the copy buttons ...
  AppState.equationHistory[1] = "sin(x)";
  EqnFillHistory(c.eqn);
  EqnCellSelected(c, 2, kEqnColumn);
  EqnEditorChanged(c, "x*2");
  EqnEditorFocused(c);
  EXPECT_TRUE(c.eqn.chkDataEnabled);
  EXPECT_TRUE(c.eqn.cmdCopyToEqnEnabled);
  EXPECT_TRUE(c.eqn.cmdCopyToHistEnabled);
  // ... choosing a window starts over: nothing is being edited.
  c.eqn.chkData = true;
  PanelWindowChosen(c, 0);
  EXPECT_FALSE(c.eqn.chkData);
  EXPECT_FALSE(c.eqn.chkDataEnabled);
  EXPECT_FALSE(c.eqn.cmdCopyToEqnEnabled);
  EXPECT_FALSE(c.eqn.cmdCopyToHistEnabled);
  EXPECT_FALSE(c.eqn.txtEqnVisible);
  // Deactivate hides both in-place editors and puts both grids on the title row.
  EqnCellSelected(c, 2, kEqnColumn);
  PanelSignalCellSelected(c, 1, 1);
  ASSERT_TRUE(c.eqn.txtEqnVisible && c.txtSigVisible);
  PanelDeactivate(c);
  EXPECT_FALSE(c.eqn.txtEqnVisible);
  EXPECT_FALSE(c.txtSigVisible);
  EXPECT_EQ(c.eqn.grdEqnRow, 0);
  EXPECT_EQ(c.grdSigRow, 0);
  // A free slot: header controls and tabs off, Redraw off, "Add ...".
  PanelWindowChosen(c, 5);
  EXPECT_FALSE(c.tabsEnabled);
  EXPECT_FALSE(c.headerEnabled);
  EXPECT_FALSE(c.cmdRedrawEnabled);
  EXPECT_EQ(c.tab, 0);
  EXPECT_EQ(c.cmdAddWindowCaption, "Add ...");
  PanelWindowChosen(c, 0);
  EXPECT_TRUE(c.tabsEnabled && c.headerEnabled && c.cmdRedrawEnabled);
  EXPECT_EQ(c.cmdAddWindowCaption, "Delete");
}

TEST_F(SignalPanel, DeleteWindowUnloadsAndShowsTheListAgain) {
  Loaded(1, "a");
  Loaded(2, "b");
  Show(2);
  PanelAddDeleteWindow(c);
  EXPECT_FALSE(SlotInUse(2));
  EXPECT_EQ(c.cboWindowItems[1], "02> ");
}

}  // namespace
