// What a load may change of the windows that were there before it. The
// readers fill slots from AppState.firstLoadWindow on, and a slot is taken
// (its record prepared from the template) before its data set is read; a
// read that fails then would leave a used window with a reset record, or a
// slot "in use" that no window shows. The snapshot keeps the records and
// samples of the windows in use from the first load slot on, and settles
// the slots after the read, whatever the reader:
// - a slot that got a complete data set (the committed range) keeps it;
// - a slot that was in use gets its record and samples back;
// - a slot that was free and is not shown by a window is free again.
#pragma once
#include <array>
#include <optional>

#include "core/records.h"

class LoadSnapshot {
 public:
  explicit LoadSnapshot(int firstSlot);
  // After the read: the committed range is [first, first + count). A
  // header command from another program (LinkState 3) may change existing
  // windows on purpose; its slots are only freed, never put back.
  void Settle(int first, int count);
  // The window that was current before the load.
  int currentBefore() const { return currentBefore_; }

 private:
  struct Kept {
    PlotWindow record;
    SampleMatrix samples;
  };
  std::array<std::optional<Kept>, kMaxSlots + 1> kept_;
  std::array<bool, kMaxSlots + 1> wasFree_{};
  int currentBefore_ = 0;
};
