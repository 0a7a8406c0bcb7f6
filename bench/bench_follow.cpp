// Following a file that grows by a row at a time: the cost of taking one
// appended row into a window of 10 000 rows (AppendFollowedRows), against
// reading the whole file again (the reference, what following would cost
// without the append path). Drawing is not included in either.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bench/bench_support.h"
#include "core/commands.h"
#include "core/globals.h"
#include "workbench/load_pipeline.h"
#include "workbench/follow_file.h"
#include "platform/testing/scripted_platform.h"
#include "workbench/reset.h"

namespace {

ScriptedPlatform& Quiet() {
  static ScriptedPlatform* p = [] {
    auto* s = new ScriptedPlatform();
    s->answerAllQuietly = true;
    return s;
  }();
  return *p;
}

std::string Row(long r) { return std::to_string(r) + ", " + std::to_string(r % 97) + ".125, -3.5\n"; }

// A window loaded from a fresh file of 10 000 rows, following it.
std::string LoadFollowed(const char* name) {
  Quiet();
  std::string path = BenchPath(name);
  {
    std::ofstream out(path, std::ios::binary);
    for (long r = 0; r < 10000; ++r) out << Row(r);
  }
  ResetGlobals();
  ResetCommands();
  FollowTable = {};
  FollowNewWindows = true;
  LoadRequest.fileType = "Vantorel";
  LoadRequest.path = path;
  AppState.firstLoadWindow = 1;
  LoadPipelineSteps().rescale = [](int) {};
  LoadPipelineSteps().drawPlot = [] {};
  RunLoadPipeline("loadfile");
  ResetPipelineSteps();
  FollowNewWindows = false;
  return path;
}

void BM_FollowAppend(benchmark::State& state) {
  std::string path = LoadFollowed("vantorel_bench_follow.csv");
  std::ofstream out(path, std::ios::binary | std::ios::app);
  long r = 10000;
  for (auto _ : state) {
    out << Row(r++);
    out.flush();
    if (!AppendFollowedRows(1)) state.SkipWithError("no append");
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_FollowAppend_Reference(benchmark::State& state) {
  std::string path = LoadFollowed("vantorel_bench_follow_ref.csv");
  std::ofstream out(path, std::ios::binary | std::ios::app);
  long r = 10000;
  for (auto _ : state) {
    out << Row(r++);
    out.flush();
    if (!RereadFollowedFile(1)) state.SkipWithError("no re-read");
  }
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_FollowAppend)->Iterations(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FollowAppend_Reference)->Iterations(200)->Unit(benchmark::kMicrosecond);
