// Fuzzes the whole Spice load (raw file, printed tables or classic listing, as
// the text says): the input is a file (its first
// byte picks the first slot), read through ReadSpiceFile. Every question
// is answered with its default. After each read the committed windows must
// lie within the slots and hold what their records say. Each line of the
// input must split in the listing's fast split as SplitFields splits it.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/commands.h"
#include "core/globals.h"
#include "files/spice_rows.h"
#include "files/spice_tables.h"
#include "files/value_split.h"
#include "platform/testing/scripted_platform.h"
#include "workbench/reset.h"

namespace {

ScriptedPlatform& FuzzPlatform() {
  static ScriptedPlatform* p = [] {
    auto* s = new ScriptedPlatform();
    s->answerAllQuietly = true;
    std::string dir = (std::filesystem::temp_directory_path() / ("fuzz_spice_ini_" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(dir);
    s->iniFolder = dir;
    s->programFolder = dir;
    return s;
  }();
  return *p;
}

const std::string& ListingPath() {
  static const std::string path =
      (std::filesystem::temp_directory_path() / ("fuzz_spice_" + std::to_string(getpid()) + ".lis")).string();
  return path;
}

// The fast split of a row gives SplitFields' fields, or -1 for a row with
// a separator that takes priority over blanks.
void CheckRowSplit(std::string_view row) {
  std::vector<std::string_view> all;
  const int count = SplitFields(row, all);
  std::string_view first[8];
  const int got = SplitBlankRow(row, first, 8);
  if (got == -1) {
    if (row.find_first_of("=;,\t") == std::string_view::npos) std::abort();
    return;
  }
  if (got != count) std::abort();
  for (size_t i = 0; i < all.size() && i < 8; ++i)
    if (first[i].data() != all[i].data() || first[i].size() != all[i].size()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ScriptedPlatform& p = FuzzPlatform();
  if (size == 0) return 0;
  ResetGlobals();
  ResetCommands();
  p.boxes.clear();
  p.statusHistory.clear();
  p.progressHistory.clear();
  p.answers.clear();
  p.inputs.clear();
  {
    std::FILE* f = std::fopen(ListingPath().c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data + 1, 1, size - 1, f);
    std::fclose(f);
  }
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  for (size_t pos = 0; pos <= text.size();) {
    size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    CheckRowSplit(text.substr(pos, end - pos));
    pos = end + 1;
  }
  LoadRequest.fileType = "Spice";
  LoadRequest.path = ListingPath();
  AppState.firstLoadWindow = static_cast<uint8_t>(1 + data[0] % 12);
  ReadSpiceFile();  // raw files, printed tables and the classic layout

  const int first = AppState.firstLoadWindow;
  const int count = AppState.loadWindowCount;
  if (first + count - 1 > kMaxSlots) std::abort();
  for (int w = first; w < first + count; ++w) {
    const PlotWindow& rec = WindowTable[w];
    if (rec.numSignals > kMaxSignals || rec.numSamples < 0) std::abort();
    if (SlotSamples[w].samples != rec.numSamples || SlotSamples[w].signals != rec.numSignals) std::abort();
  }
  return 0;
}
