// Conversion of every Y signal of the current window to decibels or degrees.
#include <cmath>
#include <string>

#include "core/globals.h"
#include "core/numbers.h"
#include "core/status.h"
#include "core/window_data.h"
#include "dsp/calculus.h"
#include "platform/platform.h"

namespace {
bool EndsWith(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}
}  // namespace

void WindowConvertUnits(int conversion) {
  if (conversion != 4 && conversion != 5) return;
  if (CurrentWindow < 1 || CurrentWindow > kMaxSlots) return;
  const bool decibels = conversion == 4;
  const std::string label = decibels ? "dB" : "Degrees";
  const std::string suffix = decibels ? ".dB" : ".deg";
  PlotWindow& rec = WindowTable[CurrentWindow];
  PUi().SetBusyPointer(true);
  for (int s = 1; s <= rec.numSignals; ++s) {
    std::string& name = rec.signalNames[s];
    if (EndsWith(name, suffix)) {
      MsgAnswer a = PUi().MessageBox("Signal '" + name + " (" + rec.signalUnits[s] +
                                         ")' has already been converted to '" + label +
                                         "'.  Do you wish to continue",
                                     MsgIcon::Question, MsgButtons::OkCancel, "");
      // The caller stores the window and restores the pointer.
      if (a == MsgAnswer::Cancel) return;
    }
    SetStatusText("Converting signal #" + IntText(s) + " to " + label);
    name += suffix;
    float* y = WorkArray.column(s);
    for (int k = 1; k <= rec.numSamples; ++k) {
      double v = y[k];
      if (decibels) {
        // Zero and negative values are raised to 3.402823E-38 first, so they
        // read about -749.36 dB instead of making the logarithm fail.
        if (y[k] < 3.402823E-38f) v = 3.402823E-38f;
        y[k] = static_cast<float>(20 * std::log(v) / 2.30258509299405);
      } else {
        y[k] = static_cast<float>(180 * v / 3.14159265358979);
      }
    }
  }
  StoreWorkArray(CurrentWindow);
  PUi().SetBusyPointer(false);
}
