// Moving samples between a slot's storage and the WorkArray, preparing a
// window record, and switching the current context. Slot numbers outside
// 1..12 make the copy procedures do nothing.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

void LoadWorkArray(int slot);    // slot matrix -> WorkArray, one block
void StoreWorkArray(int slot);   // WorkArray -> slot matrix, one block; the slot takes its shape
enum class CopyDirection { SlotToWork, WorkToSlot };
void CopySampleMatrix(int slot, CopyDirection direction);
void InitWindowRecord(int source, int target);
void MapAllSignals(int slot);
void CommitWindowData(int slot);
void CopyMappedSignals(int slot);
void SwitchContext();
// The steps of SwitchContext without its status texts and pointer: a paint
// of another window puts the working context back with it.
void RestoreContext();
void FocusActiveWindow();
// The slot whose samples the WorkArray holds (the last one loaded into it
// or stored from it); 0 when the WorkArray holds something else, such as
// the rows of a load.
extern int WorkArraySlot;
// Before a command works on samples: the window that has the focus is the
// working context, its samples in the WorkArray. A window chosen elsewhere
// (the Signal Panel's list, a paint) leaves CurrentWindow on it without its
// samples; such a command would otherwise mix one window's record with
// another's samples.
void UseFocusedWindow();
void ResetLoadRequest();

// Two-way name tables: code -> word (empty for an unknown code) and word ->
// code (exact comparison, 0 for an unknown word).
std::string PlotTypeName(int code);
int PlotTypeCode(std::string_view word);
std::string ConnTypeName(int code);
int ConnTypeCode(std::string_view word);
std::string ViewAreaName(int code);
int ViewAreaCode(std::string_view word);
