// The one fault type of the program. Arithmetic and I/O that may fail on
// user input raise a Fault carrying the system's error number and text; the
// error handler of the operation catches it and reports it with its own
// message. Nothing here shows anything.
#pragma once
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "core/numbers.h"

enum class FaultCode : int {
  InvalidCall = 5,        // "Invalid procedure call or argument"
  Overflow = 6,           // "Overflow"
  OutOfMemory = 7,        // "Out of memory"
  SubscriptRange = 9,     // "Subscript out of range"
  DivisionByZero = 11,    // "Division by zero"
  TypeMismatch = 13,      // "Type mismatch"
  BadFileName = 52,       // "Bad file name or number"
  FileNotFound = 53,      // "File not found"
  FileAlreadyOpen = 55,   // "File already open"
  DeviceIo = 57,          // "Device I/O error"
  FileExists = 58,        // "File already exists"
  DiskFull = 61,          // "Disk full"
  InputPastEnd = 62,      // "Input past end of file"
  PermissionDenied = 70,  // "Permission denied"
  PathFileAccess = 75,    // "Path/File access error"
  PathNotFound = 76,      // "Path not found"
};

// The system's error text for a code ("Division by zero", ...).
std::string FaultText(FaultCode code);

class Fault : public std::runtime_error {
 public:
  explicit Fault(FaultCode code) : std::runtime_error(FaultText(code)), code_(code) {}
  Fault(FaultCode code, const std::string& text) : std::runtime_error(text), code_(code) {}
  FaultCode code() const { return code_; }
  int number() const { return static_cast<int>(code_); }
  std::string text() const { return what(); }

 private:
  FaultCode code_;
};

// Checked narrowing and arithmetic: never undefined behaviour on bad input.
// nearest, halves to even; Overflow outside -32768..32767. Inline for the
// drawing, which narrows every point: values strictly between -32768.5 and
// 32767.5 always round into range (either bound itself may not, and NaN
// fails both tests), so only the others take the checked path.
int16_t ToShortChecked(double v);
inline int16_t ToShort(double v) {
  if (v > -32768.5 && v < 32767.5) return static_cast<int16_t>(Nearest(v));
  return ToShortChecked(v);
}
uint8_t ToByte(double v);     // nearest, halves to even; Overflow outside 0..255
int32_t ToLong(double v);     // nearest, halves to even; Overflow outside the 32-bit range
float ToSingle(double v);     // Overflow when finite v is beyond the single range or v is not finite
// Inline, as the drawing divides for every spline point; the throws live
// out of line.
[[noreturn]] void RaiseFault(FaultCode code);
inline double CheckedDouble(double v) {  // Overflow when v is not finite
  if (!std::isfinite(v)) RaiseFault(FaultCode::Overflow);
  return v;
}
inline double CheckedDivide(double a, double b) {  // Division by zero when b == 0
  if (b == 0.0) RaiseFault(FaultCode::DivisionByZero);
  return CheckedDouble(a / b);
}
