#include "workbench/equations_panel.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/fault.h"
#include "core/globals.h"
#include "core/numbers.h"
#include "workbench/signal_panel.h"
#include "core/status.h"
#include "core/window_data.h"
#include "workbench/work_guard.h"
#include "dsp/fft.h"
#include "equations/rpn_evaluator.h"
#include "equations/running_state.h"
#include "equations/set_functions.h"
#include "equations/translator.h"
#include "platform/platform.h"

const char* const kEvaluatorTitle = "Vantorel - Expression Evaluator";
const char* const kSignalPairText = "You must have at least one X and Y signal pair.";
const char* const kBadEvalStatus = "Error in dataset evaluation.";
const char* const kTooFewPointsText =
    "A window needs at least 2 points: set the number of points to 2 or more before Evaluate.";

namespace {

constexpr int kMaxPoints = 32766;
constexpr int32_t kEvalProgressColor = 0x80FFFF;  // RGB 255, 255, 128

PlotWindow* Current() { return SlotInUse(CurrentWindow) ? &WindowTable[CurrentWindow] : nullptr; }

bool HasData(std::string_view text) { return ToLower(text).find("data") != std::string::npos; }

bool Contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

struct Token {
  std::string_view text;
  int position;  // 1-based in the RPN text
};

std::vector<Token> Tokens(std::string_view rpn) {
  std::vector<Token> tokens;
  size_t i = 0;
  while (i < rpn.size()) {
    size_t end = rpn.find(' ', i);
    if (end == std::string_view::npos) end = rpn.size();
    if (end > i) tokens.push_back({rpn.substr(i, end - i), static_cast<int>(i) + 1});
    i = end + 1;
  }
  return tokens;
}

// Position of the token equal to `name`, 0 when there is none.
int TokenPosition(std::string_view rpn, std::string_view name) {
  for (const Token& t : Tokens(rpn))
    if (t.text == name) return t.position;
  return 0;
}

bool IsNumberToken(std::string_view t) {
  return !t.empty() && ((t[0] >= '0' && t[0] <= '9') || t[0] == '.');
}

// The count a text of the number-of-points box stands for; a number too
// large to read counts as infinitely large (of its sign).
double PointsValue(std::string_view text) {
  try {
    return LeadingNumber(text);
  } catch (const Fault&) {
    size_t first = text.find_first_not_of(" \t");
    return first != std::string_view::npos && text[first] == '-' ? -HUGE_VAL : HUGE_VAL;
  }
}

int ClampPoints(double n) {
  if (!(n > 0)) return 0;  // also a NaN
  return static_cast<int>(std::min<double>(Nearest(n), kMaxPoints));
}

void UpdateEvalButton(SignalPanelControls& c) {
  bool any = false;
  for (size_t r = 1; r < c.eqn.grdEqn.size(); ++r) {
    const std::string& e = c.eqn.grdEqn[r].equation;
    if (!e.empty() && !HasData(e)) any = true;
  }
  c.eqn.cmdEvalEnabled = any;
}

bool ValidRow(const EquationsTab& t, int row) { return row >= 1 && row < static_cast<int>(t.grdEqn.size()); }

// txtNumSamp receives n, written as a count with its leading blank.
void WritePoints(SignalPanelControls& c, int n) { EqnNumSampChanged(c, IntText(n)); }

std::array<std::string, kHistorySize + 1>& History() { return AppState.equationHistory; }

}  // namespace

void EqnFillHistory(EquationsTab& t) {
  t.cboEqnHistItems.assign(History().begin() + 1, History().end());
  t.cboEqnHistIndex = 0;
  t.cboEqnHist = History()[1];
}

void EqnShowWindow(SignalPanelControls& c) {
  EquationsTab& t = c.eqn;
  t.grdEqnTag = "Graphics";
  t.grdEqn.clear();
  t.grdEqn.push_back({"Sig", "Name", RowPicture::None, "Equation"});
  t.rowStatus.fill(kRowEmpty);
  t.rowRpn.fill("");
  t.txtEqnVisible = false;
  if (PlotWindow* w = Current()) {
    int signals = std::min<int>(w->numSignals, kMaxSignals);
    for (int k = 0; k <= signals; ++k)
      t.grdEqn.push_back({k == 0 ? std::string("X 0") : "Y " + std::to_string(k),
                          w->signalNames[static_cast<size_t>(k)], RowPicture::None,
                          w->equations[static_cast<size_t>(k)]});
  }
  t.grdEqnRow = 0;
  t.grdEqnCol = kEqnColumn;
  t.grdEqnTag.clear();
  UpdateEvalButton(c);
}

