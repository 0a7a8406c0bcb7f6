#include "equations/set_functions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "core/fault.h"
#include "core/globals.h"
#include "core/numbers.h"
#include "dsp/calculus.h"
#include "dsp/fft.h"
#include "dsp/numeric.h"
#include "equations/function_table.h"
#include "equations/rpn_evaluator.h"
#include "platform/platform.h"

namespace {
constexpr double kLn10 = 2.30258509299405;
constexpr double kSpectrumFloor = -3.402823E+38;  // SPEC in decibels of a zero point

// P1..P3 of a Set function, as texts (cells 0..2).
using Params = std::array<std::string, 3>;

struct Source {
  int window = 0;
  int signal = 0;
};

Source SourceOf(std::string_view param) {
  Source s;
  ParseReference(param, s.window, s.signal);
  return s;
}

// Sample count of a referenced window; a window number outside 1..12 has none.
int SourceCount(const Source& s) {
  return s.window >= 1 && s.window <= kMaxSlots ? WindowTable[s.window].numSamples : 0;
}

// Samples 1..count of a source, read once before anything is written, so a
// target that is also read (the current window) cannot feed itself. Reads
// outside 1..count give 0.
class Signal {
 public:
  Signal(const Source& s, int count) : values_(std::max(count, 0) + 1, 0.0f) {
    for (int k = 1; k <= count; ++k) values_[k] = ReferenceSample(s.window, s.signal, k);
  }
  int count() const { return static_cast<int>(values_.size()) - 1; }
  float at(double p) const {
    return p >= 1 && p <= count() ? values_[static_cast<size_t>(p)] : 0.0f;
  }
  const float* data() const { return values_.data() + 1; }  // sample 1 first

