// The spectrum of the current window.
//
// The transform length is kept in 32 bits: 16385..32767 samples transform
// 32768 points, which does not fit the 16-bit sample count; only the final
// count (half the length, at most 16384) is stored in the window record.
#include "dsp/window_spectrum.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "core/fault.h"
#include "core/globals.h"
#include "core/numbers.h"
#include "core/status.h"
#include "dsp/fft.h"
#include "dsp/window_checks.h"

void WindowSpectrum() {
  if (CurrentWindow < 1 || CurrentWindow > kMaxSlots) return;
  PlotWindow& rec = WindowTable[CurrentWindow];
  const std::string action = "compute the spectrum of";
  if (!WindowHasXSpan(action, 2)) return;
  const int n = rec.numSamples;
  const int signals = rec.numSignals;
  float fs;  // sampling rate
  try {
    fs = ToSingle((n - 1) / (static_cast<double>(WorkArray.at(n, 0)) - WorkArray.at(1, 0)));
  } catch (const Fault& f) {
    ReportWindowUnchanged(action, "its sampling rate is out of range (" + f.text() + ")");
    return;
  }
  const int32_t nf = NextPowerOfTwo(n);

  // When the count grows the WorkArray is re-dimensioned (cleared) to hold
  // the nf magnitudes: they go into a new matrix of that shape, which then
  // replaces it, so the samples are read where they are. Otherwise every
  // column is read whole into the transform before its magnitudes overwrite
  // it. The transform buffer serves every signal.
  SampleMatrix grown;
  const bool grows = signals >= 1 && WorkArray.samples < nf;
  if (grows) grown.Redim(nf, signals);
  thread_local std::vector<float> points;
  points.resize(2 * static_cast<size_t>(nf));
  for (int s = 1; s <= signals; ++s) {
    SetStatusText("Converting signal ");
    SetStatusText("Processing a " + IntText(nf) + " point FFT signal " + IntText(s));
    RealFourierTransform(WorkArray.column(s) + 1, n, points.data(), nf);
    PointMagnitudes(points.data(), nf, (grows ? grown : WorkArray).column(s) + 1);
  }
  if (grows) WorkArray = std::move(grown);

  // Frequency axis: 0 at the first point, steps of fs / nf.
  float* x = WorkArray.column(0);
  const double step = static_cast<double>(fs) / nf;
  x[0] = static_cast<float>(-step);
  for (int k = 1; k <= n; ++k) x[k] = static_cast<float>(x[k - 1] + step);

  for (int s = 1; s <= signals; ++s) rec.signalNames[s] = "S." + rec.signalNames[s];
  rec.signalUnits[0] = "Cycles/" + rec.signalUnits[0];
  // Points from 0 up to just below half the sampling rate stay visible.
  rec.numSamples = static_cast<int16_t>(nf / 2);
  rec.loadOperation = 0;
}