void EqnNumSampChanged(SignalPanelControls& c, const std::string& text) {
  c.txtNumSamp = text;
  if (PlotWindow* w = Current()) w->numSamples = static_cast<int16_t>(ClampPoints(PointsValue(text)));
}

void EqnNumSampTyped(SignalPanelControls& c, const std::string& text) {
  c.txtNumSamp = text;
  c.txtNumSampSlot = CurrentWindow;
  const double v = PointsValue(text);
  if (v < 0) {
    PUi().Beep();
    c.txtNumSamp.assign(1, '0');  // (a literal here trips a false g++ 12 warning)
  } else if (v > kMaxPoints - 1) {
    PUi().Beep();
    c.txtNumSamp = std::to_string(kMaxPoints);
  }
}

void EqnNumSampStep(SignalPanelControls& c, int direction) {
  // Beyond the limits the count is corrected as a typed one would be.
  const double next = std::clamp(Nearest(PointsValue(c.txtNumSamp)) + (direction < 0 ? -10.0 : 10.0), -1.0,
                                 kMaxPoints + 1.0);
  EqnNumSampTyped(c, std::to_string(static_cast<int>(next)));
  EqnPointsRuleChosen(c, 0);
}

void EqnDataClicked(SignalPanelControls& c, bool checked) {
  EquationsTab& t = c.eqn;
  t.chkData = checked;
  if (!t.txtEqnVisible || !ValidRow(t, t.grdEqnRow)) return;
  std::string text = t.txtEqn;
  const size_t at = ToLower(text).find("data");
  if (checked && at == std::string::npos) {
    text = "Data " + text;
  } else if (!checked && at != std::string::npos) {
    const size_t blank = text.find(' ', at);
    text.erase(0, blank == std::string::npos ? at + 4 : blank + 1);
  } else {
    return;
  }
  EqnEditorKeyPressed(c);
  EqnEditorChanged(c, text);
}

void EqnPointsRuleChosen(SignalPanelControls& c, int rule) {
  c.eqn.optHold = rule == 0;
  c.eqn.optTrim = rule == 1;
  c.eqn.optPad = rule == 2;
}

void RefreshRowPictures(EquationsTab& t) {
  const std::string tag = t.grdEqnTag;
  t.grdEqnTag = "Graphics";
  for (size_t r = 1; r < t.grdEqn.size() && r < t.rowStatus.size(); ++r) {
    RowPicture& p = t.grdEqn[r].picture;
    switch (t.rowStatus[r]) {
      case kRowEmpty: p = RowPicture::None; break;
      case kRowChecked: p = RowPicture::Check; break;
      case kRowError: p = RowPicture::Error; break;
      case kRowEdited: p = RowPicture::Edit; break;
      case kRowEvaluated: p = RowPicture::Eval; break;
      default: break;  // a data row keeps its picture
    }
  }
  t.grdEqnCol = kEqnColumn;
  // Idle, the Tag is empty again; inside an evaluation it keeps its state.
  t.grdEqnTag = tag == "Graphics" ? std::string() : tag;
}

void EqnCellSelected(SignalPanelControls& c, int row, int col) {
  EquationsTab& t = c.eqn;
  if (!t.grdEqnTag.empty() || row == 0 || !ValidRow(t, row)) return;
  // Only the Equation column can be selected: the others are fixed.
  (void)col;
  t.grdEqnRow = row;
  RefreshRowPictures(t);
  t.chkDataTag.clear();
  t.chkData = HasData(t.grdEqn[static_cast<size_t>(row)].equation);
  t.txtEqn = t.grdEqn[static_cast<size_t>(row)].equation;
  t.txtEqnVisible = true;
}

void EqnEditorChanged(SignalPanelControls& c, const std::string& text) {
  EquationsTab& t = c.eqn;
  t.txtEqn = text;
  t.chkDataEnabled = true;
  if (!ValidRow(t, t.grdEqnRow)) return;
  t.grdEqn[static_cast<size_t>(t.grdEqnRow)].equation = text;
  if (!t.txtEqnVisible) return;
  if (PlotWindow* w = Current(); w && t.grdEqnRow - 1 <= kMaxSignals)
    w->equations[static_cast<size_t>(t.grdEqnRow - 1)] = text;
  RefreshRowPictures(t);
}

