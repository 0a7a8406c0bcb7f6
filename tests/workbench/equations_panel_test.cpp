#include "workbench/equations_panel.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/numbers.h"
#include "workbench/signal_panel.h"
#include "core/window_data.h"
#include "equations/translator.h"
#include "support/fixture.h"

namespace {

class EquationsPanel : public VtTest {
 protected:
  // A loaded window of `signals` Y signals and n samples (value i x (s + 1)).
  void Loaded(int slot, int signals, int n) {
    PlotWindow& w = WindowTable[slot];
    w.dataSetName = "w" + std::to_string(slot);
    w.plotType = 1;
    w.connType = 2;
    w.viewArea = 1;
    w.numSamples = static_cast<int16_t>(n);
    w.numSignals = static_cast<uint8_t>(signals);
    w.signalNames = {"Time", "Volt", "Amp", "", "", "", ""};
    SlotSamples[slot].Redim(n, signals);
    for (int i = 1; i <= n; ++i)
      for (int s = 0; s <= signals; ++s) SlotSamples[slot].at(i, s) = static_cast<float>(i * (s + 1));
    WindowForms[slot].picWidth = 400;
    WindowForms[slot].picHeight = 300;
    platform->ShowPlotWindow(slot, SlotTag(slot), w.dataSetName);
  }
  void Show(int slot) {
    c.cboWindowTag = std::to_string(slot);
    PanelActivate(c);
    LoadWorkArray(slot);
  }
  void SetEquation(int row, const std::string& text) {
    EqnCellSelected(c, row, kEqnColumn);
    EqnEditorChanged(c, text);
  }
  // The message boxes shown since the last call.
  std::vector<std::string> Boxes() {
    std::vector<std::string> texts;
    for (const BoxRecord& b : platform->boxes) texts.push_back(b.text);
    platform->boxes.clear();
    return texts;
  }
  SignalPanelControls c;
};

TEST_F(EquationsPanel, GridShowsTheWindowsEquations) {
  Loaded(1, 2, 5);
  WindowTable[1].equations[1] = "sin(x)";
  Show(1);
  const EquationsTab& t = c.eqn;
  ASSERT_EQ(t.grdEqn.size(), 4u);
  EXPECT_EQ(t.grdEqn[0].equation, "Equation");
  EXPECT_EQ(t.grdEqn[1].signal, "X 0");
  EXPECT_EQ(t.grdEqn[3].signal, "Y 2");
  EXPECT_EQ(t.grdEqn[2].name, "Volt");
  EXPECT_EQ(t.grdEqn[1].equation, "Data ");
  EXPECT_EQ(t.grdEqn[2].equation, "sin(x)");
  EXPECT_TRUE(t.cmdEvalEnabled);  // one equation that is not data
  // Editing stores the equation and marks the row.
  SetEquation(3, "x*2");
  EqnEditorKeyPressed(c);
  EXPECT_EQ(WindowTable[1].equations[2], "x*2");
  RefreshRowPictures(c.eqn);
  EXPECT_EQ(t.grdEqn[3].picture, RowPicture::Edit);
  EXPECT_TRUE(t.grdEqnTag.empty());
  // A selection while the panel changes the grid does nothing.
  c.eqn.grdEqnTag = "Graphics";
  EqnCellSelected(c, 2, kEqnColumn);
  EXPECT_EQ(t.txtEqn, "x*2");
}

TEST_F(EquationsPanel, EvaluateComputesTheSignalsInOrderAndRedraws) {
  Loaded(1, 1, 100);
  Show(1);
  SetEquation(1, "i/100");
  SetEquation(2, "sin(2*pi*5*x)");
  WindowTable[1].xMin = WindowTable[1].xMax = kUnsetRange;
  EvaluateEquations(c);
  EXPECT_TRUE(Boxes().empty());
  const SampleMatrix& m = SlotSamples[1];
  ASSERT_EQ(m.samples, 100);
  for (int j : {1, 5, 37, 100}) {
    // The index i counts from 0 at sample 1.
    EXPECT_FLOAT_EQ(m.at(j, 0), (j - 1) / 100.0f);
    // Y1 sees the new X values.
    EXPECT_NEAR(m.at(j, 1), std::sin(2 * M_PI * 5 * ((j - 1) / 100.0f)), 1e-5);
  }
  EXPECT_EQ(c.eqn.rowStatus[1], kRowEvaluated);
  EXPECT_EQ(c.eqn.grdEqn[2].picture, RowPicture::Eval);
  EXPECT_TRUE(c.eqn.grdEqnTag.empty());
  EXPECT_TRUE(c.eqn.cmdEvalEnabled);
  EXPECT_EQ(platform->status.find("Error"), std::string::npos);
  EXPECT_FALSE(platform->progressVisible);
  // Rescaled from the new data and drawn.
  EXPECT_LE(WindowTable[1].xMin, 0.0f);
  EXPECT_GE(WindowTable[1].xMax, 0.99f);
}

TEST_F(EquationsPanel, CheckErrorsStopTheEvaluationAndKeepTheSamples) {
  struct Case {
    const char* x;
    const char* y;
    std::vector<std::string> boxes;
  };
  const std::string summaryX = "Error in signal: 'Time' in column ";
  const std::string summaryY = "Error in signal: 'Volt' in column ";
  const Case cases[] = {
      {"x+i", "x", {summaryX + "1\n\nX-axis cannot contain reference to ' x '.  Use index ' i ' or reference "
                               "another window ie. ' w1.0 '."}},
      {"x*2", "x", {summaryX + "1\n\nX-axis must contain reference to the index ' i ' or another window 'w '."}},
      {"i", "x+i", {summaryY + "3\n\nY-axis signal cannot contain reference to ' i '.  Use X-axis ' x ' or "
                               "another window ie. ' w1.1 '."}},
      {"i", "w1.1*2",
       {"Error: A Signal can only reference another Signal that comes before it in the same Window.",
        summaryY + "1\n\nError: A Signal can only reference another Signal that comes before it in the same "
                   "Window."}},
      {"i", "w5.1", {"Error: Reference to unavailable Window 5", summaryY + "1\n\nError: Reference to unavailable Window 5"}},
      {"i", "w2.3", {"Error: Reference to unavailable Signal 3 in Window 2",
                     summaryY + "1\n\nError: Reference to unavailable Signal 3 in Window 2"}},
  };
  Loaded(1, 1, 10);
  Loaded(2, 1, 10);
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.x) + " / " + k.y);
    Show(1);
    SetEquation(1, k.x);
    SetEquation(2, k.y);
    for (size_t i = 0; i < k.boxes.size(); ++i) platform->QueueAnswer(MsgAnswer::Ok);
    EvaluateEquations(c);
    EXPECT_EQ(Boxes(), k.boxes);
    EXPECT_EQ(platform->status, " Error in dataset evaluation.");
    EXPECT_FLOAT_EQ(SlotSamples[1].at(3, 1), 6.0f);  // nothing stored
    EXPECT_TRUE(c.eqn.grdEqnTag.empty());
  }
  // A translation error: its message and position.
  SetEquation(1, "i");
  SetEquation(2, "x+*3");
  platform->QueueAnswer(MsgAnswer::Ok);
  EvaluateEquations(c);
  std::vector<std::string> shown = Boxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].rfind(summaryY, 0), 0u) << shown[0];
  EXPECT_NE(shown[0].find("\n\n" + EquationErrorText), std::string::npos);
  EXPECT_EQ(c.eqn.grdEqn[2].picture, RowPicture::Error);
  // The X row pi alone is accepted: a constant X axis.
  SetEquation(1, "pi");
  SetEquation(2, "x");
  platform->QueueAnswer(MsgAnswer::Ok);  // the drawing then finds both ranges empty
  platform->QueueAnswer(MsgAnswer::Ok);
  EvaluateEquations(c);
  EXPECT_EQ(Boxes().size(), 2u);
  EXPECT_FLOAT_EQ(SlotSamples[1].at(7, 0), static_cast<float>(M_PI));
}

