#include "dsp/statistics.h"

#include <algorithm>
#include <charconv>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "core/fault.h"
#include "core/globals.h"
#include "core/numbers.h"
#include "core/status.h"
#include "core/window_data.h"
#include "platform/platform.h"
#include "plot/draw_context.h"
#include "plot/draw_plot.h"

const char* const kReportLineEnd = "\r\n";

namespace {

const std::string kSignalIndent(10, ' ');
constexpr char kValueIndent[] = "                    ";  // 20 blanks

int Sign(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// A double as a single; beyond the single range it becomes an infinity
// (which the number text shows as such) rather than an undefined cast.
float AsSingle(double v) {
  if (v > FLT_MAX) return std::numeric_limits<float>::infinity();
  if (v < -FLT_MAX) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(v);
}

std::string V(double v) { return SingleText(AsSingle(v)); }

// n right-aligned in a field of 5 characters.
std::string Field5(int n) {
  std::string digits = Bare(IntText(n));
  return digits.size() >= 5 ? digits : std::string(5 - digits.size(), ' ') + digits;
}

// One end of the sample range: the rounded value, or `fallback` when the
// arithmetic has no answer. Kept within 0..N+1 before it becomes an int.
int RangeEnd(double v, int n, int fallback) {
  if (!std::isfinite(v)) return fallback;
  return static_cast<int>(Nearest(std::clamp(v, -1.0, static_cast<double>(n) + 1)));
}

// "Max. " when the extremum lies above the one it is compared with: the
// previous recorded extremum, for the first one the second. An extremum that
// is the only one of its signal is compared with its neighbours: above
// either of them it is a maximum.
const char* ExtremumClass(const SampleMatrix& m, int signal, const std::vector<int>& extremes, size_t k) {
  float y = m.at(extremes[k], signal);
  if (extremes.size() == 1) {
    int p = extremes[0];
    return y > m.at(p - 1, signal) || y > m.at(p + 1, signal) ? "Max. " : "Min. ";
  }
  size_t other = k == 0 ? 1 : k - 1;
  return y > m.at(extremes[other], signal) ? "Max. " : "Min. ";
}

// A line of fixed pieces and numbers, built in place and appended whole
// (the report has a line like this for every crossing and extreme).
class NumberLine {
 public:
  template <size_t N>
  NumberLine& operator<<(const char (&piece)[N]) {
    std::memcpy(end_, piece, N - 1);
    end_ += N - 1;
    return *this;
  }
  // Five characters: an extremum's class.
  NumberLine& Class(const char* text) {
    std::memcpy(end_, text, 5);
    end_ += 5;
    return *this;
  }
  // The text of V.
  NumberLine& Value(double v) {
    end_ += SingleChars(AsSingle(v), end_);
    return *this;
  }
  // The text of Field5.
  NumberLine& Index(int n) {
    char digits[16];
    const auto r = std::to_chars(digits, digits + sizeof digits, n);
    const size_t length = static_cast<size_t>(r.ptr - digits);
    for (size_t k = length; k < 5; ++k) *end_++ = ' ';
    std::memcpy(end_, digits, length);
    end_ += length;
    return *this;
  }
  void AppendTo(std::string& report) {
    *this << "\r\n";
    report.append(buffer_, static_cast<size_t>(end_ - buffer_));
  }

 private:
  char buffer_[256];  // a line is under 100 characters; a number needs kSingleChars of room
  char* end_ = buffer_;
};
// Appends one line, its pieces one after the other, and its end.
template <typename... Pieces>
void AddLine(std::string& report, const Pieces&... pieces) {
  (report.append(pieces), ...);
  report += kReportLineEnd;
}

// The lines of one window in use (CurrentWindow) with its samples m.
void ReportWindow(std::string& report, int slot, const SampleMatrix& m, std::string& shown,
                  const std::function<void(const std::string&)>& show) {
  const PlotWindow& w = WindowTable[slot];
  SampleSpan span = StatisticsSampleRange(w, m, WindowForms[slot]);
  AddLine(report, "");
  AddLine(report, "Window#", Bare(IntText(slot)), ": ", w.dataSetName);
  AddLine(report, kSignalIndent, "# of signals = ", SingleText(w.numSignals),
                      "   # of samples = ", SingleText(static_cast<float>(span.count())));
  shown += "Processing Window #" + IntText(slot) + "  ";
  if (show) show(shown);
  if (span.count() == 0) {
    AddLine(report, kSignalIndent, "No samples in the X range.");
    return;
  }
  const int signals = std::min({static_cast<int>(w.numSignals), m.signals, kMaxSignals});
  const double count = span.count();
  for (int s = 0; s <= signals; ++s) {
    shown += IntText(s) + ",";
    if (show) show(shown);
    SignalStatistics st = ComputeSignalStatistics(m, s, span);
    const std::string average = V(st.sum / count);
    if (s == 0) {
      AddLine(report, kSignalIndent, "Signal X", "0", ":", Draw.legendLabels[0]);
      AddLine(report, kValueIndent, "Maximum X=", V(st.maximum), " @ [", Field5(st.maxIndex), "]");
      AddLine(report, kValueIndent, "Average X=", average);
      AddLine(report, kValueIndent, "Minimum X=", V(st.minimum), " @ [", Field5(st.minIndex), "]");
      continue;
    }
    const size_t k = static_cast<size_t>(s);
    auto x = [&m](int i) { return m.at(i, 0); };
    auto y = [&m, s](int i) { return m.at(i, s); };
    AddLine(report, kSignalIndent, "Signal Y", Bare(IntText(s)), ":", w.signalNames[k], "  (",
                        w.signalUnits[k], ")");
    AddLine(report, kValueIndent, "Maximum Y=", V(st.maximum), " @ [", Field5(st.maxIndex),
                        "] X=", V(x(st.maxIndex)));
    AddLine(report, kValueIndent, "Average Y=", average);
    AddLine(report, kValueIndent, "Minimum Y=", V(st.minimum), " @ [", Field5(st.minIndex),
                        "] X=", V(x(st.minIndex)));
    for (int c : st.crossings) {
      // The X of the zero on the straight line between samples c - 1 and c
      // (their signs differ, so the Y difference is not 0).
      double dx = static_cast<double>(x(c)) - x(c - 1);
      double dy = static_cast<double>(y(c)) - y(c - 1);
      double zero = x(c) - y(c) * dx / dy;
      NumberLine line;
      line << kValueIndent << "Y = zero after[";
      line.Index(c - 1) << "] @ X=";
      line.Value(zero).AppendTo(report);
    }
    for (size_t e = 0; e < st.extremes.size(); ++e) {
      int p = st.extremes[e];
      NumberLine line;
      line << kValueIndent << "Local ";
      line.Class(ExtremumClass(m, s, st.extremes, e)) << " @ [";
      line.Index(p) << "] X=";
      line.Value(x(p)) << "  Y= ";
      line.Value(y(p)).AppendTo(report);
    }
  }
}

}  // namespace

namespace {
// A data value typed or written into a range box; none when the box is
// empty or holds no positive number.
bool BoxValue(const std::string& text, double& value) {
  if (text.find_first_not_of(' ') == std::string::npos) return false;
  try {
    value = LeadingNumber(text);
  } catch (const Fault&) {
    return false;
  }
  return value > 0 && std::isfinite(value);
}
}  // namespace

SampleSpan StatisticsSampleRange(const PlotWindow& w, const SampleMatrix& m, const WindowControls& boxes) {
  const int n = std::min(static_cast<int>(w.numSamples), m.samples);
  SampleSpan span;
  if (n < 1) return span;
  span.first = 1;
  span.last = n;
  const double x1 = m.at(1, 0), xn = m.at(n, 0);
  const double width = xn - x1;
  if (width == 0 || !std::isfinite(width)) return span;
  if (w.xLog) {
    // Samples on a log axis are spaced evenly in decades, not in X: the
    // samples shown are those whose X lies between the range's data values.
    double lo = -HUGE_VAL, hi = HUGE_VAL;
    if (!BoxValue(boxes.txtX1, lo)) lo = w.xMin == kUnsetRange ? -HUGE_VAL : w.xMin;
    if (!BoxValue(boxes.txtX2, hi)) hi = w.xMax == kUnsetRange ? HUGE_VAL : w.xMax;
    const double slack = 1e-6;  // the boxes hold rounded values
    int first = 0, last = 0;
    for (int i = 1; i <= n; ++i) {
      const double x = m.at(i, 0);
      if (x >= lo * (1 - slack) && x <= hi * (1 + slack)) {
        if (first == 0) first = i;
        last = i;
      }
    }
    span.first = first == 0 ? 1 : first;
    span.last = first == 0 ? 0 : last;
    return span;
  }
  if (w.xMin != kUnsetRange)
    span.first = std::max(1, RangeEnd(0.1 + n * (static_cast<double>(w.xMin) - x1) / width, n, 1));
  if (w.xMax != kUnsetRange)
    span.last = std::min(n, RangeEnd(n * (static_cast<double>(w.xMax) - x1) / width - 0.1, n, n));
  return span;
}

namespace {

// The sign class of a sample (NaN counts as 0) and of a step between two:
// for singles, the sign of their difference formed in double is the order
// of the two (a difference of two different singles never rounds to 0, and
// infinity minus infinity is NaN, as the comparisons say "neither").
inline int Order(float later, float earlier) { return (later > earlier) - (later < earlier); }

#ifdef __SSE2__
// Bit k of the result: whether the class of a[k] differs from that of b[k],
// classes being (x > 0, x < 0) for crossings, or the order of c[k] against
// a[k] and of a[k] against b[k] for extremes.
inline unsigned SignChanges(const float* a, const float* b) {
  const __m128 zero = _mm_setzero_ps();
  __m128 x = _mm_loadu_ps(a), y = _mm_loadu_ps(b);
  __m128 differ = _mm_or_ps(_mm_xor_ps(_mm_cmpgt_ps(x, zero), _mm_cmpgt_ps(y, zero)),
                            _mm_xor_ps(_mm_cmplt_ps(x, zero), _mm_cmplt_ps(y, zero)));
  return static_cast<unsigned>(_mm_movemask_ps(differ));
}
inline unsigned OrderChanges(const float* before, const float* at, const float* after) {
  __m128 p = _mm_loadu_ps(before), c = _mm_loadu_ps(at), n = _mm_loadu_ps(after);
  __m128 differ = _mm_or_ps(_mm_xor_ps(_mm_cmpgt_ps(n, c), _mm_cmpgt_ps(c, p)),
                            _mm_xor_ps(_mm_cmplt_ps(n, c), _mm_cmplt_ps(c, p)));
  return static_cast<unsigned>(_mm_movemask_ps(differ));
}
#endif

// One pass over samples first..last: the sum, added in sample order in
// double (its rounding depends on the order), sets the pace; beside it, four
// samples at a time, the largest and smallest sample that is not NaN, and
// which samples may start a zero crossing or be a local extreme (a byte of
// bit masks per block, crossings low; the blocks at the ends of the
// examined range are looked at whole). The pass calls nothing, so the sum
// stays in a register. The candidates are then taken one by one, in order,
// by the rules, until their limits. Crossings and extremes look one sample
// either side; the last two samples of the span are not examined.
void Scan(const float* y, int first, int last, SignalStatistics& st) {
  const int from = std::max(first, 2), to = last - 2;
  // The extremes start from the report's starting values; a sample replaces
  // one when it lies beyond it (NaN never does), so each keeps its first
  // sample. Per lane the same holds, and of lanes with equal extremes the
  // one with the first sample wins.
  float hi = st.maximum, lo = st.minimum;
  int hiAt = 0, loAt = 0;
  double sum = 0;
  int l = first;
  thread_local std::vector<uint8_t> masks;
  masks.resize(static_cast<size_t>((last - first + 1) / 4));
  uint8_t* mask = masks.data();
#ifdef __SSE2__
  // max(v, acc) and min(v, acc) give acc when v is NaN.
  __m128 vhi = _mm_set1_ps(hi), vlo = _mm_set1_ps(lo);
  __m128i vhiAt = _mm_setzero_si128(), vloAt = _mm_setzero_si128();
  __m128i at = _mm_setr_epi32(l, l + 1, l + 2, l + 3);
  const __m128i four = _mm_set1_epi32(4);
  for (; l + 3 <= last; l += 4, ++mask) {
    __m128 v = _mm_loadu_ps(y + l);
    const __m128i above = _mm_castps_si128(_mm_cmpgt_ps(v, vhi));
    const __m128i below = _mm_castps_si128(_mm_cmplt_ps(v, vlo));
    vhi = _mm_max_ps(v, vhi);  // v where above, else vhi (also for NaN)
    vlo = _mm_min_ps(v, vlo);
    vhiAt = _mm_or_si128(_mm_and_si128(above, at), _mm_andnot_si128(above, vhiAt));
    vloAt = _mm_or_si128(_mm_and_si128(below, at), _mm_andnot_si128(below, vloAt));
    at = _mm_add_epi32(at, four);
    sum += y[l];
    sum += y[l + 1];
    sum += y[l + 2];
    sum += y[l + 3];
    const bool inside = l >= from && l + 3 <= to;
    *mask = static_cast<uint8_t>(inside ? SignChanges(y + l, y + l + 1) | OrderChanges(y + l - 1, y + l, y + l + 1) << 4
                                        : 0xFFu);
  }
  float his[4], los[4];
  int hisAt[4], losAt[4];
  _mm_storeu_ps(his, vhi);
  _mm_storeu_ps(los, vlo);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(hisAt), vhiAt);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(losAt), vloAt);
  for (int t = 0; t < 4; ++t) {
    if (hisAt[t] != 0 && (his[t] > hi || (his[t] == hi && (hiAt == 0 || hisAt[t] < hiAt)))) {
      hi = his[t];
      hiAt = hisAt[t];
    }
    if (losAt[t] != 0 && (los[t] < lo || (los[t] == lo && (loAt == 0 || losAt[t] < loAt)))) {
      lo = los[t];
      loAt = losAt[t];
    }
  }
#endif
  const int tail = l;
  for (; l <= last; ++l) {
    const float v = y[l];
    sum += v;
    if (v > hi) {
      hi = v;
      hiAt = l;
    }
    if (v < lo) {
      lo = v;
      loAt = l;
    }
  }
  st.sum = sum;
  if (hiAt != 0) {
    st.maximum = hi;
    st.maxIndex = hiAt;
  }
  if (loAt != 0) {
    st.minimum = lo;
    st.minIndex = loAt;
  }