void EqnEditorKeyPressed(SignalPanelControls& c) {
  if (ValidRow(c.eqn, c.eqn.grdEqnRow)) c.eqn.rowStatus[static_cast<size_t>(c.eqn.grdEqnRow)] = kRowEdited;
}

void EqnEditorDoubleClicked(SignalPanelControls& c) {
  std::string answer = c.eqn.txtEqn;
  if (!PUi().InputBox("Enter equation", kEvaluatorTitle, answer) || answer.empty()) return;
  EqnEditorChanged(c, answer);
  EqnEditorKeyPressed(c);
}

void EqnEditorFocused(SignalPanelControls& c) {
  EquationsTab& t = c.eqn;
  t.chkDataEnabled = true;
  if (!t.txtEqnVisible) return;
  if (!t.txtEqn.empty() && t.txtEqn != "?") {
    t.cmdCopyToHistEnabled = true;
    t.cmdEvalEnabled = true;
  } else {
    t.cmdCopyToHistEnabled = false;
  }
  t.cmdCopyToEqnEnabled = !t.cboEqnHist.empty();
}

void EqnShowRpn(SignalPanelControls& c) {
  const EquationsTab& t = c.eqn;
  if (!ValidRow(t, t.grdEqnRow)) return;
  std::string rpn;
  int p = TranslateEquation(t.grdEqn[static_cast<size_t>(t.grdEqnRow)].equation, rpn);
  if (p == 0)
    PUi().MessageBox(ToLower(rpn), MsgIcon::Information, MsgButtons::Ok, "RPN Stack:");
  else
    PUi().MessageBox("Error in column" + IntText(p) + "\n" + EquationErrorText, MsgIcon::Exclamation,
                     MsgButtons::Ok, "RPN Stack: Error");
}

void EqnHistoryClicked(SignalPanelControls& c, int index) {
  EquationsTab& t = c.eqn;
  if (index >= 0 && index < static_cast<int>(t.cboEqnHistItems.size())) {
    t.cboEqnHistIndex = index;
    t.cboEqnHist = t.cboEqnHistItems[static_cast<size_t>(index)];
  }
  if (t.cboEqnHist.empty()) t.cmdCopyToEqnEnabled = false;
  else if (t.txtEqnVisible) t.cmdCopyToEqnEnabled = true;
}

void EqnHistoryTyped(SignalPanelControls& c, const std::string& text) { c.eqn.cboEqnHist = text; }

void EqnCopyToHistory(SignalPanelControls& c) {
  EquationsTab& t = c.eqn;
  const std::string text = Trim(t.txtEqn);
  for (int i = 1; i <= kHistorySize; ++i) {
    if (Trim(History()[static_cast<size_t>(i)]) == text) {
      t.cboEqnHistIndex = i - 1;
      t.cboEqnHist = History()[static_cast<size_t>(i)];
      return;
    }
  }
  for (int i = kHistorySize; i >= 2; --i) History()[static_cast<size_t>(i)] = History()[static_cast<size_t>(i - 1)];
  History()[1] = t.txtEqn;
  EqnFillHistory(t);
}

void EqnCopyToEquations(SignalPanelControls& c) {
  EquationsTab& t = c.eqn;
  EqnEditorKeyPressed(c);
  EqnEditorChanged(c, t.cboEqnHist);
  int next = t.cboEqnHistIndex >= kHistorySize - 1 ? 0 : t.cboEqnHistIndex + 1;
  if (next >= static_cast<int>(t.cboEqnHistItems.size()) || t.cboEqnHistItems[static_cast<size_t>(next)].empty())
    next = 0;
  t.cboEqnHistIndex = next;
  t.cboEqnHist = next < static_cast<int>(t.cboEqnHistItems.size()) ? t.cboEqnHistItems[static_cast<size_t>(next)] : "";
}

void EqnHistoryDelete(SignalPanelControls& c) {
  EquationsTab& t = c.eqn;
  const std::string text = t.cboEqnHist;
  if (PUi().MessageBox("Remove '" + text + "' from History.", MsgIcon::Question, MsgButtons::OkCancel, "") !=
      MsgAnswer::Ok)
    return;
  int from = 0;
  for (int i = 1; i <= kHistorySize && from == 0; ++i)
    if (History()[static_cast<size_t>(i)] == text) from = i;
  // A text that is not in the list removes nothing (the last entry stays).
  if (from == 0) return;
  for (int i = from; i < kHistorySize; ++i) History()[static_cast<size_t>(i)] = History()[static_cast<size_t>(i + 1)];
  History()[kHistorySize].clear();
  EqnFillHistory(t);
}

