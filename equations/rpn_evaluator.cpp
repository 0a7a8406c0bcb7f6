#include "equations/rpn_evaluator.h"

#include "core/fault.h"
#include "core/globals.h"
#include "core/numbers.h"
#include "core/status.h"
#include "equations/running_state.h"
#include "equations/token_program.h"
#include "platform/platform.h"

namespace {
constexpr uint32_t kProgressIntervalMs = 300;

// The program of the last text given to EvaluateRpn.
TokenProgram lastProgram;
bool lastProgramValid = false;
}  // namespace

const PlotWindow& CurrentWindowRecord() {
  return WindowTable[CurrentWindow <= kMaxSlots ? CurrentWindow : 0];
}

void ParseReference(std::string_view token, int& window, int& signal) {
  window = 0;
  signal = 0;
  if (token.empty()) return;
  size_t point = token.find('.');
  std::string_view digits = token.substr(1, point == std::string_view::npos ? token.npos : point - 1);
  double w = 0;
  try {
    w = LeadingNumber(digits);
  } catch (const Fault&) {
    w = 0;  // a number beyond the double range is no window either
  }
  if (w >= 1 && w <= kMaxSlots && w == static_cast<int>(w)) window = static_cast<int>(w);
  if (point != std::string_view::npos && point + 1 < token.size()) {
    char c = token[point + 1];
    if (c >= '0' && c <= '9') signal = c - '0';
  }
}

float ReferenceSample(int window, int signal, int p) {
  if (window < 1 || window > kMaxSlots) return 0.0f;
  const SampleMatrix* m = &WorkArray;
  if (window != CurrentWindow) {
    if (p > WindowTable[window].numSamples) return 0.0f;
    m = &SlotSamples[window];
  }
  if (p < 0 || p > m->samples || signal < 0 || signal > m->signals) return 0.0f;
  return m->at(p, signal);
}

float ReferenceValue(std::string_view token, int16_t p) {
  int window = 0, signal = 0;
  ParseReference(token, window, signal);
  return ReferenceSample(window, signal, p);
}

void EvalProgress(long count) {
  const uint32_t now = static_cast<uint32_t>(PClock().TickCount());
  // Unsigned difference: correct across the wrap of the 32-bit tick.
  if (now - static_cast<uint32_t>(RunningState.lastProgressTick) <= kProgressIntervalMs) return;
  RunningState.lastProgressTick = static_cast<int32_t>(now);
  const PlotWindow& w = CurrentWindowRecord();
  ShowProgress(count, static_cast<long>(w.numSamples) * (w.numSignals + 1));
}

double EvaluateRpn(std::string_view rpn, int16_t p) {
  if (!lastProgramValid || lastProgram.source != rpn) {
    lastProgram = CompileRpn(rpn);
    lastProgramValid = true;
  } else if (p == 1) {
    lastProgram.ForgetMessages();  // a new signal evaluation
  }
  return RunTokenProgram(lastProgram, p);
}

void EvaluateSignal(std::string_view rpn, int signal, long& progressCount) {
  const int n = CurrentWindowRecord().numSamples;
  TokenProgram program = CompileRpn(rpn);
  for (int j = 1; j <= n; ++j) {
    ++progressCount;
    EvalProgress(progressCount);
    const float v = ToSingle(RunTokenProgram(program, j));
    // Checked at every sample: a message box lets events run, and nothing
    // may write outside the matrix whatever they did to it.
    if (signal < 0 || signal > WorkArray.signals || j > WorkArray.samples)
      throw Fault(FaultCode::SubscriptRange);
    WorkArray.at(j, signal) = v;
  }
}
