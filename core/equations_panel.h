// The Equations tab of the Signal Panel: the grid of equations of the
// current window (one row per signal, row 1 the X axis), the in-place
// editor, the equation history, the number-of-points selector and the
// Evaluate command that turns the equations into the window's samples.
// The form mirrors EquationsTab (and SignalPanelControls::txtNumSamp) after
// every call and reports the user's actions through these procedures.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/records.h"

struct SignalPanelControls;

// The picture of a row's Stat cell.
enum class RowPicture { None, Check, Error, Edit, Eval, Data };

// The Equation column of grdEqn.
constexpr int kEqnColumn = 3;
constexpr int kEqnGridRows = kMaxSignals + 2;  // headings + signals 0..6

// Row status values.
enum : uint8_t {
  kRowEmpty = 0,
  kRowChecked = 1,
  kRowError = 2,
  kRowEdited = 3,
  kRowEvaluated = 4,
  kRowData = 6,
};

struct EquationGridRow {
  std::string signal;    // "X 0", "Y 1", ...
  std::string name;
  RowPicture picture = RowPicture::None;
  std::string equation;
};

struct EquationsTab {
  std::vector<EquationGridRow> grdEqn;  // row 0 holds the headings
  std::string grdEqnTag;                // "Graphics", "xx", "BadEval" or empty
  int grdEqnRow = 0;
  int grdEqnCol = kEqnColumn;
  std::array<uint8_t, kEqnGridRows> rowStatus{};
  std::array<std::string, kEqnGridRows> rowRpn;
  // The in-place editor.
  bool txtEqnVisible = false;
  std::string txtEqn;
  // The Data check box.
  bool chkData = false;
  bool chkDataEnabled = true;
  std::string chkDataTag;
  bool cmdEvalEnabled = false;
  bool cmdCopyToEqnEnabled = false;
  bool cmdCopyToHistEnabled = false;
  // The history box: its 25 entries, its selection and its text.
  std::vector<std::string> cboEqnHistItems;
  int cboEqnHistIndex = 0;
  std::string cboEqnHist;
  // The number-of-points selector.
  std::string txtNumSampTag;  // count / power of two left by a transform's pre-check
  bool optHold = true, optTrim = false, optPad = false;
  std::string fraNumSampTag = "False";  // "True" when the evaluation ran a SPEC
};

// Texts of the tab.
extern const char* const kEvaluatorTitle;   // "Vantorel - Expression Evaluator"
extern const char* const kSignalPairText;   // "You must have at least one X and Y signal pair."
extern const char* const kBadEvalStatus;    // "Error in dataset evaluation."

// Fills the grid from the current window's record (the panel shows a window).
void EqnShowWindow(SignalPanelControls& c);
// Refills the history box from AppState.equationHistory, text = entry 1.
void EqnFillHistory(EquationsTab& t);
// txtNumSamp's Change: the new value goes to the current window's
// numSamples, rounded (halves to even) and kept within 0..32766.
void EqnNumSampChanged(SignalPanelControls& c, const std::string& text);
void EqnPointsRuleChosen(SignalPanelControls& c, int rule);  // 0 Hold, 1 Trim, 2 Pad

// The grid and its editor.
void EqnCellSelected(SignalPanelControls& c, int row, int col);
void EqnEditorChanged(SignalPanelControls& c, const std::string& text);
void EqnEditorKeyPressed(SignalPanelControls& c);
void EqnEditorDoubleClicked(SignalPanelControls& c);
void EqnEditorFocused(SignalPanelControls& c);
void EqnShowRpn(SignalPanelControls& c);  // right mouse button in the editor
void RefreshRowPictures(EquationsTab& t);

// The history.
void EqnHistoryClicked(SignalPanelControls& c, int index);
void EqnHistoryTyped(SignalPanelControls& c, const std::string& text);
void EqnCopyToHistory(SignalPanelControls& c);
void EqnCopyToEquations(SignalPanelControls& c);
void EqnHistoryDelete(SignalPanelControls& c);
// A key down in the history box: Delete (46) asks to remove the entry.
void EqnHistoryKeyDown(SignalPanelControls& c, int keyCode);

// The reference and number-of-points pre-check of grid row r (1-based;
// the row's signal is r - 1). 0 when the row may be evaluated, otherwise
// the 1-based position in rpn of the offending token, after a message box.
int CheckEquationReferences(SignalPanelControls& c, std::string_view rpn, int r);
// Reloads the WorkArray from the current window's samples and fits it to
// the window's signals and samples, keeping what fits.
void FitWorkArray();
// The Click of cmdEval.
void EvaluateEquations(SignalPanelControls& c);
