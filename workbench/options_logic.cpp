#include "workbench/options_logic.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "core/fault.h"
#include "core/globals.h"
#include "core/numbers.h"
#include "core/status.h"
#include "files/name_tables.h"
#include "files/settings.h"
#include "platform/platform.h"

const char* const kOptionsLoadingText = "Loading Options form ... please wait";
const char* const kEditOptionsText = "Edit Options";
const char* const kSavingOptionsText = "Saving Options settings";
const char* const kFontFailedText = "Graphic Font failed to change - Select another Name/Size";

namespace {

constexpr int kFirstFontSize = 5;
constexpr int kLastFontSize = 20;
constexpr int kColorCount = 10;    // the colour lists offer colours 1..10
constexpr double kLargestFontSize = 1000;

// A text that is wholly one decimal number (blanks around it allowed):
// what a single-valued box must hold.
bool IsNumberText(const std::string& text) {
  std::string t = Trim(text);
  size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  size_t digits = 0;
  while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, ++digits;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E' || t[i] == 'd' || t[i] == 'D')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    size_t expDigits = 0;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, ++expDigits;
    if (expDigits == 0) return false;
  }
  return i == t.size();
}

float SingleOf(const std::string& text) {
  if (!IsNumberText(text)) throw Fault(FaultCode::TypeMismatch);
  return ToSingle(LeadingNumber(text));
}

uint8_t ByteOf(const std::string& text) { return ToByte(LeadingNumber(text)); }

// One step of Save Changes: a fault is reported and the next step runs.
template <typename F>
void Step(F f) {
  try {
    f();
  } catch (const Fault& e) {
    PUi().MessageBox("Error: [" + e.text() + "] ", MsgIcon::Exclamation, MsgButtons::Ok, "");
  }
}

int IndexOf(const std::vector<std::string>& items, const std::string& text) {
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i] == text) return static_cast<int>(i);
  return -1;
}

// The light colour of a list's selected entry, or `keep` when none is.
int32_t ChosenColor(const std::vector<std::string>& names, int selected, int32_t keep) {
  if (selected < 0 || selected >= static_cast<int>(names.size())) return keep;
  return ColorValue(names[static_cast<size_t>(selected)], 1);
}

}  // namespace

std::vector<std::string> PrintableFontNames(const std::vector<std::string>& screenFonts,
                                            const std::vector<std::string>& printerFonts) {
  std::set<std::string> printer;
  for (const auto& f : printerFonts) printer.insert(ToLower(f));
  std::vector<std::string> names;
  for (const auto& f : screenFonts)
    if (!f.empty() && printer.count(ToLower(f)) != 0) names.push_back(f);
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return ToLower(a) < ToLower(b); });
  names.erase(std::unique(names.begin(), names.end(),
                          [](const std::string& a, const std::string& b) { return ToLower(a) == ToLower(b); }),
              names.end());
  return names;
}

std::string FontSizeText(double points) { return SingleText(static_cast<float>(points)); }

double FontSizeOf(const std::string& text) {
  double v = 0;
  try {
    v = LeadingNumber(text);
  } catch (const Fault&) {
    return 0;
  }
  return v > 0 && v <= kLargestFontSize ? v : 0;
}

