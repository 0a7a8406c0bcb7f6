// The rules of the Options dialog (frmOptions): what each control shows of
// AppOptions, PrintSettings and the plot font, how Save Changes stores the
// controls back (each step on its own, a failing step reported and the
// next one still run), the font lists and the key filter of the lists. The
// form mirrors OptionsControls and calls these procedures.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/text_metrics.h"

// The control values of the dialog. Texts are what the boxes hold; list
// selections are indexes into their items (-1 none).
struct OptionsControls {
  // "&Display"
  std::string txtNumDigits, txtNumLegChars, txtNumGrids, txtPlotWidth, txtNumSpline;
  bool chkLegUnits = false;
  bool chkPolarAxis = false;
  // "&Fonts && Colors"
  std::vector<std::string> fontNames;  // cboFontName items, sorted
  std::vector<std::string> fontSizes;  // cboFontSize items
  std::string cboFontName;             // the text each font list shows
  std::string cboFontSize;
  std::vector<std::string> colorNames;  // items of both colour lists
  int cboGridColor = -1;
  int cboPlotColor = -1;
  std::string txtWinGap, txtPhyMar;
  // "&Editor Cmd"
  std::string txtEditApp, txtEditSendKeys, txtBuildApp, txtBuildSendKeys;
  // "&Interaction"
  bool chkToolTips = false;
  bool chkConfermDel = false;
  std::string txtMarkerWidth, txtMarkerKey;
  bool optCircle = true;
  bool optCross = false;
};

// Texts of the dialog.
extern const char* const kOptionsLoadingText;   // "Loading Options form ... please wait"
extern const char* const kEditOptionsText;      // "Edit Options"
extern const char* const kSavingOptionsText;    // "Saving Options settings"
extern const char* const kFontFailedText;       // "Graphic Font failed to change - Select another Name/Size"

// The font names the dialog offers: the screen fonts that the printer has
// too (so that plots print in the font they show in), sorted, each once.
std::vector<std::string> PrintableFontNames(const std::vector<std::string>& screenFonts,
                                            const std::vector<std::string>& printerFonts);

// Fills the controls from the records and the status label's font:
// every number with its leading blank, the colour lists with the colours
// 1..10 showing the present colours, the font lists with `fontNames` and
// the sizes 5..20.
void LoadOptionsControls(OptionsControls& c, const FontSpec& labelFont,
                         const std::vector<std::string>& fontNames);

// The text a size list shows for a point size (" 10", " 10.5").
std::string FontSizeText(double points);
// The point size a size list text asks for; 0 when the text holds no size
// a font can take (not a number, not above 0, or above 1000 points).
double FontSizeOf(const std::string& text);

// After a font name was chosen: `actual` is the name the label really took.
// When it differs from `requested`, says so (stop icon) and returns false.
bool CheckFontTaken(const std::string& requested, const std::string& actual);

// Save Changes: stores the controls into AppOptions and PrintSettings in
// the dialog's order, reporting each failing step ("Error: [" text "] ")
// and going on with the next one, the failed field keeping its value.
// `applyFont` is the step that sets the status label's font from the two
// lists (and puts the font in use into the settings record); then the
// settings file is written under the status "Saving Options settings".
void SaveOptionsControls(const OptionsControls& c, const std::function<void()>& applyFont);

// Key filter of the font name and the colour lists: Ctrl+X and Ctrl+Y
// (characters 24 and 25) are swallowed with a beep. True when `ch` was
// swallowed.
bool OptionsListKeySwallowed(int ch);
