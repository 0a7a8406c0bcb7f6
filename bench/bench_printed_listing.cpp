// Reading the tables ngspice prints in a listing: 32000 rows of the index,
// the time and 5 signals (tab-separated, as ngspice prints them), read as
// the load pipeline reads a Spice file, against a bare std::from_chars pass
// over the same bytes that takes the 6 numbers after each row's index.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "core/globals.h"
#include "files/spice_tables.h"
#include "workbench/reset.h"

namespace {

constexpr int kRows = 32000;

// The file is written by the initializer of a static, so only the first call pays for it and later
// calls return the stored path. The stream closes when the lambda returns, which puts the whole
// file on disk before a reader gets its name.
const std::string& PrintedListing() {
  static const std::string path = [] {
    std::string p = BenchPath("vantorel_bench_printed.lis");
    std::ofstream out(p, std::ios::binary);
    out << "\nCircuit: bench\n\nNo. of Data Rows : " << kRows << "\n                                bench\n"
        << "                                Transient Analysis  Sun Dec 20 17:34:48  2026\n"
        << std::string(80, '-') << "\nIndex   time            v(1)            v(2)            v(3)            "
        << "v(4)            v(5)            \n"
        << std::string(80, '-') << "\n";
    // A fixed seed makes every run read the same numbers.
    std::mt19937 rng(6);
    std::normal_distribution<double> normal(0, 1);
    double walk = 0;
    char line[192];
    for (int r = 0; r < kRows; ++r) {
      walk += normal(rng);
      // Each number is followed by a tab, the last one too. Row 500 has time 5.000000e-04 and is
      // the first whose second signal is 1.0 instead of -1.0.
      std::snprintf(line, sizeof line, "%d\t%e\t%e\t%e\t%e\t%e\t%e\t\n", r, r * 1e-6, normal(rng),
                    (r / 500) % 2 ? 1.0 : -1.0, std::sin(r * 0.01), walk, 2 + normal(rng));
      out << line;
    }
    out << "\n";
    return p;
  }();
  return path;
}

void BM_ReadPrintedListing(benchmark::State& state) {
  BenchState bench;
  for (auto _ : state) {
    // Starting from fresh globals means the check below judges this iteration's load, not the
    // window the previous one left.
    ResetGlobals();
    LoadRequest.fileType = "Spice";
    LoadRequest.path = PrintedListing();
    AppState.firstLoadWindow = 1;
    ReadSpiceFile();
    // The time is the X and not a signal, so 5 are expected here where the reference takes 6
    // numbers per row.
    if (WindowTable[1].numSamples != kRows || WindowTable[1].numSignals != 5) state.SkipWithError("not loaded");
    bench.ClearLogs();
  }
}

void BM_ReadPrintedListing_Reference(benchmark::State& state) {
  // Allocated once outside the loop, so the reference is not timed for it: 32000 x 6 = 192000
  // floats.
  std::vector<float> values(static_cast<size_t>(kRows) * 6);
  for (auto _ : state) {
    std::string bytes = ReadWholeFile(PrintedListing());
    size_t v = 0;
    const char* p = bytes.data();
    const char* end = p + bytes.size();
    while (p < end) {
      // Without a further newline memchr gives null, and the line then runs to the end of the
      // buffer.
      const char* eol = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
      if (!eol) eol = end;
      int index = 0;
      auto r = std::from_chars(p, eol, index);
      // Only a table row starts with an integer directly followed by a tab. Titles, dashes,
      // headings and empty lines fail this test and add no values.
      if (r.ec == std::errc() && r.ptr < eol && *r.ptr == '\t') {
        const char* q = r.ptr;
        for (int k = 0; k < 6 && q < eol; ++k) {
          while (q < eol && *q == '\t') ++q;
          float x;
          auto rx = std::from_chars(q, eol, x);
          if (rx.ec != std::errc()) break;
          if (v < values.size()) values[v++] = x;
          q = rx.ptr;
        }
      }
      p = eol + 1;
    }
    benchmark::DoNotOptimize(values.data());
    if (v != values.size()) state.SkipWithError("wrong value count");
  }
}

}  // namespace

BENCHMARK(BM_ReadPrintedListing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadPrintedListing_Reference)->Unit(benchmark::kMillisecond);
