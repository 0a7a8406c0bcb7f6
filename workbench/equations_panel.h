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
  // The length of a spectrum's transform when it is longer than a window
  // can hold (16385..32768 points): the window then holds its first half.
  // 0 when the transform fits.
  int32_t transformLength = 0;
};

// Texts of the tab.
extern const char* const kEvaluatorTitle;   // "Vantorel - Expression Evaluator"
extern const char* const kSignalPairText;   // "You must have at least one X and Y signal pair."
extern const char* const kBadEvalStatus;    // "Error in dataset evaluation."
extern const char* const kTooFewPointsText; // Evaluate with fewer than 2 points

// Fills the grid from the current window's record (the panel shows a window).
void EqnShowWindow(SignalPanelControls& c);
// Refills the history box from AppState.equationHistory, text = entry 1.
void EqnFillHistory(EquationsTab& t);
// The user types into txtNumSamp: a count below 0 is corrected to "0", one
// above 32765 (or too large to read, "1e400") to "32766", each with a beep.
// No window changes: Evaluate takes the box's count.
void EqnNumSampTyped(SignalPanelControls& c, const std::string& text);
// Up (+1) or Down (-1) in txtNumSamp: the count moves by 10 (corrected as
// typed) and Hold is selected.
void EqnNumSampStep(SignalPanelControls& c, int direction);
// The evaluation writes a count into txtNumSamp: it goes to the current
// window's numSamples too, rounded (halves to even) within 0..32766.
void EqnNumSampChanged(SignalPanelControls& c, const std::string& text);
// A click on chkData: checked, "Data " goes in front of an equation without
// "data"; unchecked, the equation loses everything up to and including the
// first blank at or after "data" (or up to the word's end).
void EqnDataClicked(SignalPanelControls& c, bool checked);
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
