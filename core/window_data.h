// Moving samples between a slot's storage and the WorkArray and preparing a
// window record (workbench/context.h switches the working context). Slot
// numbers outside 1..12 make the copy procedures do nothing.
#pragma once
#include <cstdint>
#include <functional>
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
// Told the slot whose data set CommitWindowData replaced (the program
// forgets that window's zooms); unset, nothing more happens.
extern std::function<void(int slot)> WindowDataCommitted;
// The slot whose samples the WorkArray holds (the last one loaded into it
// or stored from it); 0 when the WorkArray holds something else, such as
// the rows of a load.
extern int WorkArraySlot;
void ResetLoadRequest();

// Two-way name tables: code -> word (empty for an unknown code) and word ->
// code (exact comparison, 0 for an unknown word).
std::string PlotTypeName(int code);
int PlotTypeCode(std::string_view word);
std::string ConnTypeName(int code);
int ConnTypeCode(std::string_view word);
std::string ViewAreaName(int code);
int ViewAreaCode(std::string_view word);
