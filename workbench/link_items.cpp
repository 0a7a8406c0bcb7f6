#include "workbench/link_items.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string_view>

#include "core/fault.h"
#include "core/globals.h"
#include "core/numbers.h"
#include "core/window_data.h"
#include "files/data_writer.h"
#include "platform/platform.h"

namespace {
// A file of this program alone: two programs may share the folder.
std::string ItemFile() { return PSystem().ProgramFolder() + "/DdeSource-" + std::to_string(getpid()) + ".txt"; }

void Mix(uint64_t& h, uint64_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); }
void Mix(uint64_t& h, std::string_view bytes) { Mix(h, std::hash<std::string_view>{}(bytes)); }
}  // namespace

int WindowItemSlot(const std::string& item) {
  std::string t = ToLower(Trim(item));
  if (t.empty()) return CurrentWindow;
  if (t[0] == 'w') t.erase(0, 1);
  if (t.empty() || t.size() > 2 || t.find_first_not_of("0123456789") != std::string::npos) return 0;
  int slot = std::stoi(t);
  return slot >= 1 && slot <= kMaxSlots ? slot : 0;
}

LinkAnswer ServeWindowItem(const std::string& item) {
  int slot = WindowItemSlot(item);
  if (slot == 0 || !SlotInUse(slot)) {
    if (Trim(item).empty()) return {false, "No window is open."};
    std::string text = "No open window is named '";
    text += item;
    text += "' (items are w1 .. w12).";
    return {false, text};
  }
  std::string name = "w";
  name += std::to_string(slot);
  return {true, name};
}

bool WindowItemVersion(const std::string& item, uint64_t& version) {
  int slot = WindowItemSlot(item);
  if (slot == 0 || !SlotInUse(slot)) return false;
  const PlotWindow& w = WindowTable[slot];
  const SampleMatrix& m = SlotSamples[slot];
  uint64_t h = 0;
  Mix(h, static_cast<uint64_t>(w.numSamples) << 8 | w.numSignals);
  Mix(h, w.dataSetName);
  for (int k = 0; k <= kMaxSignals; ++k) {
    Mix(h, w.signalNames[static_cast<size_t>(k)]);
    Mix(h, w.signalUnits[static_cast<size_t>(k)]);
  }
  Mix(h, std::string_view(reinterpret_cast<const char*>(m.data.data()), m.data.size() * sizeof(float)));
  version = h;
  return true;
}

std::string WindowItemText(const std::string& item) {
  int slot = WindowItemSlot(item);
  if (slot == 0 || !SlotInUse(slot)) return "";
  const std::string path = ItemFile();
  SlotSelection chosen{};
  chosen[static_cast<size_t>(slot)] = true;
  std::string text;
  try {
    WriteDataFile(path, "ASCII", chosen);
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
  } catch (const Fault&) {
    text.clear();
  }
  std::remove(path.c_str());
  // The writer leaves the written window's samples in the WorkArray.
  LoadWorkArray(CurrentWindow);
  return text;
}