  auto crossing = [&](int k) {
    if (k >= from && k <= to && st.crossings.size() < kMaxZeroCrossings && Sign(y[k + 1]) != Sign(y[k]) &&
        (st.crossings.empty() || st.crossings.back() != k))
      st.crossings.push_back(k + 1);
  };
  auto extreme = [&](int k) {
    if (k >= from && k <= to && st.extremes.size() < kMaxLocalExtremes &&
        Order(y[k + 1], y[k]) != Order(y[k], y[k - 1]))
      st.extremes.push_back(k);
  };
  // The kinds still wanted: a full list takes no more candidates.
  auto wanted = [&] {
    return (st.crossings.size() < kMaxZeroCrossings ? 0x0Fu : 0u) | (st.extremes.size() < kMaxLocalExtremes ? 0xF0u : 0u);
  };
  const int blocks = (tail - first) / 4;
  for (int b = 0, want = static_cast<int>(wanted()); b < blocks && want != 0;) {
    if (b + 8 <= blocks) {
      uint64_t eight;
      std::memcpy(&eight, masks.data() + b, sizeof eight);
      if ((eight & (0x0101010101010101ull * static_cast<uint64_t>(want))) == 0) {
        b += 8;  // no wanted candidate in the next 32 samples
        continue;
      }
    }
    const int k = first + 4 * b;
    const unsigned bits = masks[static_cast<size_t>(b)] & static_cast<unsigned>(want);
    for (unsigned c = bits & 0xFu; c; c &= c - 1) crossing(k + std::countr_zero(c));
    for (unsigned e = bits >> 4; e; e &= e - 1) extreme(k + std::countr_zero(e));
    if (bits != 0) want = static_cast<int>(wanted());
    ++b;
  }
  for (int k = tail; k <= last; ++k) {
    crossing(k);
    extreme(k);
  }
}

}  // namespace

