// Evaluation of an equation over a full window, against a hand-written C++
// loop of the same expression.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "bench/bench_support.h"
#include "core/globals.h"
#include "equations/rpn_evaluator.h"
#include "equations/running_state.h"
#include "equations/translator.h"
#include "platform/testing/scripted_platform.h"

namespace {
constexpr int kSamples = 32766;
const char* const kEquation = "sin(2*pi*5*x)+sin(2*pi*8*x)";

// Window 1, current, with X = i/40 and one Y signal.
std::unique_ptr<BenchState> SetUpWindow() {
  auto platform = std::make_unique<BenchState>();
  ResetRunningState();
  CurrentWindow = 1;
  WindowTable[1].dataSetName = "bench";
  WindowTable[1].numSamples = kSamples;
  WindowTable[1].numSignals = 1;
  WorkArray.Redim(kSamples, 1);
  for (int j = 1; j <= kSamples; ++j) WorkArray.at(j, 0) = static_cast<float>(j - 1) / 40.0f;
  return platform;
}

void BM_EvaluateEquation(benchmark::State& state) {
  auto platform = SetUpWindow();
  for (auto _ : state) {
    // As the Evaluate command does it: translate, then evaluate 1..N.
    std::string rpn;
    if (TranslateEquation(kEquation, rpn) != 0) state.SkipWithError("translation failed");
    long count = 0;
    EvaluateSignal(rpn, 1, count);
    benchmark::DoNotOptimize(WorkArray.data.data());
  }
  state.SetItemsProcessed(state.iterations() * kSamples);
}
BENCHMARK(BM_EvaluateEquation)->Unit(benchmark::kMicrosecond);

void BM_EvaluateEquation_Reference(benchmark::State& state) {
  auto platform = SetUpWindow();
  const double pi = 3.14159265358979;
  for (auto _ : state) {
    float* x = WorkArray.column(0);
    float* y = WorkArray.column(1);
    for (int j = 1; j <= kSamples; ++j) {
      const double xj = x[j];
      y[j] = static_cast<float>(std::sin(2 * pi * 5 * xj) + std::sin(2 * pi * 8 * xj));
    }
    benchmark::DoNotOptimize(WorkArray.data.data());
  }
  state.SetItemsProcessed(state.iterations() * kSamples);
}
BENCHMARK(BM_EvaluateEquation_Reference)->Unit(benchmark::kMicrosecond);
}  // namespace