TEST_F(EquationsPanel, FaultIsReportedAndTheWindowLeftAsItWas) {
  Loaded(1, 1, 10);
  Show(1);
  c.eqn.optTrim = true;
  c.eqn.optHold = false;
  SetEquation(1, "i");
  SetEquation(2, "1/(x-5)");
  platform->QueueAnswer(MsgAnswer::Ok);
  EvaluateEquations(c);
  ASSERT_EQ(platform->boxes.size(), 1u);
  EXPECT_EQ(platform->boxes[0].text, "Untrapped error occured during equation evaluation:\n[ Division by zero ]");
  EXPECT_EQ(platform->boxes[0].icon, MsgIcon::Critical);
  EXPECT_EQ(c.eqn.rowStatus[2], kRowError);
  EXPECT_EQ(platform->status, " Error in dataset evaluation.");
  EXPECT_FLOAT_EQ(SlotSamples[1].at(3, 1), 6.0f);
  EXPECT_FLOAT_EQ(SlotSamples[1].at(3, 0), 3.0f);
  // The WorkArray holds the stored samples again, not the partial result.
  EXPECT_FLOAT_EQ(WorkArray.at(3, 1), 6.0f);
  EXPECT_TRUE(c.eqn.cmdEvalEnabled);
}

TEST_F(EquationsPanel, NumberOfPointsRules) {
  struct Case {
    int rule;  // 0 Hold, 1 Trim, 2 Pad
    const char* y;
    int points;
    const char* tag;
  };
  const Case cases[] = {
      {1, "w2.1+w3.1", 80, ""},  {2, "w2.1+w3.1", 100, ""},      {0, "w2.1+w3.1", 50, ""},
      {1, "decim(w2.1,4)", 25, ""}, {1, "inter(w2.1,3)", 298, ""}, {1, "fft(w2.1)", 128, ".78125"},
      {1, "spec(w2.1)", 64, ".78125"},
  };
  Loaded(2, 1, 100);
  Loaded(3, 1, 80);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.y);
    Loaded(1, 1, 50);
    Show(1);
    EqnPointsRuleChosen(c, k.rule);
    c.eqn.txtNumSampTag.clear();
    SetEquation(1, "w2.0");
    SetEquation(2, k.y);
    EvaluateEquations(c);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(WindowTable[1].numSamples, k.points);
    EXPECT_EQ(SlotSamples[1].samples, k.points);
    EXPECT_EQ(LeadingNumber(c.eqn.txtNumSampTag), LeadingNumber(k.tag));
  }
  // Hold with a length-changing function offers Trim.
  Loaded(1, 1, 50);
  Show(1);
  EqnPointsRuleChosen(c, 0);
  SetEquation(1, "w2.0");
  SetEquation(2, "decim(w2.1,2)");
  platform->QueueAnswer(MsgAnswer::Ok);
  EvaluateEquations(c);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Note: Operation will modify signal length.\nSet number of points "
                                              "selector to 'Trim'?"});
  EXPECT_TRUE(c.eqn.optTrim);
  EXPECT_EQ(WindowTable[1].numSamples, 50);
}

