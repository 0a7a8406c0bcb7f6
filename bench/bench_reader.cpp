// Reading a data file: ReadDataFile against a bare pass over the same bytes
// (read the file, split lines at their ends and fields at commas, convert
// each with std::from_chars).
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/commands.h"
#include "core/globals.h"
#include "files/data_reader.h"
#include "platform/testing/scripted_platform.h"

namespace {

ScriptedPlatform& BenchPlatform() {
  static ScriptedPlatform* p = [] {
    auto* s = new ScriptedPlatform();
    s->answerAllQuietly = true;
    return s;
  }();
  return *p;
}

// Rows of X and 6 signals, comma-separated, 7 significant digits; `sets`
// data sets of `rows` rows each, separated by an empty line.
std::string MakeFile(int rows, int sets) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> value(-1000.0, 1000.0);
  std::string text;
  char buf[32];
  for (int s = 0; s < sets; ++s) {
    if (s > 0) text += "\r\n";
    text += "DataSet=Bench " + std::to_string(s + 1) + ",\r\nData\r\n";
    for (int r = 0; r < rows; ++r) {
      std::snprintf(buf, sizeof buf, "%.7g", r * 0.001);
      text += buf;
      for (int c = 0; c < 6; ++c) {
        std::snprintf(buf, sizeof buf, ", %.7g", value(rng));
        text += buf;
      }
      text += "\r\n";
    }
  }
  return text;
}

const std::string& FilePath(int rows, int sets) {
  static std::vector<std::pair<std::pair<int, int>, std::string>> made;
  for (const auto& m : made)
    if (m.first == std::make_pair(rows, sets)) return m.second;
  std::string path = (std::filesystem::temp_directory_path() /
                      ("vantorel_bench_" + std::to_string(rows) + "x" + std::to_string(sets) + ".dat"))
                         .string();
  std::ofstream(path, std::ios::binary) << MakeFile(rows, sets);
  made.push_back({{rows, sets}, path});
  return made.back().second;
}

void ReadThrough(benchmark::State& state, int rows, int sets) {
  BenchPlatform();
  const std::string& path = FilePath(rows, sets);
  for (auto _ : state) {
    ResetGlobals();
    ResetCommands();
    LoadRequest.fileType = "Vantorel";
    LoadRequest.path = path;
    AppState.firstLoadWindow = 1;
    ReadDataFile();
    if (AppState.loadWindowCount != sets || WindowTable[1].numSamples != rows)
      state.SkipWithError("the file did not load");
    benchmark::DoNotOptimize(SlotSamples[1].data.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(std::filesystem::file_size(path)));
  state.SetComplexityN(rows);
}

void BM_ReadDataFile(benchmark::State& state) { ReadThrough(state, static_cast<int>(state.range(0)), 1); }

void BM_ReadDataFile_Reference(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  const std::string& path = FilePath(rows, 1);
  std::vector<float> values(static_cast<size_t>(rows + 1) * 7);
  for (auto _ : state) {
    std::string bytes;
    {
      std::FILE* f = std::fopen(path.c_str(), "rb");
      char buffer[1 << 16];
      size_t n;
      while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
      std::fclose(f);
    }
    size_t v = 0;
    const char* p = bytes.data();
    const char* end = p + bytes.size();
    while (p < end) {
      const char* eol = p;
      while (eol < end && *eol != '\r' && *eol != '\n') ++eol;
      const char* q = p;
      while (q < eol && ((*q >= '0' && *q <= '9') || *q == '-' || *q == ' ' || *q == '.')) {
        while (q < eol && *q == ' ') ++q;
        float x;
        auto r = std::from_chars(q, eol, x);
        if (r.ec != std::errc()) break;
        if (v < values.size()) values[v++] = x;
        q = r.ptr;
        if (q < eol && *q == ',') ++q;
      }
      p = eol;
      while (p < end && (*p == '\r' || *p == '\n')) ++p;
    }
    benchmark::DoNotOptimize(values.data());
    if (v != values.size() - 7) state.SkipWithError("wrong value count");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(std::filesystem::file_size(path)));
}

void BM_ReadDataFile12(benchmark::State& state) { ReadThrough(state, 4096, 12); }

}  // namespace

BENCHMARK(BM_ReadDataFile)->Arg(32767)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadDataFile_Reference)->Arg(32767)->Unit(benchmark::kMillisecond);
// Cost against rows: linear.
BENCHMARK(BM_ReadDataFile)->Arg(4096)->Arg(8192)->Arg(16384)->Arg(32767)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_ReadDataFile12)->Unit(benchmark::kMillisecond);
