// The spectrum of the current window.
//
// The transform length is kept in 32 bits: 16385..32767 samples transform
// 32768 points, which does not fit the 16-bit sample count; only the final
// count (half the length, at most 16384) is stored in the window record.
#include "dsp/window_spectrum.h"

#include <cmath>
#include <cstdint>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "core/fault.h"
#include "core/globals.h"
#include "core/numbers.h"
#include "core/status.h"
#include "dsp/fft.h"
#include "dsp/window_checks.h"

namespace {

// x[k] = x[k - 1] + step for k = 1..n, each sum formed in double and rounded
// to single: a chain where every value waits for the one before. Within a
// binade the rounded step is mostly the same, so four values at a time are
// guessed as the last one plus 1..4 times the last difference, and kept when
// each equals, bit for bit, the rounded sum of the one before it and the
// step: the chain's own rule, checked four at a time. Where a guess fails (a
// new binade, a step that rounds alternately) the chain goes on one value at
// a time.
void FrequencyAxis(float* x, int n, double step) {
  int k = 1;
#ifdef __SSE2__
  const __m128d steps = _mm_set1_pd(step);
  for (; k <= 2 && k <= n; ++k) x[k] = static_cast<float>(x[k - 1] + step);
  while (k + 3 <= n) {
    const double last = x[k - 1];
    const double d = last - x[k - 2];  // exact: two close singles
    __m128 guess = _mm_movelh_ps(_mm_cvtpd_ps(_mm_setr_pd(last + d, last + 2 * d)),
                                 _mm_cvtpd_ps(_mm_setr_pd(last + 3 * d, last + 4 * d)));
    // The values before the guesses: x[k - 1], guess 0, 1, 2.
    __m128 before = _mm_shuffle_ps(_mm_set_ss(x[k - 1]), guess, _MM_SHUFFLE(1, 0, 0, 0));
    before = _mm_shuffle_ps(before, guess, _MM_SHUFFLE(2, 1, 2, 0));
    __m128 chained = _mm_movelh_ps(_mm_cvtpd_ps(_mm_add_pd(_mm_cvtps_pd(before), steps)),
                                   _mm_cvtpd_ps(_mm_add_pd(_mm_cvtps_pd(_mm_movehl_ps(before, before)), steps)));
    // Bit for bit (a signed zero must match too).
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_castps_si128(chained), _mm_castps_si128(guess))) == 0xFFFF) {
      _mm_storeu_ps(x + k, guess);
      k += 4;
    } else {
      x[k] = static_cast<float>(x[k - 1] + step);
      ++k;
    }
  }
#endif
  for (; k <= n; ++k) x[k] = static_cast<float>(x[k - 1] + step);
}

}  // namespace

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
  FrequencyAxis(x, n, step);

  for (int s = 1; s <= signals; ++s) rec.signalNames[s] = "S." + rec.signalNames[s];
  rec.signalUnits[0] = "Cycles/" + rec.signalUnits[0];
  // Points from 0 up to just below half the sampling rate stay visible.
  rec.numSamples = static_cast<int16_t>(nf / 2);
  rec.loadOperation = 0;
}
