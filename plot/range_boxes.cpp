#include "plot/range_boxes.h"

#include "core/fault.h"
#include "core/globals.h"
#include "core/numbers.h"
#include "plot/ticks.h"
#include "platform/platform.h"

const char* const kUpperXText = "Upper X value cannot be <= Lower X value. Try again.";
const char* const kUpperYText = "Upper Y value cannot be <= lower Y value. Try again.";
const char* const kUpperXLogText = "Error: Upper X value cannot be <=0 for a log scale";
const char* const kLowerXLogText = "Error: Lower X value cannot be <=0 for a log scale";
const char* const kXDecadeLimitText = "Error: X range is limited to 10 decades for a log scale";
const char* const kUpperYLogText = "Error: Upper Y value cannot be <=0 for LOG scaling";
const char* const kLowerYLogText = "Error: Lower Y value cannot be <=0 for LOG scaling";
const char* const kYDecadeLimitText = "Error: Y range is limited to 10 decades for a log scale";

std::array<RangeBoxPlaces, kMaxSlots + 1> RangeBoxLayout;

namespace {
void Tell(const char* text) { PUi().MessageBox(text, MsgIcon::Exclamation, MsgButtons::Ok, ""); }

float BoxNumber(const std::string& text) { return ToSingle(LeadingNumber(text)); }

// One axis: the bounds from the boxes with every correction.
void ReadAxis(std::string& lowBox, std::string& highBox, float& lo, float& hi, bool logAxis,
              const char* orderText, const char* upperLogText, const char* lowerLogText,
              const char* decadeText) {
  hi = BoxNumber(highBox);
  lo = BoxNumber(lowBox);
  if (hi <= lo) {
    Tell(orderText);
    // The box keeps its text: low 5 and high 3 give the range 5 to 6 with 3 still in the high box.
    // The new bound can still be zero or less, so the log test comes after this.
    hi = ToSingle(static_cast<double>(lo) + 1);
  }
  if (!logAxis) return;
  if (hi <= 0) {
    Tell(upperLogText);
    hi = 1;
    highBox = std::string(1, '1');  // (not = "1": a false -Wrestrict of g++ 12)
  }
  // The low box gets a value nine decades below the high bound; the low
  // bound itself follows when the ticks are computed from the boxes.
  std::string nineDecadesDown = SingleText(ToSingle(static_cast<double>(hi) / 1e9));
  if (lo <= 0) {
    Tell(lowerLogText);
    lowBox = nineDecadesDown;
  }
  // A difference of exactly 10 passes. With a high bound of 1e6 the low box gets the text of
  // 0.001.
  if (DecadeExponent(hi) - DecadeExponent(lo) > 10) {
    Tell(decadeText);
    lowBox = nineDecadesDown;
  }
}
}  // namespace

void ReadRangeBoxes() {
  PlotWindow& w = WindowTable[CurrentWindow];
  WindowControls& f = WindowForms[CurrentWindow];
  ReadAxis(f.txtX1, f.txtX2, w.xMin, w.xMax, w.xLog, kUpperXText, kUpperXLogText, kLowerXLogText,
           kXDecadeLimitText);
  ReadAxis(f.txtY1, f.txtY2, w.yMin, w.yMax, w.yLog, kUpperYText, kUpperYLogText, kLowerYLogText,
           kYDecadeLimitText);
}

std::string FormatAxisNumber(float value, int width) {
  std::string text = SingleText(value);
  if (static_cast<int>(text.size()) <= width) return text;
  if (width < 5) return Bare(text);
  std::string pattern;
  // Width 5 stands apart because width - 6 would be negative and become a huge count as size_t.
  // Width 7 adds one zero: 0.0e+00.
  if (width == 5)
    pattern = "0e+00";
  else
    pattern.append("0.").append(static_cast<size_t>(width - 6), '0').append("e+00");
  return FormatNumber(value, pattern);
}

void WriteRangeBoxes() {
  if (CurrentWindow < 1 || CurrentWindow > kMaxSlots) return;
  const PlotWindow& w = WindowTable[CurrentWindow];
  WindowControls& f = WindowForms[CurrentWindow];
  // This is a width in characters, not a count of significant digits.
  int d = AppOptions.numDigits;
  f.txtY1 = FormatAxisNumber(w.yMin, d);
  f.txtY2 = FormatAxisNumber(w.yMax, d);
  f.txtX1 = FormatAxisNumber(w.xMin, d);
  f.txtX2 = FormatAxisNumber(w.xMax, d);
}