void EqnHistoryKeyDown(SignalPanelControls& c, int keyCode) {
  if (keyCode == 46) EqnHistoryDelete(c);
}

int CheckEquationReferences(SignalPanelControls& c, std::string_view rpn, int r) {
  EquationsTab& t = c.eqn;
  if (t.optHold && (Contains(rpn, "DECIM") || Contains(rpn, "INTER") || Contains(rpn, "CORR") ||
                    Contains(rpn, "FFT") || Contains(rpn, "SPEC"))) {
    if (PUi().MessageBox("Note: Operation will modify signal length.\nSet number of points selector to 'Trim'?",
                         MsgIcon::Information, MsgButtons::OkCancel, "") == MsgAnswer::Ok)
      EqnPointsRuleChosen(c, 1);
  }
  int n = ClampPoints(PointsValue(c.txtNumSamp));
  double factor = 1;
  int firstWindow = 0;
  auto refuse = [&](const std::string& text, int position) {
    // The summary box that follows repeats this row's own message.
    EquationErrorText = text;
    PUi().MessageBox(text, MsgIcon::Exclamation, MsgButtons::Ok, "");
    return position;
  };
  for (const Token& token : Tokens(rpn)) {
    std::string_view s = token.text;
    if (IsNumberToken(s)) {
      double v = LeadingNumber(s);
      if (v >= 1 && factor == 1) factor = Nearest(v);
    } else if (s[0] == 'W' && Contains(s, ".")) {
      int window = 0, signal = 0;
      ParseReference(s, window, signal);
      if (window == CurrentWindow && signal >= r - 1)
        return refuse("Error: A Signal can only reference another Signal that comes before it in the same Window.",
                      token.position);
      if (window < 1 || window > kMaxSlots || WindowTable[static_cast<size_t>(window)].dataSetName.empty())
        return refuse("Error: Reference to unavailable Window" + IntText(window), token.position);
      const PlotWindow& w = WindowTable[static_cast<size_t>(window)];
      if (signal > w.numSignals)
        return refuse("Error: Reference to unavailable Signal" + IntText(signal) + " in Window" + IntText(window),
                      token.position);
      if (firstWindow == 0) firstWindow = window;
      if (t.optTrim) {
        if (RunningState.pointsRuleStarted == kFalse) n = kMaxPoints;
        n = std::min<int>(n, w.numSamples);
      } else if (t.optPad) {
        if (RunningState.pointsRuleStarted == kFalse) n = 2;
        n = std::max<int>(n, w.numSamples);
      }
      if (t.optTrim || t.optPad) RunningState.pointsRuleStarted = kTrue;
      WritePoints(c, n);
      PUi().DoEvents();
    }
    // The factor and the counts are kept within the number of points a
    // window can hold, whatever the numbers typed.
    if (Contains(s, "DECIM")) {
      n = ClampPoints(n / factor);
      WritePoints(c, n);
    } else if (Contains(s, "INTER")) {
      n = ClampPoints(factor * n - factor + 1);
      WritePoints(c, n);
    } else if (Contains(s, "CORR")) {
      n = ClampPoints(static_cast<double>(n) + (firstWindow ? WindowTable[static_cast<size_t>(firstWindow)].numSamples : 0));
      WritePoints(c, n);
    }
    if (Contains(s, "FFT") || Contains(s, "SPEC")) {
      const int32_t m = NextPowerOfTwo(n);
      if (m > kMaxPoints && !Contains(s, "SPEC")) {
        // FFT and IFFT keep every point of their transform, and a window
        // holds no 32768 points.
        return refuse("Error: " + std::string(s) + " of" + IntText(n) + " points needs a" + IntText(m) +
                          " point transform, but a window holds at most" + IntText(kMaxPoints) +
                          " points: the longest FFT or IFFT is" + IntText(m / 2) +
                          " points. Use fewer points, or SPEC, which keeps the first half of its transform.",
                      token.position);
      }
      // A spectrum keeps the first half of its points: one too long for a
      // window is computed at its full length and only that half is held.
      // Once one has fixed that length, the count and the frequency ratio
      // stay its own for the rest of the evaluation (one X axis).
      if (m > kMaxPoints) {
        t.transformLength = m;
        t.txtNumSampTag = DoubleText(PointsValue(c.txtNumSamp) / m);
        WritePoints(c, m / 2);
      } else if (t.transformLength == 0) {
        t.txtNumSampTag = DoubleText(PointsValue(c.txtNumSamp) / m);
        WritePoints(c, m);
      }
      n = ClampPoints(PointsValue(c.txtNumSamp));
    }
  }
  return 0;
}

