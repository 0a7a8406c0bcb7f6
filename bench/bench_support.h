// What the benchmarks share: a GUI application for text and images, the
// realistic data file, and a per-benchmark state that starts from fresh
// globals and leaves none behind (benchmarks run in any order, also
// interleaved at random).
#pragma once
#include <memory>
#include <string>
#include <vector>

class ScriptedPlatform;
class QImage;

// Text and images need a GUI application; one for the whole run, offscreen,
// never destroyed (Qt's font caches outlive every benchmark).
void EnsureGuiApplication();

// A data file of `sets` data sets of `rows` rows: X and six signals as a
// measurement gives them (uniform noise, a square wave, a chirp, a random
// walk, gaussian noise on an offset, a slower random walk), comma-separated
// with 7 significant digits. Written once per shape into the temp folder.
const std::string& RealisticFile(int rows, int sets);

// A file name in this run's own folder (removed at exit), so that runs of
// the benchmarks side by side never read each other's files.
std::string BenchPath(const std::string& name);

// The bytes of a file as the bare references read them: into room reserved
// for the whole file, so their time does not depend on how earlier
// benchmarks left the heap.
std::string ReadWholeFile(const std::string& path);

// Fresh globals and a quiet scripted platform for one benchmark; the
// destructor frees the windows' samples and recordings and installs a
// platform that outlives the benchmark.
class BenchState {
 public:
  BenchState();
  ~BenchState();
  BenchState(const BenchState&) = delete;
  BenchState& operator=(const BenchState&) = delete;
  ScriptedPlatform& platform() { return *platform_; }
  // Drops the status and window logs the platform keeps, so that they do
  // not grow over the iterations.
  void ClearLogs();

 private:
  std::unique_ptr<ScriptedPlatform> platform_;
};

// The plot options of a fresh program, with the window sizes of the
// benchmarks: every slot's picture box is width x height pixels.
void BenchOptions(int width, int height);

// Loads `path` from slot 1 on as File, Open does: read, show, scale, draw.
// Returns the number of windows loaded.
int LoadThroughPipeline(const std::string& path);

// Parses the file as a bare pass does (lines at their ends, fields at
// commas, std::from_chars), into one vector per column of each data set.
std::vector<std::vector<std::vector<float>>> ParseBare(const std::string& path);

// The reference picture: one QPainter::drawPolyline per signal, its points
// mapped from the data's own extremes onto the whole image.
void DrawBare(QImage& image, const std::vector<std::vector<float>>& columns);
