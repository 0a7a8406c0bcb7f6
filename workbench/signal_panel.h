// The rules of the Signal Panel (frmControl): which window it shows, what
// each list and grid shows of the current window's record, what an edit
// writes back, adding and deleting windows and signals, Redraw and Close.
// The form mirrors SignalPanelControls after every call and reports the
// user's actions through these procedures.
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "workbench/equations_panel.h"

// Picker entries (rows of grdTemp per column pair).
constexpr int kPickerLines = 6;     // line styles 0..5
constexpr int kPickerSymbols = 9;   // point symbols 0..8
constexpr int kPickerColors = 11;   // colours 1..11 in rows 0..10

// Columns of the symbol grid.
enum SymbolColumn { kSymbSignal = 0, kSymbName = 1, kSymbLine = 2, kSymbSymbol = 3, kSymbColor = 4 };

// One row of grdSymbDef: the name and the picker rows whose pictures the
// Line, Symbol and Color cells show (-1 for none).
struct SymbolGridRow {
  std::string name;
  int line = -1;
  int symbol = -1;
  int color = -1;
};

// One row of grdGlobal.
struct GlobalGridRow {
  std::string caption, signalCount, sampleCount;
};

struct SignalPanelControls {
  bool visible = false;
  std::string tag;                        // the panel's Tag ("AddNewWindow")
  // Above the tabs.
  std::vector<std::string> cboWindowItems;  // 12 entries "01> name"
  int cboWindow = -1;                     // selected entry
  std::string cboWindowTag;               // slot number of the window to show
  bool cboWindowEnabled = true;
  std::string cmdAddWindowCaption = "Add/Delete";
  bool cmdAddWindowEnabled = true;
  bool cmdRedrawEnabled = true;
  int tab = 0;                            // 0 Header, 1 Equations, 2 Symbols, 3 Global
  bool tabsEnabled = true;
  // Header tab.
  bool headerEnabled = true;              // caption, signal and setting controls
  std::string txtCaption;
  std::vector<std::array<std::string, 3>> grdSig;  // rows 1.. (row 0 is the title row)
  std::string grdSigTag;                  // "xx" while filling
  int grdSigRow = 0;                      // 0: the title row
  int grdSigCol = 0;
  bool txtSigVisible = false;
  std::string txtSig;
  bool cmdAddSigEnabled = true;
  bool cmdDelSigEnabled = true;
  std::vector<std::string> plotTypeItems, connTypeItems, logScaleItems, viewModeItems;
  std::string cboPlotType, cboConnType, cboLogScale, cboViewMode;  // the entry shown
  std::string txtNumSamp;
  // The window whose count the user typed into txtNumSamp and has not yet
  // evaluated (0: none): showing that window again keeps the typed count.
  int txtNumSampSlot = 0;
  // Equations tab.
  EquationsTab eqn;
  // Symbols tab.
  std::array<SymbolGridRow, 7> grdSymbDef;  // rows 1..6
  int grdSymbDefRow = 1;
  int grdSymbDefCol = kSymbLine;
  int grdTempLeftCol = 0;                 // first visible picker column
  bool optLarge = false, optMedium = false, optSmall = true;
  bool chkGrid = false;
  // Global tab.
  std::string txtComment, txtDate, txtTime;
  std::array<GlobalGridRow, 13> grdGlobal;  // rows 1..12
};

extern const char* const kPanelCaption;        // "Vantorel - Signal Panel"
extern const char* const kPanelLoadingText;    // "Loading Control form... please wait."
extern const char* const kAddingWindowText;    // "Adding new Window ..."
extern const char* const kAddWindowTitle;      // "Vantorel - Add new Window"
extern const char* const kAllSlotsInUseText;   // all 12 windows in use
extern const char* const kNoSamplesYetText;    // Redraw of a window before its first Evaluate
extern const char* const kAddCaption;          // "Add ..."
extern const char* const kDeleteCaption;       // "Delete"

// The two-way log scale table: list entry of index 1..4 ("", "x", "y",
// "x,y"); the entry of a window's flags; the flag pair of an entry
// ("-1,0" etc.; "0,0" for an unknown entry).
std::string LogScaleName(int index);
std::string LogScaleEntry(bool xLog, bool yLog);
std::string LogScaleCode(std::string_view entry);

// Key filters. The caption box and the signal editor: a comma or a
// semicolon (they separate header entries) becomes an underscore. The
// window list and the setting lists: Ctrl+X and Ctrl+Y (24, 25) are
// swallowed with a beep (true when swallowed).
int HeaderKeyFilter(int ch);
std::string HeaderTextFilter(std::string text);
bool PanelListKeySwallowed(int ch);

// First opening: the status text and the setting lists.
void PanelLoad(SignalPanelControls& c);
// The panel comes to the front: window list refilled, the Tag's window
// chosen, and the Add path when Window, Add asked for a new window.
void PanelActivate(SignalPanelControls& c);
// A click in the window list (entry 0..11).
void PanelWindowChosen(SignalPanelControls& c, int entry);
// Opened by a menu command on tab 0 or 2; Window, Add sets the Tag and
// newWindowState 1 first (PanelOpenForNewWindow).
void PanelOpen(SignalPanelControls& c, int tab);
void PanelOpenForNewWindow(SignalPanelControls& c);

// Header tab.
// An empty text is refused (the status says so): the window keeps its
// data set name, and the box shows it again when the focus leaves it.
void PanelCaptionChanged(SignalPanelControls& c, const std::string& text);
void PanelCaptionLeft(SignalPanelControls& c);
extern const char* const kEmptyCaptionText;  // "A window needs a caption: ... stays \"" 
void PanelSignalCellSelected(SignalPanelControls& c, int row, int col);
void PanelSignalEdited(SignalPanelControls& c, const std::string& text);
void PanelPlotTypeChosen(SignalPanelControls& c, const std::string& word);
void PanelConnTypeChosen(SignalPanelControls& c, const std::string& word);
void PanelViewModeChosen(SignalPanelControls& c, const std::string& word);
void PanelLogScaleChosen(SignalPanelControls& c, const std::string& entry);
void PanelAddSignal(SignalPanelControls& c);
void PanelDeleteSignal(SignalPanelControls& c);

// Symbols tab.
void PanelSymbolCellChosen(SignalPanelControls& c, int row, int col);
void PanelPickerChosen(SignalPanelControls& c, int row, int col);
void PanelSymbolSizeChosen(SignalPanelControls& c, int size);  // 4 large, 3 medium, 2 small
void PanelShowGridChanged(SignalPanelControls& c, bool on);

// Global tab.
void PanelCommentChanged(SignalPanelControls& c, const std::string& text);
void PanelDateChanged(SignalPanelControls& c, const std::string& text);
void PanelTimeChanged(SignalPanelControls& c, const std::string& text);

// The buttons.
void PanelAddDeleteWindow(SignalPanelControls& c);  // "Add ..." or "Delete"
void PanelAddWindow(SignalPanelControls& c);
void PanelDeleteWindow(SignalPanelControls& c);
void PanelRedraw(SignalPanelControls& c);
void PanelClose(SignalPanelControls& c);
void PanelDeactivate(SignalPanelControls& c);

// True when the window in `slot` has no samples to show although its record
// asks for some: a window created in the panel whose equations never ran.
bool WindowLacksData(int slot);
