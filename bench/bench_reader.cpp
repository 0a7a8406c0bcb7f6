// Reading a data file: ReadDataFile against a bare pass over the same bytes
// (read the file, split lines at their ends and fields at commas, convert
// each with std::from_chars), on the realistic file of six signals.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "core/commands.h"
#include "core/globals.h"
#include "files/data_reader.h"
#include "platform/testing/scripted_platform.h"
#include "workbench/reset.h"

namespace {

// Shared body of the reader benchmarks. The path is fetched before the loop, so making the file is
// not timed.
void ReadThrough(benchmark::State& state, int rows, int sets) {
  BenchState bench;
  const std::string& path = RealisticFile(rows, sets);
  for (auto _ : state) {
    ResetGlobals();
    ResetCommands();
    LoadRequest.fileType = "Vantorel";
    LoadRequest.path = path;
    AppState.firstLoadWindow = 1;
    ReadDataFile();
    // Each data set must fill a window of its own, so the window count has to equal sets; the row
    // count is checked on the first window.
    if (AppState.loadWindowCount != sets || WindowTable[1].numSamples != rows)
      state.SkipWithError("the file did not load");
    benchmark::DoNotOptimize(SlotSamples[1].data.data());
    bench.ClearLogs();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(std::filesystem::file_size(path)));
  // This is the N against which the registration with Complexity fits its linear cost.
  state.SetComplexityN(rows);
}

void BM_ReadDataFile(benchmark::State& state) { ReadThrough(state, static_cast<int>(state.range(0)), 1); }

void BM_ReadDataFile_Reference(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  const std::string& path = RealisticFile(rows, 1);
  // One spare row beyond the data lets surplus values show in the count. For 32767 rows there is
  // room for 229376 values, and exactly 229369 must arrive.
  std::vector<float> values(static_cast<size_t>(rows + 1) * 7);
  for (auto _ : state) {
    std::string bytes = ReadWholeFile(path);
    size_t v = 0;
    const char* p = bytes.data();
    const char* end = p + bytes.size();
    while (p < end) {
      const char* eol = p;
      while (eol < end && *eol != '\r' && *eol != '\n') ++eol;
      const char* q = p;
      // A field is tried only if its first character can begin a number or is a space, so the
      // "DataSet=" and "Data" lines are left at their first letter.
      while (q < eol && ((*q >= '0' && *q <= '9') || *q == '-' || *q == ' ' || *q == '.')) {
        while (q < eol && *q == ' ') ++q;
        float x;
        auto r = std::from_chars(q, eol, x);
        if (r.ec != std::errc()) break;
        if (v < values.size()) values[v++] = x;
        q = r.ptr;
        if (q < eol && *q == ',') ++q;
      }
      // A run of line-end characters is skipped as one, which covers both "\r\n" and the empty
      // line between data sets.
      p = eol;
      while (p < end && (*p == '\r' || *p == '\n')) ++p;
    }
    benchmark::DoNotOptimize(values.data());
    if (v != values.size() - 7) state.SkipWithError("wrong value count");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(std::filesystem::file_size(path)));
}

// Twelve sets of 4096 rows must fill twelve windows, which shows the cost of many smaller sets
// beside one large one.
void BM_ReadDataFile12(benchmark::State& state) { ReadThrough(state, 4096, 12); }

}  // namespace

// Same size as the reference below, so the two times compare directly.
BENCHMARK(BM_ReadDataFile)->Arg(32767)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadDataFile_Reference)->Arg(32767)->Unit(benchmark::kMillisecond);
// Cost against rows: linear.
BENCHMARK(BM_ReadDataFile)->Arg(4096)->Arg(8192)->Arg(16384)->Arg(32767)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_ReadDataFile12)->Unit(benchmark::kMillisecond);
