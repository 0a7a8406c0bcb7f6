// Moving a window's samples to and from the work array: one block copy each.
#include <benchmark/benchmark.h>

#include <cstring>

#include "bench/bench_support.h"
#include "core/globals.h"
#include "core/window_data.h"
#include "workbench/reset.h"

namespace {
void Setup() {
  ResetGlobals();
  SlotSamples[1].Redim(32767, 6);
  for (size_t i = 0; i < SlotSamples[1].data.size(); ++i) SlotSamples[1].data[i] = static_cast<float>(i);
}
}  // namespace

static void BM_WorkArrayCopy(benchmark::State& state) {
  BenchState bench;
  Setup();
  for (auto _ : state) {
    LoadWorkArray(1);
    StoreWorkArray(1);
    benchmark::DoNotOptimize(WorkArray.data.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * 2 * static_cast<int64_t>(SlotSamples[1].data.size() * 4));
}
BENCHMARK(BM_WorkArrayCopy);

// The same bytes moved with two plain memcpy calls between two buffers of
// the same size (the buffers exist already, as the matrices' do).
static void BM_WorkArrayCopy_Reference(benchmark::State& state) {
  BenchState bench;
  Setup();
  std::vector<float> a = SlotSamples[1].data;
  std::vector<float> b(a.size());
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), a.size() * 4);
    std::memcpy(a.data(), b.data(), a.size() * 4);
    benchmark::DoNotOptimize(a.data());
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * 2 * static_cast<int64_t>(a.size() * 4));
}
BENCHMARK(BM_WorkArrayCopy_Reference);