 private:
  std::vector<float> values_;
};

void CheckTarget(int target, int n) {
  if (target < 0 || target > WorkArray.signals || n > WorkArray.samples)
    throw Fault(FaultCode::SubscriptRange);
}

// Checked again at every sample: the progress display lets events run.
void Store(int sample, int signal, double value) {
  const float v = ToSingle(value);
  if (signal < 0 || signal > WorkArray.signals || sample < 0 || sample > WorkArray.samples)
    throw Fault(FaultCode::SubscriptRange);
  WorkArray.at(sample, signal) = v;
}

float TargetValue(int sample, int signal) {
  if (signal < 0 || signal > WorkArray.signals || sample < 0 || sample > WorkArray.samples)
    throw Fault(FaultCode::SubscriptRange);
  return WorkArray.at(sample, signal);
}

// One computed target sample k (1-based).
void StoreTarget(int k, int target, int n, double value) {
  Store(k, target, value);
  EvalProgress(static_cast<long>(target) * n + k);
}

void Refuse(const std::string& text, MsgIcon icon) {
  PUi().MessageBox(text, icon, MsgButtons::Ok, "");
}

// text: the refusal of the function, which cannot read the window it writes.
bool RefuseCurrentWindow(const Source& s, const char* text) {
  if (s.window != CurrentWindow) return false;
  Refuse(text, MsgIcon::Critical);
  return true;
}

// The factor of DECIM and INTER as an integer; it must be at least 1.
double Factor(const std::string& text) {
  const double f = Nearest(LeadingNumber(text));
  if (f == 0) throw Fault(FaultCode::DivisionByZero);
  if (f < 0) throw Fault(FaultCode::InvalidCall);
  return f;
}

// X value of the current window at sample k (0 outside its matrix).
float CurrentX(int k) { return ReferenceSample(CurrentWindow, 0, k); }

// Positive n delays by n samples; the quoted option w makes the shift
// circular over the window, for any distance.
void Shift(const Params& p, int t, int n) {
  const Signal src(SourceOf(p[0]), n);
  const double by = LeadingNumber(p[1]);
  const bool circular = p[2] == "w";
  for (int k = 1; k <= n; ++k) {
    const double m = Nearest(k - by);
    float v = 0;
    if (m >= 1 && m <= n) {
      v = src.at(m);
    } else if (circular) {
      double r = std::fmod(m - 1, n);  // exact for integral values
      if (r < 0) r += n;
      v = src.at(r + 1);
    }
    StoreTarget(k, t, n, v);
  }
}

// Copies source samples start..start + count to target samples 1..count + 1.
void Extract(const Params& p, int t, int n, SetFunctionRun& run) {
  const Source s = SourceOf(p[0]);
  if (RefuseCurrentWindow(s, "Error: You cannot Extract a signal from the current window")) return;
  const int ns = SourceCount(s);
  const double start = Nearest(LeadingNumber(p[1]));
  double count = p[2].empty() ? ns - start : Nearest(LeadingNumber(p[2]));
  count = std::min({count, ns - start, static_cast<double>(n) - 1});
  run.selectHold = true;
  const Signal src(s, ns);
  for (int i = 0; i <= count; ++i) StoreTarget(i + 1, t, n, src.at(start + i));
}

void Calculus(const Params& p, int t, int n, bool integrate) {
  const Source s = SourceOf(p[0]);
  const int ns = SourceCount(s);
  if (ns > n) throw Fault(FaultCode::SubscriptRange);
  const double span = static_cast<double>(CurrentX(ns)) - CurrentX(1);
  if (span == 0) throw Fault(FaultCode::DivisionByZero);
  const float h = ToSingle(CheckedDivide(span, ns - 1));
  const Signal src(s, ns);
  std::vector<float> out(static_cast<size_t>(std::max(ns, 0)));
  if (integrate)
    IntegrateSamples(src.data(), out.data(), ns, h);
  else
    DifferentiateSamples(src.data(), out.data(), ns, h);
  for (int k = 1; k <= ns; ++k) StoreTarget(k, t, n, out[k - 1]);
}

// Every f-th source sample from sample 1.
void Decimate(const Params& p, int t, int n) {
  const Source s = SourceOf(p[0]);
  if (RefuseCurrentWindow(s, "Error: You cannot Decimate a signal from the current window")) return;
  const double f = Factor(p[1]);
  const int ns = SourceCount(s);
  const Signal src(s, ns);
  for (int i = 1; i <= n; ++i) {
    const double j = 1 + (i - 1) * f;
    if (j > ns) break;
    StoreTarget(i, t, n, src.at(j));
  }
}

// f straight-line target samples per source interval; the source reads 0
// beyond its last sample, so the last block starts on that sample.
void Interpolate(const Params& p, int t, int n) {
  const Source s = SourceOf(p[0]);
  if (RefuseCurrentWindow(s, "Error: You cannot Interpolate a signal from the current window")) return;
  const double f = Factor(p[1]);
  const int ns = SourceCount(s);
  const Signal src(s, ns);
  int i = 0;
  for (int k = 2; k <= ns + 1 && i < n; ++k) {
    const double a = src.at(k - 1), b = src.at(k);
    for (double j = 0; j < f && i < n; ++j) {
      ++i;
      StoreTarget(i, t, n, a + j * (b - a) / f);
    }
  }
}

void Reverse(const Params& p, int t, int n) {
  const Source s = SourceOf(p[0]);
  const int ns = SourceCount(s);
  if (ns > n) throw Fault(FaultCode::SubscriptRange);
  const Signal src(s, ns);
  for (int i = 1; i <= ns; ++i) StoreTarget(i, t, n, src.at(ns + 1 - i));
}

// The convolution sum of a and b (b runs backwards), scaled by 1 / (Na + Nb).
// Products in single precision, sums in double.
void Correlate(const Params& p, int t, int n) {
  const Source sa = SourceOf(p[0]), sb = SourceOf(p[1]);
  const int na = SourceCount(sa), nb = SourceCount(sb);
  const Signal a(sa, na), b(sb, nb);
  const float* pa = a.data();  // sample l at pa[l - 1]
  const float* pb = b.data();
  for (int k = 1; k <= n; ++k) {
    double sum = 0;
    // Terms with l <= Na and 1 <= k - l + 1 <= Nb.
    for (int l = std::max(1, k - nb + 1), last = std::min(na, k); l <= last; ++l) {
      const float product = pa[l - 1] * pb[k - l];
      sum += product;
    }
    StoreTarget(k, t, n, CheckedDivide(sum, static_cast<double>(na) + nb));
  }
}

double Decibels(double power, double floorValue) {
  return power == 0 ? floorValue : 20 * std::log(std::sqrt(power)) / kLn10;
}

// FFT, IFFT and SPEC. Writes the X signal as the frequency (or time) axis.
void Transform(const std::string& fn, const Params& p, int t, int n, SetFunctionRun& run) {
  std::string p2 = p[1], p3 = p[2];
  if (p2.find('.') == std::string::npos && p3.empty()) p3 = p2;  // P2 is the option
  p2 = ToUpper(p2);
  p3 = ToUpper(p3);
  const Source s = SourceOf(p[0]);
  const int nw = SourceCount(s);
  const double xSpan =
      static_cast<double>(ReferenceSample(s.window, 0, nw)) - ReferenceSample(s.window, 0, 1);
  const float fs = ToSingle(CheckedDivide(nw - 1.0, xSpan));
  const float step = ToSingle(CheckedDivide(fs * run.pointsRatio, nw));

  // A spectrum too long for the window is transformed at its full length
  // and its first N points (the first half) are kept.
  const bool spectrum = fn == "SPEC";
  const int len = spectrum && run.transformLength > n ? run.transformLength : n;
  const Signal re(s, len);
  const bool complexInput = p3 != p2;  // P2 is then a reference
  const Signal im(complexInput ? SourceOf(p2) : Source{}, complexInput ? len : 0);
  std::vector<float> data(2 * static_cast<size_t>(std::max(len, 0)));
  for (int k = 1; k <= len; ++k) {
    data[2 * (k - 1)] = re.at(k);
    data[2 * (k - 1) + 1] = im.at(k);
  }
  FourierTransform(data.data(), len, fn == "IFFT" ? -1 : 1);

  float x = -step;
  Store(0, 0, x);
  for (int k = 1; k <= n; ++k) {
    x = ToSingle(static_cast<double>(x) + step);
    Store(k, 0, x);
  }

  double peak = -HUGE_VAL;  // of the whole transform, kept points or not
  for (int k = 1; k <= len; ++k) {
    const double r = data[2 * (k - 1)], i = data[2 * (k - 1) + 1];
    const double power = r * r + i * i;
    double v;
    if (fn == "IFFT") {
      v = (p3 == "I" ? i : r) / n;
    } else if (!spectrum) {
      if (p3 == "R") v = r;
      else if (p3 == "I") v = i;
      else if (p3 == "PR") v = std::atan(CheckedDivide(i, r));
      else if (p3 == "PD") v = std::atan(CheckedDivide(i, r)) * 180 / kPi;
      else if (p3 == "MDB") v = Decibels(power, 20 * std::log(1E-300) / kLn10);
      else v = std::sqrt(power);
    } else {
      if (p3 == "MDB") v = Decibels(power, kSpectrumFloor);
      else if (p3.empty() || p3 == "MAG" || p3 == "MNR") v = std::sqrt(power);
      else if (p3 == "NMG") v = 2 * std::sqrt(power) / len;
      else if (p3 == "NPS") v = 2 * power / len;
      else continue;  // any other option leaves the target alone
    }
    if (k <= n) {
      StoreTarget(k, t, n, v);
    } else {
      // Beyond the kept half only the peak counts (as the single it would be).
      peak = std::max(peak, static_cast<double>(ToSingle(v)));
    }
  }

  if (!spectrum) return;
  run.spectrum = true;
  if (p3 == "MNR" || p3 == "MDB") {
    // The peak reads 0.
    peak = std::max(peak, static_cast<double>(SignalMaximum(WorkArray, t)));
    for (int k = 1; k <= n; ++k) Store(k, t, TargetValue(k, t) - peak);
  }
}

bool NamesSetFunction(std::string_view rpn) {
  for (int slot = 1; slot <= kFunctionSlots; ++slot) {
    const FunctionEntry& e = FunctionTable[slot];
    if (e.isSetFunction != kFalse && !e.name.empty() && rpn.find(e.name) != std::string_view::npos)
      return true;
  }
  return false;
}

// Reads the parameters up to the first function name, which it returns.
std::string ReadParameters(std::string_view rpn, Params& p) {
  size_t start = 0;
  for (size_t blank; (blank = rpn.find(' ', start)) != std::string_view::npos; start = blank + 1) {
    const std::string_view token = rpn.substr(start, blank - start);
    for (int slot = 1; slot <= kFunctionSlots; ++slot)
      if (!FunctionTable[slot].name.empty() && FunctionTable[slot].name == token)
        return FunctionTable[slot].name;
    if (token == ",") continue;
    if (token == "(-)") {
      // A sign only means something on the second parameter.
      const double v = LeadingNumber(p[1]);
      p[1] = DoubleText(v == 0 ? 0 : -v);
      continue;
    }
    for (std::string& cell : p) {
      if (cell.empty()) {
        cell = token;
        break;
      }
    }
  }
  return "";
}
}  // namespace

