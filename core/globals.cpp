#include "core/globals.h"

#include <cstring>

#include "core/window_data.h"

std::array<PlotWindow, kMaxSlots + 1> WindowTable;
std::array<SampleMatrix, kMaxSlots + 1> SlotSamples;
std::array<WindowControls, kMaxSlots + 1> WindowForms;
SampleMatrix WorkArray;
uint8_t CurrentWindow = 0;
AppStateRecord AppState;
LoadRequestRecord LoadRequest;
AppOptionsRecord AppOptions;
PrintSettingsRecord PrintSettings;
int16_t OutputTarget = 0;
Flag ExitAfterLoad = kFalse;
int16_t LinkState = 0;
bool FollowNewWindows = false;
std::array<int8_t, kMaxSlots + 1> FollowHeaderRequest = [] {
  std::array<int8_t, kMaxSlots + 1> a{};
  a.fill(-1);
  return a;
}();

void ResetModel() {
  for (auto& w : WindowTable) w = PlotWindow{};
  for (auto& m : SlotSamples) m = SampleMatrix{};
  for (auto& f : WindowForms) f = WindowControls{};
  WorkArray = SampleMatrix{};
  CurrentWindow = 0;
  WorkArraySlot = 0;
  AppState = AppStateRecord{};
  LoadRequest = LoadRequestRecord{};
  AppOptions = AppOptionsRecord{};
  PrintSettings = PrintSettingsRecord{};
  OutputTarget = 0;
  ExitAfterLoad = kFalse;
  LinkState = 0;
}

// Both bounds are inclusive, so Redim(100, 2) allocates 101 * 3 = 303 zeros, and Redim(0, 0) still
// leaves one element.
void SampleMatrix::Redim(int newSamples, int newSignals) {
  samples = newSamples < 0 ? 0 : newSamples;
  signals = newSignals < 0 ? 0 : newSignals;
  data.assign(static_cast<size_t>(samples + 1) * static_cast<size_t>(signals + 1), 0.0f);
}

void SampleMatrix::RedimPreserve(int newSamples, int newSignals) {
  // Redim overwrites data, so the old contents move out first. Columns are then copied one by one,
  // because a new sample count shifts where each column starts.
  SampleMatrix old = std::move(*this);
  Redim(newSamples, newSignals);
  int keepSignals = std::min(old.signals, signals);
  int keepSamples = std::min(old.samples, samples);
  for (int s = 0; s <= keepSignals; ++s)
    std::memcpy(column(s), old.column(s), static_cast<size_t>(keepSamples + 1) * sizeof(float));
}
