// Link figures:
//  - BM_WindowItemVersion: the fingerprint a hot link to a window takes
//    every 200 ms to see whether the window changed, over a full window
//    (32767 samples, X and 6 signals), against
//    BM_WindowItemVersion_Reference, one memcpy of the same samples (what
//    merely reading them once costs).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "core/globals.h"
#include "workbench/link_items.h"

namespace {

void FillWindow() {
  PlotWindow& w = WindowTable[1];
  w.dataSetName = "bench";
  w.numSamples = kMaxSamples;
  w.numSignals = kMaxSignals;
  SlotSamples[1].Redim(kMaxSamples, kMaxSignals);
  for (size_t i = 0; i < SlotSamples[1].data.size(); ++i) SlotSamples[1].data[i] = static_cast<float>(i % 977);
}

void BM_WindowItemVersion(benchmark::State& state) {
  FillWindow();
  uint64_t version = 0;
  for (auto _ : state) {
    WindowItemVersion("w1", version);
    benchmark::DoNotOptimize(version);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(SlotSamples[1].data.size() * sizeof(float)));
}
BENCHMARK(BM_WindowItemVersion)->Unit(benchmark::kMicrosecond);

void BM_WindowItemVersion_Reference(benchmark::State& state) {
  FillWindow();
  const std::vector<float>& from = SlotSamples[1].data;
  std::vector<float> to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * sizeof(float));
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(from.size() * sizeof(float)));
}
BENCHMARK(BM_WindowItemVersion_Reference)->Unit(benchmark::kMicrosecond);

}  // namespace
