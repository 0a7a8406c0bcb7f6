// The table of equation functions shared by the translator, the point
// evaluator and the Set-function runner. Lookups scan slots 1..50 in order
// and take the first match, so the slot numbers matter: INTEG and INTER are
// found before INT, SINC before SIN, EXTR and EXP before the operator E.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/records.h"

struct FunctionEntry {
  std::string name;          // upper-case name; empty for a slot without a function
  uint8_t argCount = 0;      // most arguments the function takes (1, 2 or 3)
  Flag isSetFunction = kFalse;  // kTrue: works on whole signals; kFalse: per sample
};

constexpr int kFunctionSlots = 50;

// Cells 1..50 are the slots; cell 0 is unused. The table is filled when the
// program starts and never changes.
extern const std::array<FunctionEntry, kFunctionSlots + 1> FunctionTable;

// Slot of the first function whose name equals `name` (compared upper-cased),
// 0 when none does.
int FindFunction(std::string_view name);
// Slot of the first function whose name starts the text at byte `pos`
// (compared upper-cased), 0 when none does.
int FunctionAt(std::string_view text, size_t pos);
