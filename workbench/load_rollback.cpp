#include "workbench/load_rollback.h"

#include "core/globals.h"
#include "platform/platform.h"

LoadSnapshot::LoadSnapshot(int firstSlot) : currentBefore_(CurrentWindow) {
  for (int w = 1; w <= kMaxSlots; ++w) {
    wasFree_[static_cast<size_t>(w)] = !SlotInUse(w);
    // Slots before the first load slot are never written by a read.
    if (w >= firstSlot && SlotInUse(w)) kept_[static_cast<size_t>(w)] = Kept{WindowTable[w], SlotSamples[w]};
  }
}

void LoadSnapshot::Settle(int first, int count) {
  for (int w = 1; w <= kMaxSlots; ++w) {
    if (w >= first && w < first + count) continue;  // a complete data set
    auto& kept = kept_[static_cast<size_t>(w)];
    if (kept && LinkState < 3) {
      WindowTable[w] = kept->record;
      SlotSamples[w] = std::move(kept->samples);
      kept.reset();
    } else if (wasFree_[static_cast<size_t>(w)] && SlotInUse(w) && !PMdi().HasPlotWindow(w)) {
      PlotWindow& rec = WindowTable[w];
      rec.dataSetName.clear();
      rec.numSamples = 0;
      rec.numSignals = 0;
      rec.prepared = kFalse;
      for (auto& e : rec.equations) e.clear();
      SlotSamples[w] = SampleMatrix{};
    }
  }
}
