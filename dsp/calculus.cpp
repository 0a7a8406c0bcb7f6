// Integration and differentiation of every Y signal of the current window.
#include "dsp/calculus.h"

#include <algorithm>
#include <vector>

#include "core/fault.h"
#include "core/globals.h"
#include "core/numbers.h"
#include "core/status.h"
#include "dsp/window_checks.h"

void WindowCalculus(bool integrate) {
  if (CurrentWindow < 1 || CurrentWindow > kMaxSlots) return;
  PlotWindow& rec = WindowTable[CurrentWindow];
  const std::string action = integrate ? "integrate" : "differentiate";
  // Integration needs one interval; the difference formulas read sample 5.
  if (!WindowHasXSpan(action, integrate ? 2 : 5)) return;
  const int n = rec.numSamples;
  float h;
  try {
    h = ToSingle((static_cast<double>(WorkArray.at(n, 0)) - WorkArray.at(1, 0)) / (n - 1));
  } catch (const Fault& f) {
    ReportWindowUnchanged(action, "its sample step is out of range (" + f.text() + ")");
    return;
  }
  std::vector<float> in(n), out(n);
  for (int s = 1; s <= rec.numSignals; ++s) {
    float* column = WorkArray.column(s) + 1;
    std::copy(column, column + n, in.begin());
    SetStatusText(std::string(integrate ? "Integrating signal #" : "Differentiating signal #") +
                  IntText(s) + "  " + rec.signalNames[s]);
    if (integrate) {
      IntegrateSamples(in.data(), out.data(), n, h);
    } else {
      try {
        DifferentiateSamples(in.data(), out.data(), n, h);
      } catch (const Fault& f) {
        // Only a step too small for 1 / (6h) gets here, and it does so at the
        // first signal, before anything was written.
        ReportWindowUnchanged(action, "its sample step is out of range (" + f.text() + ")");
        return;
      }
    }
    std::copy(out.begin(), out.end(), column);
  }
  for (int s = 1; s <= rec.numSignals; ++s)
    rec.signalNames[s] = (integrate ? "i." : "d.") + rec.signalNames[s];
  rec.loadOperation = 0;
}