void FitWorkArray() {
  LoadWorkArray(CurrentWindow);
  const PlotWindow* w = Current();
  if (!w) return;
  WorkArray.RedimPreserve(w->numSamples, w->numSignals);
}

namespace {

// The check phase of one non-empty, non-data row.
void CheckRow(SignalPanelControls& c, int r) {
  EquationsTab& t = c.eqn;
  const size_t row = static_cast<size_t>(r);
  const std::string& text = t.grdEqn[row].equation;
  std::string s;
  int p = TranslateEquation(text, s);
  const std::string sig = std::to_string(r - 1);
  SetStatusText(p != 0 ? "ERROR: expression stack(" + sig + ")=" + s + " column" + IntText(p)
                       : "Expression stack(" + sig + ")=" + s);
  if (p == 0) p = CheckEquationReferences(c, s, r);
  if (size_t y = s.find("Y "); y != std::string::npos) {
    EquationErrorText = "Error: Reference to 'y' is implied.";
    PUi().MessageBox(EquationErrorText, MsgIcon::Information, MsgButtons::Ok, "");
    p = static_cast<int>(y) + 1;
  }
  if (r == 1) {
    if (int x = TokenPosition(s, "X"); x != 0) {
      EquationErrorText =
          "X-axis cannot contain reference to ' x '.  Use index ' i ' or reference another window ie. ' w1.0 '.";
      p = x;
    }
    if (!Contains(s, "I ") && !Contains(s, "W")) {
      EquationErrorText = "X-axis must contain reference to the index ' i ' or another window 'w '.";
      p = 1;
    }
  } else if (int i = TokenPosition(s, "I"); i != 0) {
    EquationErrorText =
        "Y-axis signal cannot contain reference to ' i '.  Use X-axis ' x ' or another window ie. ' w1.1 '.";
    p = i;
  }
  if (p != 0) {
    t.rowStatus[row] = kRowError;
    t.grdEqn[row].picture = RowPicture::Error;
    t.grdEqnTag = "BadEval";
    PUi().MessageBox("Error in signal: '" + t.grdEqn[row].name + "' in column " + std::to_string(p) + "\n\n" +
                         EquationErrorText,
                     MsgIcon::Information, MsgButtons::Ok, kEvaluatorTitle);
    return;
  }
  t.rowStatus[row] = kRowChecked;
  t.grdEqn[row].picture = RowPicture::Check;
  t.rowRpn[row] = s;
}

// Steps up to the end of the evaluation phase; faults are raised. `working`
// follows the row being worked on.
void CheckAndEvaluate(SignalPanelControls& c, int& working) {
  EquationsTab& t = c.eqn;
  const int rows = static_cast<int>(t.grdEqn.size());
  for (int r = 1; r < rows; ++r) {
    working = r;
    const size_t row = static_cast<size_t>(r);
    const std::string& text = t.grdEqn[row].equation;
    const bool data = HasData(text);
    if (data) t.rowStatus[row] = kRowData;
    if (!text.empty() && !data) CheckRow(c, r);
    else if (!text.empty()) t.grdEqn[row].picture = RowPicture::Check;
    else if (r >= 3) {
      t.rowStatus[row] = kRowEmpty;
      t.grdEqn[row].picture = RowPicture::None;
    } else {
      // An empty X or Y1 row keeps its loaded samples; the evaluation goes on.
      t.rowStatus[row] = kRowError;
      t.grdEqn[row].picture = RowPicture::Error;
      if (r == 2) PUi().MessageBox(kSignalPairText, MsgIcon::Critical, MsgButtons::Ok, "");
    }
  }
  working = 0;
  const PlotWindow& w = *Current();
  if (t.grdEqnTag != "BadEval" && w.numSamples < 2) {
    // Fewer than two points have no X span to draw or scale over.
    PUi().MessageBox(kTooFewPointsText, MsgIcon::Exclamation, MsgButtons::Ok, kEvaluatorTitle);
    t.grdEqnTag = "BadEval";
    return;
  }
  if (AppState.newWindowState == 2) WorkArray.Redim(w.numSamples, w.numSignals);
  else FitWorkArray();  // always from the stored samples: a failed run may have left values behind
  PUi().SetProgressColor(kEvalProgressColor);
  PUi().SetProgress(0, true);
  long count = 0;
  const long total = static_cast<long>(w.numSamples) * (w.numSignals + 1);
  SetFunctionRun run;
  double ratio = PointsValue(t.txtNumSampTag);
  run.pointsRatio = ratio > 0 && std::isfinite(ratio) ? ratio : 1;
  run.transformLength = t.transformLength;
  for (int r = 1; r < rows && t.grdEqnTag != "BadEval"; ++r) {
    working = r;
    const size_t row = static_cast<size_t>(r);
    const std::string& text = t.grdEqn[row].equation;
    SetStatusText("Evaluating Signal" + IntText(r - 1) + ": " + text);
    if (text.empty() || HasData(text)) {
      count += w.numSamples;
      ShowProgress(count, total);
      t.grdEqn[row].picture = RowPicture::Data;
    } else if (t.rowStatus[row] == kRowChecked) {
      t.grdEqn[row].picture = RowPicture::Eval;
      t.rowStatus[row] = kRowEvaluated;
      if (!RunSetFunction(t.rowRpn[row], r - 1, run)) EvaluateSignal(t.rowRpn[row], r - 1, count);
      if (run.selectHold) EqnPointsRuleChosen(c, 0);
      if (run.spectrum) t.fraNumSampTag = "True";
    } else if (t.rowStatus[row] == kRowEmpty) {
      t.grdEqn[row].picture = RowPicture::None;
    }
  }
  working = 0;
  // A spectrum keeps only the first half of its points (one longer than a
  // window holds them already).
  if (t.fraNumSampTag == "True" && t.transformLength == 0) EqnNumSampChanged(c, DoubleText(w.numSamples / 2.0));
}

}  // namespace

