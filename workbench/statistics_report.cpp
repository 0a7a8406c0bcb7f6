// The statistics report: its lines, their numbers, and its pages.
#include "workbench/statistics_report.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/fault.h"
#include "core/globals.h"
#include "core/numbers.h"
#include "core/status.h"
#include "core/window_data.h"
#include "dsp/statistics.h"
#include "platform/platform.h"
#include "plot/draw_context.h"
#include "plot/legend.h"
#include "workbench/draw_plot.h"

const char* const kReportLineEnd = "\r\n";

namespace {

const std::string kSignalIndent(10, ' ');
constexpr char kValueIndent[] = "                    ";  // 20 blanks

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
