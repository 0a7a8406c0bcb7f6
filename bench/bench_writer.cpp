// Writing a full window as ASCII: 6 signals of 32767 samples. The writer
// against a bare std::to_chars pass over the same values into one buffer,
// written to a file in the same folder. Both end with the data on the disk
// (fsync), as a save must.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "core/globals.h"
#include "core/window_data.h"
#include "files/data_writer.h"
#include "platform/testing/scripted_platform.h"
#include "workbench/reset.h"

namespace {

constexpr int kSamples = 32767;
constexpr int kSignals = 6;

std::string BenchFolder() {
  static std::string folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "vantorel-bench-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    return std::string(made ? made : ".");
  }();
  return folder;
}

// Measured-looking values: a sine per signal with a little of everything
// (fractions, negatives, a few large magnitudes).
void Setup() {
  ResetGlobals();
  InitWindowRecord(0, 1);
  PlotWindow& w = WindowTable[1];
  w.dataSetName = "bench";
  w.numSamples = kSamples;
  w.numSignals = kSignals;
  SampleMatrix& m = SlotSamples[1];
  m.Redim(kSamples, kSignals);
  for (int j = 1; j <= kSamples; ++j) {
    m.at(j, 0) = static_cast<float>(j - 1) * 1e-3f;
    for (int k = 1; k <= kSignals; ++k)
      m.at(j, k) = static_cast<float>(std::sin(0.001 * j * k) * std::pow(10.0, k - 3));
  }
}

}  // namespace

static void BM_WriteDataFile(benchmark::State& state) {
  BenchState bench;
  Setup();
  SlotSelection one{};
  one[1] = true;
  std::string path = BenchFolder() + "/writer.dat";
  for (auto _ : state) WriteDataFile(path, "Vantorel-ASCII", one);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(path)));
  std::filesystem::remove(path);
}
BENCHMARK(BM_WriteDataFile)->Unit(benchmark::kMillisecond);

static void BM_WriteDataFile_Reference(benchmark::State& state) {
  BenchState bench;
  Setup();
  const SampleMatrix& m = SlotSamples[1];
  std::string path = BenchFolder() + "/reference.dat";
  std::vector<char> buf(static_cast<size_t>(kSamples) * (kSignals + 1) * 17);
  for (auto _ : state) {
    char* p = buf.data();
    for (int j = 1; j <= kSamples; ++j) {
      for (int k = 0; k <= kSignals; ++k) {
        if (k > 0) *p++ = ',';
        p = std::to_chars(p, buf.data() + buf.size(), m.at(j, k)).ptr;
      }
      *p++ = '\r';
      *p++ = '\n';
    }
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    benchmark::DoNotOptimize(write(fd, buf.data(), static_cast<size_t>(p - buf.data())));
    fsync(fd);
    close(fd);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(path)));
  std::filesystem::remove(path);
}
BENCHMARK(BM_WriteDataFile_Reference)->Unit(benchmark::kMillisecond);
