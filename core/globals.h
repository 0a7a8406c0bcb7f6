// The single instances of the records. All state is global, lives for the
// whole run and is read and written directly; ResetModel() puts every one
// back to its start value (ResetGlobals() of workbench/reset.h resets every
// layer's state, this one's included).
#pragma once
#include <algorithm>
#include <array>

#include "core/records.h"

extern std::array<PlotWindow, kMaxSlots + 1> WindowTable;       // 0 template, 1..12 slots
extern std::array<SampleMatrix, kMaxSlots + 1> SlotSamples;     // 1..12 used
extern std::array<WindowControls, kMaxSlots + 1> WindowForms;   // control state per slot
extern SampleMatrix WorkArray;
extern uint8_t CurrentWindow;                 // 1..12; 0 when no window exists
extern AppStateRecord AppState;
extern LoadRequestRecord LoadRequest;
extern AppOptionsRecord AppOptions;
extern PrintSettingsRecord PrintSettings;
extern int16_t OutputTarget;   // 0 screen, 1 print after load, -1 printing, 2 metafile
extern Flag ExitAfterLoad;
extern int16_t LinkState;      // 0 idle, 1 link open, -1 link data loading, 2 source/command done, 3 command running

// The setting for new windows: windows loaded from a file follow it.
extern bool FollowNewWindows;
// Header entry follow=on/off of the running load, per slot: 1 on, 0 off, -1 not given.
extern std::array<int8_t, kMaxSlots + 1> FollowHeaderRequest;

void ResetModel();

// A slot is in use exactly when its data set name is not empty.
inline bool SlotInUse(int slot) {
  return slot >= 1 && slot <= kMaxSlots && !WindowTable[slot].dataSetName.empty();
}

// True while at least one slot 1..12 is in use.
inline bool AnySlotInUse() {
  for (int s = 1; s <= kMaxSlots; ++s)
    if (SlotInUse(s)) return true;
  return false;
}