bool RunSetFunction(std::string_view rpn, int target, SetFunctionRun& run) {
  if (!NamesSetFunction(rpn)) return false;
  Params p;
  const std::string fn = ReadParameters(rpn, p);
  if (rpn.empty() || rpn[0] != 'W') {
    Refuse("Error: First parameter in Set function must reference a data set 'W'. " + fn,
           MsgIcon::Critical);
    return true;
  }
  const int slot = FindFunction(fn);
  if (p[1].empty() && slot != 0 && FunctionTable[slot].argCount == 2) {
    Refuse("Error: Missing required second parameter in Set function " + fn, MsgIcon::Critical);
    return true;
  }
  const int n = CurrentWindowRecord().numSamples;
  const bool known = fn == "SHIFT" || fn == "EXTR" || fn == "INTEG" || fn == "DERIV" ||
                     fn == "DECIM" || fn == "INTER" || fn == "REVE" || fn == "CORR" ||
                     fn == "FFT" || fn == "IFFT" || fn == "SPEC";
  if (!known) {
    Refuse("Unknown Set function: " + fn, MsgIcon::None);
    return true;
  }
  CheckTarget(target, n);
  if (fn == "SHIFT") Shift(p, target, n);
  else if (fn == "EXTR") Extract(p, target, n, run);
  else if (fn == "INTEG") Calculus(p, target, n, true);
  else if (fn == "DERIV") Calculus(p, target, n, false);
  else if (fn == "DECIM") Decimate(p, target, n);
  else if (fn == "INTER") Interpolate(p, target, n);
  else if (fn == "REVE") Reverse(p, target, n);
  else if (fn == "CORR") Correlate(p, target, n);
  else Transform(fn, p, target, n, run);
  return true;
}
