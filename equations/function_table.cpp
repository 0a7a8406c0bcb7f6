/*
 * Fills the function table once at program start and answers two kinds of lookup from it.
 * FindFunction needs the whole name to match, while FunctionAt accepts a name that merely begins
 * at the position, whatever follows it, so "ABSX" finds ABS. Both walk the slots upward and stop
 * at the first hit.
 */
#include "equations/function_table.h"

#include "core/numbers.h"

namespace {
std::array<FunctionEntry, kFunctionSlots + 1> BuildTable() {
  // Slots not set below keep an empty name, which both lookups must skip: an empty name would
  // match at any position in FunctionAt.
  std::array<FunctionEntry, kFunctionSlots + 1> t;
  auto set = [&](int slot, const char* name, uint8_t args, Flag isSet) {
    t[slot] = FunctionEntry{name, args, isSet};
  };
  set(1, "SHIFT", 3, kTrue);
  set(3, "EXTR", 3, kTrue);
  set(5, "INTEG", 1, kTrue);
  set(6, "DERIV", 1, kTrue);
  set(7, "DECIM", 2, kTrue);
  set(8, "INTER", 2, kTrue);
  set(10, "REVE", 1, kTrue);
  set(11, "CORR", 2, kTrue);
  set(14, "FFT", 3, kTrue);
  set(15, "IFFT", 3, kTrue);
  set(16, "SPEC", 3, kTrue);
  set(20, "RSUM", 1, kFalse);
  set(21, "RAVG", 2, kFalse);
  set(22, "GSQR", 2, kFalse);
  set(23, "GTRI", 2, kFalse);
  set(24, "GHAM", 2, kFalse);
  set(25, "GRND", 1, kFalse);
  set(26, "RDIF", 1, kFalse);
  set(30, "SINC", 1, kFalse);
  set(31, "ABS", 1, kFalse);
  set(32, "ATN", 1, kFalse);
  set(33, "COS", 1, kFalse);
  set(34, "EXP", 1, kFalse);
  set(35, "FIX", 1, kFalse);
  set(36, "INT", 1, kFalse);
  set(37, "LOG", 1, kFalse);
  set(38, "SGN", 1, kFalse);
  set(39, "SIN", 1, kFalse);
  set(40, "SQR", 1, kFalse);
  set(41, "TAN", 1, kFalse);
  set(45, "DB20", 1, kFalse);
  set(46, "DEG", 1, kFalse);
  return t;
}

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
}  // namespace

const std::array<FunctionEntry, kFunctionSlots + 1> FunctionTable = BuildTable();

int FindFunction(std::string_view name) {
  std::string upper = ToUpper(name);
  for (int slot = 1; slot <= kFunctionSlots; ++slot) {
    const std::string& n = FunctionTable[slot].name;
    if (!n.empty() && n == upper) return slot;
  }
  return 0;
}

int FunctionAt(std::string_view text, size_t pos) {
  for (int slot = 1; slot <= kFunctionSlots; ++slot) {
    const std::string& n = FunctionTable[slot].name;
    // The length test keeps text[pos + k] inside the text, so a name cut off by the end of the
    // text cannot match.
    if (n.empty() || pos + n.size() > text.size()) continue;
    bool same = true;
    for (size_t k = 0; k < n.size() && same; ++k) same = Upper(text[pos + k]) == n[k];
    if (same) return slot;
  }
  return 0;
}
