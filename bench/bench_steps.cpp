// The other steps a user waits for, each against a bare pass over the same
// work:
//  - BM_ReadSpiceListing: a transient section of 32000 rows x X and 5
//    signals (and the iteration count the simulator prints), read as the
//    load pipeline reads a Spice file, against a bare std::from_chars pass
//    over the first 6 numbers of each line.
//  - BM_ReadBinaryFile: 32766 rows x X and 6 singles behind a text header
//    (32767 would read as "not declared"),
//    against reading the same bytes and copying the block into floats.
//  - BM_WindowSpectrum: the spectrum of a window of 6 signals x 32767
//    samples, against FFTW's real transform and magnitudes of the same
//    signals padded to 32768 (planned once, outside the timed loop).
//  - BM_StatisticsReport: the report over one such window, against one
//    bare pass per signal for its extremes, mean, RMS and zero crossings.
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
#include "core/window_data.h"
#include "dsp/statistics.h"
#include "dsp/window_spectrum.h"
#include "files/data_reader.h"
#include "files/spice_tables.h"
#include "workbench/reset.h"
#include "workbench/statistics_report.h"

#ifdef VT_HAVE_FFTW
#include <fftw3.h>
#endif

namespace {
constexpr int kRows = 32767;
constexpr int kBinaryRows = 32766;


const std::string& SpiceFile() {
  static const std::string path = [] {
    // The simulator's layout: each row ends with the iteration count and a
    // ".", which the headings name as NITER (without them every row would
    // be a missing column that asks, and a signal fewer would load).
    std::string p = BenchPath("vantorel_bench_listing_niter.lis");
    std::ofstream out(p, std::ios::binary);
    out << "Circuit: bench\n\n****     TRANSIENT ANALYSIS         Temperature =   27.000 DEG C\n"
        << std::string(72, '*')
        << "\n\n\n    TIME         V(1)         V(2)         V(3)         V(4)         V(5)        NITER\n\n\n";
    std::mt19937 rng(5);
    std::normal_distribution<double> normal(0, 1);
    char line[128];
    double walk = 0;
    for (int r = 0; r < 32000; ++r) {
      walk += normal(rng);
      std::snprintf(line, sizeof line, " %.3E    %.3E    %.3E    %.3E    %.3E    %.3E      %d   .\n", r * 1e-4,
                    normal(rng), (r / 500) % 2 ? 1.0 : -1.0, std::sin(r * 0.01), walk, 2 + normal(rng), 2 + r % 3);
      out << line;
    }
    out << "\n";
    return p;
  }();
  return path;
}

const std::string& BinaryFile() {
  static const std::string path = [] {
    std::string p = BenchPath("vantorel_bench_binary.dat");
    std::ofstream out(p, std::ios::binary);
    out << "DataSet=Binary,\r\nFile_Type=Binary\r\nNum_Signals= 6\r\nNum_Samples= " << kBinaryRows << "\r\nData\r\n";
    std::mt19937 rng(9);
    std::uniform_real_distribution<float> uniform(-1, 1);
    std::vector<float> row(7);
    for (int r = 0; r < kBinaryRows; ++r) {
      row[0] = static_cast<float>(r) * 1e-3f;
      for (int c = 1; c < 7; ++c) row[static_cast<size_t>(c)] = uniform(rng);
      out.write(reinterpret_cast<const char*>(row.data()), 7 * sizeof(float));  // little-endian here
    }
    return p;
  }();
  return path;
}

void ReadInto1(benchmark::State& state, const std::string& path, const char* type, int rows) {
  LoadRequest.fileType = type;
  LoadRequest.path = path;
  AppState.firstLoadWindow = 1;
  if (LoadRequest.fileType == "Spice")
    ReadSpiceFile();  // as the load pipeline reads it: the layout is told, then the listing read
  else
    ReadDataFile();
  if (WindowTable[1].numSamples != rows) state.SkipWithError("the file did not load");
}

void BM_ReadSpiceListing(benchmark::State& state) {
  BenchState bench;
  for (auto _ : state) {
    ResetGlobals();
    ReadInto1(state, SpiceFile(), "Spice", 32000);
    if (WindowTable[1].numSignals != 5) state.SkipWithError("not 5 signals");
    bench.ClearLogs();
  }
}

void BM_ReadSpiceListing_Reference(benchmark::State& state) {
  std::vector<float> values(32000 * 6);
  for (auto _ : state) {
    std::string bytes = ReadWholeFile(SpiceFile());
    size_t v = 0;
    const char* p = bytes.data();
    const char* end = p + bytes.size();
    while (p < end) {
      const char* eol = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
      if (!eol) eol = end;
      // X and the 5 signals; the iteration count and "." are no values.
      int k = 0;
      for (const char* q = p; q < eol && k < 6; ++k) {
        while (q < eol && *q == ' ') ++q;
        float x;
        auto r = std::from_chars(q, eol, x);
        if (r.ec != std::errc()) break;
        if (v < values.size()) values[v++] = x;
        q = r.ptr;
      }
      p = eol + 1;
    }
    benchmark::DoNotOptimize(values.data());
    if (v != values.size()) state.SkipWithError("wrong value count");
  }
}

void BM_ReadBinaryFile(benchmark::State& state) {
  BenchState bench;
  for (auto _ : state) {
    ResetGlobals();
    ReadInto1(state, BinaryFile(), "Vantorel", kBinaryRows);
    bench.ClearLogs();
  }
}

void BM_ReadBinaryFile_Reference(benchmark::State& state) {
  std::vector<float> values(static_cast<size_t>(kBinaryRows) * 7);
  for (auto _ : state) {
    std::string bytes = ReadWholeFile(BinaryFile());
    size_t data = bytes.find("Data\r\n") + 6;
    std::memcpy(values.data(), bytes.data() + data, std::min(values.size() * 4, bytes.size() - data));
    benchmark::DoNotOptimize(values.data());
  }
}

// Window 1 with the realistic file's six signals, current.
void LoadRealisticWindow() {
  BenchOptions(1000, 800);
  LoadThroughPipeline(RealisticFile(kRows, 1));
  CurrentWindow = 1;
  LoadWorkArray(1);
}

void BM_WindowSpectrum(benchmark::State& state) {
  BenchState bench;
  LoadRealisticWindow();
  const PlotWindow saved = WindowTable[1];
  const SampleMatrix samples = SlotSamples[1];
  for (auto _ : state) {
    state.PauseTiming();
    WindowTable[1] = saved;
    SlotSamples[1] = samples;
    LoadWorkArray(1);
    bench.ClearLogs();
    state.ResumeTiming();
    WindowSpectrum();
    benchmark::DoNotOptimize(WorkArray.data.data());
  }
}

#ifdef VT_HAVE_FFTW
void BM_WindowSpectrum_Reference(benchmark::State& state) {
  BenchState bench;
  LoadRealisticWindow();
  const int n = 32768;
  float* in = fftwf_alloc_real(static_cast<size_t>(n));
  fftwf_complex* out = fftwf_alloc_complex(static_cast<size_t>(n / 2 + 1));
  fftwf_plan plan = fftwf_plan_dft_r2c_1d(n, in, out, FFTW_ESTIMATE);
  std::vector<float> magnitude(static_cast<size_t>(n / 2));
  for (auto _ : state) {
    for (int s = 1; s <= WindowTable[1].numSignals; ++s) {
      std::memset(in, 0, sizeof(float) * static_cast<size_t>(n));
      std::memcpy(in, WorkArray.column(s) + 1, sizeof(float) * kRows);
      fftwf_execute(plan);
      for (int k = 0; k < n / 2; ++k)
        magnitude[static_cast<size_t>(k)] = std::sqrt(out[k][0] * out[k][0] + out[k][1] * out[k][1]) / n;
      benchmark::DoNotOptimize(magnitude.data());
    }
  }
  fftwf_destroy_plan(plan);
  fftwf_free(out);
  fftwf_free(in);
}
BENCHMARK(BM_WindowSpectrum_Reference)->Unit(benchmark::kMillisecond);
#endif

void BM_StatisticsReport(benchmark::State& state) {
  BenchState bench;
  LoadRealisticWindow();
  size_t length = 0;
  for (auto _ : state) {
    std::string report = BuildStatisticsReport();
    length = report.size();
    benchmark::DoNotOptimize(report.data());
    bench.ClearLogs();
  }
  state.counters["chars"] = static_cast<double>(length);
}

void BM_StatisticsReport_Reference(benchmark::State& state) {
  BenchState bench;
  LoadRealisticWindow();
  const SampleMatrix& m = SlotSamples[1];
  for (auto _ : state) {
    for (int s = 1; s <= m.signals; ++s) {
      const float* v = m.column(s) + 1;
      double lo = v[0], hi = v[0], sum = 0, squares = 0;
      int crossings = 0;
      for (int j = 0; j < m.samples; ++j) {
        lo = std::min<double>(lo, v[j]);
        hi = std::max<double>(hi, v[j]);
        sum += v[j];
        squares += static_cast<double>(v[j]) * v[j];
        if (j > 0 && (v[j - 1] < 0) != (v[j] < 0)) ++crossings;
      }
      benchmark::DoNotOptimize(lo + hi + sum + squares + crossings);
    }
  }
}
}  // namespace

BENCHMARK(BM_ReadSpiceListing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadSpiceListing_Reference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadBinaryFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadBinaryFile_Reference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowSpectrum)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatisticsReport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatisticsReport_Reference)->Unit(benchmark::kMillisecond);