TEST_F(EquationsPanel, NumberOfPointsBoxCorrectsWithABeepAndWaitsForEvaluate) {
  Loaded(1, 1, 200);
  Show(1);
  struct Case {
    const char* typed;
    const char* shown;
    int beeps;
  };
  const Case cases[] = {{"40000", "32766", 1}, {"-5", "0", 1},       {"1e400", "32766", 1}, {"-1e400", "0", 1},
                        {"32765", "32765", 0}, {"12.5", "12.5", 0}, {"", "", 0},          {"abc", "abc", 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.typed);
    platform->beeps = 0;
    EqnNumSampTyped(c, k.typed);
    EXPECT_EQ(c.txtNumSamp, k.shown);
    EXPECT_EQ(platform->beeps, k.beeps);
    // No window changes before Evaluate.
    EXPECT_EQ(WindowTable[1].numSamples, 200);
  }
  // Up and Down step by 10 and select Hold; below 0 is corrected as typed.
  EqnPointsRuleChosen(c, 1);
  EqnNumSampTyped(c, "5");
  EqnNumSampStep(c, +1);
  EXPECT_EQ(c.txtNumSamp, "15");
  EXPECT_TRUE(c.eqn.optHold);
  platform->beeps = 0;
  EqnNumSampStep(c, -1);
  EqnNumSampStep(c, -1);
  EXPECT_EQ(c.txtNumSamp, "0");
  EXPECT_EQ(platform->beeps, 1);
  EqnNumSampTyped(c, "32760");
  EqnNumSampStep(c, +1);
  EXPECT_EQ(c.txtNumSamp, "32766");
  EXPECT_EQ(WindowTable[1].numSamples, 200);
  // Fewer than 2 points cannot make a window: refused, nothing changes.
  for (const char* few : {"0", "1"}) {
    EqnNumSampTyped(c, few);
    SetEquation(1, "i");
    SetEquation(2, "x*2");
    platform->QueueAnswer(MsgAnswer::Ok);
    EvaluateEquations(c);
    EXPECT_EQ(Boxes(), std::vector<std::string>{kTooFewPointsText});
    EXPECT_EQ(WindowTable[1].numSamples, 200);
    EXPECT_EQ(SlotSamples[1].samples, 200);
  }
  // The typed count survives the panel coming to the front again (as after
  // a message box), not the choice of another window.
  EqnNumSampTyped(c, "150");
  PanelActivate(c);
  EXPECT_EQ(c.txtNumSamp, "150");
  Loaded(2, 1, 30);
  Show(2);
  EXPECT_EQ(c.txtNumSamp, "30");
  Show(1);
  EXPECT_EQ(c.txtNumSamp, "200");
  // Evaluate takes the box's count.
  EqnNumSampTyped(c, "40000");
  SetEquation(1, "i");
  SetEquation(2, "x*2");
  EvaluateEquations(c);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(WindowTable[1].numSamples, 32766);
  EXPECT_EQ(SlotSamples[1].samples, 32766);
  EXPECT_FLOAT_EQ(SlotSamples[1].at(32766, 1), 2 * 32765.0f);
}