SignalStatistics ComputeSignalStatistics(const SampleMatrix& m, int signal, SampleSpan span) {
  SignalStatistics st;
  if (signal < 0 || signal > m.signals) return st;
  const int first = std::max(span.first, 1);
  const int last = std::min(span.last, m.samples);
  if (first > last) return st;
  const float* y = m.column(signal);
  Scan(y, first, last, st);
  return st;
}

bool StatisticsMayRun() {
  return AppState.busyCode != kBusyLoading && AppState.busyCode != kBusyDrawing &&
         AppState.busyCode != kBusyAbort && !DrawingInProgress();
}

std::string BuildStatisticsReport(const std::function<void(const std::string&)>& show) {
  PUi().SetBusyPointer(true);
  SetStatusText("Data File Statistics");
  std::string shown = std::string("Calculating Statistics ... please wait.") + kReportLineEnd + kReportLineEnd;
  if (show) show(shown);
  std::string report;
  AddLine(report, "Vantorel v2.1 - Data File Statistics");
  AddLine(report, "");
  AddLine(report, "Comment  :" + AppState.comment);
  AddLine(report, "File name: " + LoadRequest.path);
  // Each window's samples are read where they are kept; only the last
  // window in use is loaded into the WorkArray (as if each had been in turn).
  // Room for the longest report of the windows in use (every list full, 88
  // characters a line), so that the text is not copied as it grows.
  size_t room = report.size() + 1024;
  for (int slot = 1; slot <= kMaxSlots; ++slot)
    if (SlotInUse(slot))
      room += (static_cast<size_t>(WindowTable[slot].numSignals) + 1) * (8 + kMaxZeroCrossings + kMaxLocalExtremes) * 88;
  report.reserve(room);
  int lastInUse = 0;
  for (int slot = 1; slot <= kMaxSlots; ++slot) {
    if (SlotInUse(slot)) {
      CurrentWindow = static_cast<uint8_t>(slot);
      lastInUse = slot;
      // The X label is the legend's, with its unit whatever the option says.
      const Flag units = AppOptions.legendUnits;
      AppOptions.legendUnits = kTrue;
      BuildLegendLabels();
      AppOptions.legendUnits = units;
      ReportWindow(report, slot, SlotSamples[slot], shown, show);
    }
    shown += kReportLineEnd;
    if (show) show(shown);
  }
  if (lastInUse != 0) LoadWorkArray(static_cast<uint8_t>(lastInUse));
  PUi().SetBusyPointer(false);
  return report;
}

std::vector<std::vector<std::string>> PaginateReport(const std::string& report, double pageHeight,
                                                     double lineHeight) {
  std::vector<std::string> lines;
  const std::string end = kReportLineEnd;
  size_t from = 0;
  while (from < report.size()) {
    size_t at = report.find(end, from);
    if (at == std::string::npos) {
      lines.push_back(report.substr(from));
      break;
    }
    lines.push_back(report.substr(from, at - from));
    from = at + end.size();
  }
  std::vector<std::vector<std::string>> pages;
  if (lines.empty()) return pages;
  const std::string heading = lines[0];
  double y = 0;
  for (size_t i = 2; i < lines.size(); ++i) {
    if (!pages.empty() && y + 200 >= pageHeight) {
      pages.emplace_back();
      y = 0;
    }
    if (pages.empty()) pages.emplace_back();
    if (y == 0 && pages.back().empty()) {
      pages.back().push_back(heading + "                     page: " + IntText(static_cast<long long>(pages.size())));
      pages.back().push_back("");
      y += 2 * lineHeight;
    }
    pages.back().push_back(lines[i]);
    y += lineHeight;
  }
  return pages;
}