void EvaluateEquations(SignalPanelControls& c) {
  EquationsTab& t = c.eqn;
  PlotWindow* w = Current();
  if (!w || !WorkMayStart()) return;
  // The evaluation lets events run; its redraw at the end is work of its own.
  std::optional<WorkScope> work;
  work.emplace(WorkKind::Evaluation);
  const int16_t pointsBefore = w->numSamples;
  const std::string numSampBefore = c.txtNumSamp;
  PUi().SetBusyPointer(true);
  t.grdEqnTag = "Graphics";
  t.txtEqnVisible = false;
  t.chkDataEnabled = false;
  t.chkData = false;
  t.cmdEvalEnabled = t.cmdCopyToEqnEnabled = t.cmdCopyToHistEnabled = false;
  t.rowStatus.fill(kRowEmpty);
  t.fraNumSampTag = "False";
  t.transformLength = 0;
  RunningState.pointsRuleStarted = kFalse;
  // The count typed into the box becomes the window's only now.
  EqnNumSampChanged(c, c.txtNumSamp);
  int working = 0;
  try {
    CheckAndEvaluate(c, working);
  } catch (const Fault& f) {
    t.grdEqnTag = "BadEval";
    if (working >= 1 && working < static_cast<int>(t.grdEqn.size())) {
      t.rowStatus[static_cast<size_t>(working)] = kRowError;
      t.grdEqn[static_cast<size_t>(working)].picture = RowPicture::Error;
    }
    PUi().MessageBox("Untrapped error occured during equation evaluation:\n[ " + f.text() + " ]", MsgIcon::Critical,
                     MsgButtons::Ok, "");
  }
  PUi().SetProgress(0, false);
  // A plot clicked meanwhile becomes current as the work ends; the
  // evaluated window is the one stored and drawn here.
  const uint8_t evaluated = CurrentWindow;
  work.reset();
  CurrentWindow = evaluated;
  if (t.grdEqnTag != "BadEval") {
    SetStatusText("");
    LoadRequest.numSignals = w->numSignals;
    MapAllSignals(CurrentWindow);
    CommitWindowData(CurrentWindow);
    t.grdEqnTag.clear();
    c.txtNumSampSlot = 0;  // the typed count is the window's now
    c.cmdAddWindowEnabled = c.cboWindowEnabled = c.cmdRedrawEnabled = true;
    // Redraw rescales the window from all its data and draws it.
    PanelRedraw(c);
  } else {
    SetStatusText(kBadEvalStatus);
    t.grdEqnTag.clear();
    // Nothing is stored: the window keeps its samples and the number of
    // points that goes with them, and the WorkArray holds them again.
    w->numSamples = pointsBefore;
    c.txtNumSamp = numSampBefore;
    LoadWorkArray(CurrentWindow);
  }
  t.cmdEvalEnabled = true;
  t.grdEqnRow = 0;
  PUi().SetBusyPointer(false);
}