void LoadOptionsControls(OptionsControls& c, const FontSpec& labelFont,
                         const std::vector<std::string>& fontNames) {
  const AppOptionsRecord& o = AppOptions;
  c.txtEditApp = o.editCommand;
  c.txtEditSendKeys = o.editSendKeys;
  c.txtBuildApp = o.buildCommand;
  c.txtBuildSendKeys = o.buildSendKeys;
  c.txtNumGrids = IntText(o.gridDivisions);
  c.txtNumDigits = IntText(o.numDigits);
  c.txtNumSpline = IntText(o.splinePoints);
  c.txtNumLegChars = IntText(o.legendChars);
  c.txtPlotWidth = IntText(o.plotLineWidth);
  c.txtMarkerWidth = IntText(o.markerWidth);
  c.txtMarkerKey = IntText(o.markerKeyCode);

  c.colorNames.clear();
  for (int i = 1; i <= kColorCount; ++i) c.colorNames.push_back(ColorName(i));
  // A colour that is none of the listed ones leaves its list without a
  // selection, so that saving keeps it.
  std::string grid = ColorName(o.gridColor);
  std::string back = ColorName(o.backColor);
  c.cboGridColor = grid.empty() ? -1 : IndexOf(c.colorNames, grid);
  c.cboPlotColor = back.empty() ? -1 : IndexOf(c.colorNames, back);

  c.chkLegUnits = o.legendUnits != kFalse;
  c.chkPolarAxis = o.polarAxis != kFalse;
  c.chkToolTips = o.toolTips != kFalse;
  c.chkConfermDel = o.confirmDelete != kFalse;
  c.optCross = o.markerType != 0;
  c.optCircle = !c.optCross;

  c.txtWinGap = SingleText(PrintSettings.windowGap);
  c.txtPhyMar = SingleText(PrintSettings.physicalMargin);

  c.fontNames = fontNames;
  c.fontSizes.clear();
  for (int s = kFirstFontSize; s <= kLastFontSize; ++s) c.fontSizes.push_back(IntText(s));
  c.cboFontName = labelFont.name;
  c.cboFontSize = FontSizeText(labelFont.pointSize);
}

bool CheckFontTaken(const std::string& requested, const std::string& actual) {
  if (ToLower(Trim(requested)) == ToLower(Trim(actual))) return true;
  PUi().MessageBox(kFontFailedText, MsgIcon::Critical, MsgButtons::Ok, "");
  return false;
}

void SaveOptionsControls(const OptionsControls& c, const std::function<void()>& applyFont) {
  AppOptionsRecord& o = AppOptions;
  Step([&] {
    o.editCommand = c.txtEditApp;
    o.buildCommand = c.txtBuildApp;
    o.editSendKeys = c.txtEditSendKeys;
    o.buildSendKeys = c.txtBuildSendKeys;
  });
  Step([&] {
    o.gridDivisions = ByteOf(c.txtNumGrids);
    if (o.gridDivisions == 0) o.gridDivisions = 1;
  });
  Step([&] { o.numDigits = std::max<uint8_t>(ByteOf(c.txtNumDigits), 4); });
  Step([&] { o.legendChars = std::max<uint8_t>(ByteOf(c.txtNumLegChars), 4); });
  Step([&] {
    o.splinePoints = ByteOf(c.txtNumSpline);
    if (o.splinePoints == 0) o.splinePoints = 1;
  });
  Step([&] { o.markerType = c.optCircle ? 0 : 1; });
  Step([&] { o.gridColor = ChosenColor(c.colorNames, c.cboGridColor, o.gridColor); });
  Step([&] { o.backColor = ChosenColor(c.colorNames, c.cboPlotColor, o.backColor); });
  Step([&] { o.plotLineWidth = std::max<int16_t>(ToShort(LeadingNumber(c.txtPlotWidth)), 1); });
  Step([&] {
    o.markerWidth = ByteOf(c.txtMarkerWidth);
    if (o.markerWidth == 0) o.markerWidth = 1;
  });
  Step([&] {
    o.polarAxis = ToFlag(c.chkPolarAxis);
    o.legendUnits = ToFlag(c.chkLegUnits);
    o.toolTips = ToFlag(c.chkToolTips);
    o.confirmDelete = ToFlag(c.chkConfermDel);
  });
  Step([&] {
    if (applyFont) applyFont();
  });
  Step([&] { o.markerKeyCode = ByteOf(c.txtMarkerKey); });
  Step([&] { PrintSettings.windowGap = SingleOf(c.txtWinGap); });
  Step([&] { PrintSettings.physicalMargin = SingleOf(c.txtPhyMar); });
  SetStatusText(kSavingOptionsText);
  WriteSettings();
  SetStatusText("");
}

bool OptionsListKeySwallowed(int ch) {
  if (ch != 24 && ch != 25) return false;
  PUi().Beep();
  return true;
}