TEST_F(EquationsPanel, DataCheckEditsTheEquation) {
  struct Case {
    const char* before;
    bool check;
    const char* after;
  };
  const Case cases[] = {
      {"sin(x)", true, "Data sin(x)"},  {"Data sin(x)", true, "Data sin(x)"}, {"Data sin(x)", false, "sin(x)"},
      {"2*DATA  x", false, " x"},       {"xdata", false, ""},                 {"sin(x)", false, "sin(x)"},
  };
  Loaded(1, 1, 5);
  Show(1);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.before);
    SetEquation(2, k.before);
    EqnDataClicked(c, k.check);
    EXPECT_EQ(c.eqn.txtEqn, k.after);
    EXPECT_EQ(c.eqn.grdEqn[2].equation, k.after);
    EXPECT_EQ(WindowTable[1].equations[1], k.after);
  }
  // Without an equation being edited the check changes no equation.
  PanelWindowChosen(c, 0);
  EqnDataClicked(c, true);
  EXPECT_EQ(WindowTable[1].equations[1], "sin(x)");
}

TEST_F(EquationsPanel, TransformsBeyondWhatAWindowHolds) {
  // 20000 samples of a sine at 1/8 of the sampling rate.
  Loaded(2, 1, 20000);
  for (int k = 1; k <= 20000; ++k) {
    SlotSamples[2].at(k, 0) = static_cast<float>(k - 1);
    SlotSamples[2].at(k, 1) = static_cast<float>(std::sin(2 * M_PI * (k - 1) / 8.0));
  }
  // SPEC transforms 32768 points and keeps the first half.
  Loaded(1, 1, 50);
  Show(1);
  EqnPointsRuleChosen(c, 1);
  SetEquation(1, "w2.0");
  SetEquation(2, "spec(w2.1)");
  EvaluateEquations(c);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(WindowTable[1].numSamples, 16384);
  ASSERT_EQ(SlotSamples[1].samples, 16384);
  // The peak at 1/8 of the rate: bin 32768 / 8 = 4096 (sample 4097).
  int peak = 1;
  for (int k = 1; k <= 16384; ++k)
    if (SlotSamples[1].at(k, 1) > SlotSamples[1].at(peak, 1)) peak = k;
  EXPECT_EQ(peak, 4097);
  EXPECT_NEAR(SlotSamples[1].at(peak, 0), 0.125, 1e-4);
  // A second spectrum in the same evaluation is computed the same way.
  Loaded(1, 2, 50);
  Show(1);
  EqnPointsRuleChosen(c, 1);
  SetEquation(1, "w2.0");
  SetEquation(2, "spec(w2.1)");
  SetEquation(3, "spec(w2.1)");
  EvaluateEquations(c);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(WindowTable[1].numSamples, 16384);
  EXPECT_FLOAT_EQ(SlotSamples[1].at(4097, 2), SlotSamples[1].at(4097, 1));
  EXPECT_NEAR(SlotSamples[1].at(4097, 0), 0.125, 1e-4);
  // FFT and IFFT would need all 32768 points: refused before evaluating.
  for (const char* y : {"fft(w2.1)", "ifft(w2.1)"}) {
    SCOPED_TRACE(y);
    Loaded(1, 1, 50);
    Show(1);
    EqnPointsRuleChosen(c, 1);
    SetEquation(1, "w2.0");
    SetEquation(2, y);
    platform->QueueAnswer(MsgAnswer::Ok);
    platform->QueueAnswer(MsgAnswer::Ok);
    EvaluateEquations(c);
    std::vector<std::string> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[0].find("of 20000 points needs a 32768 point transform"), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find("the longest FFT or IFFT is 16384 points"), std::string::npos);
    EXPECT_EQ(boxes[1].rfind("Error in signal: 'Volt'", 0), 0u);
    EXPECT_EQ(platform->status, " Error in dataset evaluation.");
    EXPECT_EQ(WindowTable[1].numSamples, 50);
    EXPECT_EQ(SlotSamples[1].samples, 50);
  }
}

