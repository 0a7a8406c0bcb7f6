// Reading a binary simulator raw file of 100 000 points x 6 vectors (and the
// X), of which a window holds the first 32767: the whole load against a
// bare pass that reads the file and converts the doubles of those points
// into columns of singles (memcpy and convert).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "core/commands.h"
#include "core/globals.h"
#include "files/spice_tables.h"
#include "platform/testing/scripted_platform.h"
#include "workbench/reset.h"

namespace {

constexpr int kPoints = 100000;
constexpr int kVars = 7;  // time and 6 vectors
constexpr int kKept = 32767;

// Builds the text header and the block of doubles in memory and writes them once; later calls
// return the stored path.
const std::string& RawPath() {
  static const std::string path = [] {
    std::string p = BenchPath("vantorel_bench_spice.raw");
    // The variable count stands in this text as a literal 7 and must change together with kVars,
    // while the point count follows kPoints.
    std::string text = "Title: bench\nDate: today\nPlotname: Transient Analysis\nFlags: real\nNo. Variables: 7\n"
                       "No. Points: " + std::to_string(kPoints) + "\nVariables:\n\t0\ttime\ttime\n";
    for (int v = 1; v < kVars; ++v) text += "\t" + std::to_string(v) + "\tv(" + std::to_string(v) + ")\tvoltage\n";
    text += "Binary:\n";
    std::vector<double> values(static_cast<size_t>(kPoints) * kVars);
    // Values lie point by point, all 7 variables of one point together. Point 2 of variable 3 is
    // 3.000002.
    for (int r = 0; r < kPoints; ++r)
      for (int v = 0; v < kVars; ++v) values[static_cast<size_t>(r) * kVars + v] = r * 1e-6 + v;
    text.append(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(double));
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }();
  return path;
}

// Created on the first call and never deleted, so the platform outlasts every benchmark that runs
// after it.
ScriptedPlatform& Quiet() {
  static ScriptedPlatform* p = [] {
    auto* s = new ScriptedPlatform();
    s->answerAllQuietly = true;
    return s;
  }();
  return *p;
}

void BM_ReadSpiceRaw(benchmark::State& state) {
  Quiet();
  const std::string& path = RawPath();
  for (auto _ : state) {
    ResetGlobals();
    ResetCommands();
    LoadRequest.fileType = "Spice Raw";
    LoadRequest.path = path;
    AppState.firstLoadWindow = 1;
    ReadSpiceFile();
    // The file declares 100000 points, but the window must end up with exactly the first 32767.
    if (AppState.loadWindowCount != 1 || WindowTable[1].numSamples != kKept) state.SkipWithError("not loaded");
    benchmark::DoNotOptimize(SlotSamples[1].data.data());
  }
}

void BM_ReadSpiceRaw_Reference(benchmark::State& state) {
  const std::string& path = RawPath();
  // Each column has one place more than the points kept, because samples start at place 1.
  std::vector<float> columns(static_cast<size_t>(kKept + 1) * kVars);
  for (auto _ : state) {
    std::string bytes;
    {
      std::FILE* f = std::fopen(path.c_str(), "rb");
      char buffer[1 << 16];
      size_t n;
      while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
      std::fclose(f);
    }
    // The marker is 8 characters long, so p lands on the first double.
    const char* p = bytes.data() + bytes.find("Binary:\n") + 8;
    for (int r = 0; r < kKept; ++r)
      for (int v = 0; v < kVars; ++v, p += 8) {
        double d;
        // The block follows a text header of arbitrary length, so a double may lie unaligned;
        // memcpy reads it without needing alignment.
        std::memcpy(&d, p, 8);
        // Turns point order into column order with a stride of 32768: the first point of variable
        // 2 goes to 2 x 32768 + 0 + 1 = 65537.
        columns[static_cast<size_t>(v) * (kKept + 1) + r + 1] = static_cast<float>(d);
      }
    benchmark::DoNotOptimize(columns.data());
  }
}

}  // namespace

BENCHMARK(BM_ReadSpiceRaw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadSpiceRaw_Reference)->Unit(benchmark::kMillisecond);