TEST_F(EquationsPanel, SetFunctionRowAndEmptyY1) {
  Loaded(2, 1, 10);
  Loaded(1, 2, 10);
  Show(1);
  SetEquation(1, "w2.0");
  SetEquation(2, "");
  SetEquation(3, "integ(w2.1)");
  platform->QueueAnswer(MsgAnswer::Ok);
  EvaluateEquations(c);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"You must have at least one X and Y signal pair."});
  // Y1 keeps its loaded samples; Y2 integrates 2x over x = 1..10.
  EXPECT_FLOAT_EQ(SlotSamples[1].at(4, 1), 8.0f);
  EXPECT_NEAR(SlotSamples[1].at(10, 2), 99.0, 1.0);
  EXPECT_LT(SlotSamples[1].at(1, 2), SlotSamples[1].at(10, 2));
}

TEST_F(EquationsPanel, HistoryAddAndRemove) {
  for (int i = 1; i <= kHistorySize; ++i) AppState.equationHistory[i] = i <= 3 ? "e" + std::to_string(i) : "";
  AppState.equationHistory[kHistorySize] = "last";
  Loaded(1, 1, 5);
  Show(1);
  ASSERT_EQ(c.eqn.cboEqnHistItems.size(), 25u);
  EXPECT_EQ(c.eqn.cboEqnHist, "e1");
  SetEquation(2, "  e2 ");
  EqnCopyToHistory(c);  // already there: only the box's text changes
  EXPECT_EQ(c.eqn.cboEqnHist, "e2");
  EXPECT_EQ(AppState.equationHistory[1], "e1");
  SetEquation(2, "cos(x)");
  EqnCopyToHistory(c);
  EXPECT_EQ(AppState.equationHistory[1], "cos(x)");
  EXPECT_EQ(AppState.equationHistory[2], "e1");
  EXPECT_EQ(AppState.equationHistory[25], "");  // "last" dropped
  EXPECT_EQ(c.eqn.cboEqnHist, "cos(x)");
  // Copy to Equations takes the box's text and moves to the next entry.
  EqnHistoryClicked(c, 3);
  EXPECT_EQ(c.eqn.cboEqnHist, "e3");
  EqnCopyToEquations(c);
  EXPECT_EQ(WindowTable[1].equations[1], "e3");
  EXPECT_EQ(c.eqn.cboEqnHist, "cos(x)");  // the next entry is empty: back to the first
  // Delete removes the first match and empties entry 25.
  EqnHistoryClicked(c, 1);
  platform->QueueAnswer(MsgAnswer::Ok);
  EqnHistoryKeyDown(c, 46);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Remove 'e1' from History."});
  EXPECT_EQ(AppState.equationHistory[2], "e2");
  EXPECT_EQ(AppState.equationHistory[3], "e3");
  EXPECT_EQ(c.eqn.cboEqnHist, "cos(x)");
  // Cancel, or a text that is not in the list, removes nothing.
  AppState.equationHistory[25] = "kept";
  EqnFillHistory(c.eqn);
  EqnHistoryTyped(c, "nowhere");
  platform->QueueAnswer(MsgAnswer::Ok);
  EqnHistoryDelete(c);
  platform->QueueAnswer(MsgAnswer::Cancel);
  EqnHistoryKeyDown(c, 46);
  EXPECT_EQ(AppState.equationHistory[25], "kept");
  Boxes();
}

}  // namespace
