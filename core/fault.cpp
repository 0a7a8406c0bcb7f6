/*
 * Turns fault codes into message text and narrows doubles to smaller types, throwing an Overflow
 * fault when a value does not fit. The integer conversions share one helper that rounds before it
 * tests the range, so their casts only see values the target can hold. The conversion to float
 * keeps fractions and tests for itself.
 */
#include "core/fault.h"

#include <cmath>
#include <limits>

#include "core/numbers.h"

std::string FaultText(FaultCode code) {
  switch (code) {
    case FaultCode::InvalidCall: return "Invalid procedure call or argument";
    case FaultCode::Overflow: return "Overflow";
    case FaultCode::OutOfMemory: return "Out of memory";
    case FaultCode::SubscriptRange: return "Subscript out of range";
    case FaultCode::DivisionByZero: return "Division by zero";
    case FaultCode::TypeMismatch: return "Type mismatch";
    case FaultCode::BadFileName: return "Bad file name or number";
    case FaultCode::FileNotFound: return "File not found";
    case FaultCode::FileAlreadyOpen: return "File already open";
    case FaultCode::DeviceIo: return "Device I/O error";
    case FaultCode::FileExists: return "File already exists";
    case FaultCode::DiskFull: return "Disk full";
    case FaultCode::InputPastEnd: return "Input past end of file";
    case FaultCode::PermissionDenied: return "Permission denied";
    case FaultCode::PathFileAccess: return "Path/File access error";
    case FaultCode::PathNotFound: return "Path not found";
  }
  // Reached when the value matches no case, as an enum can hold a number without a named code.
  return "Application-defined or object-defined error";
}

namespace {
double NearestChecked(double v, double lo, double hi) {
  // NaN would pass both range comparisons below, as each is false for it.
  if (!std::isfinite(v)) throw Fault(FaultCode::Overflow);
  double r = Nearest(v);
  // Tested after rounding: for a byte, 255.4 becomes 255 and passes, while 255.5 becomes 256 and
  // overflows.
  if (r < lo || r > hi) throw Fault(FaultCode::Overflow);
  return r;
}
}  // namespace

int16_t ToShortChecked(double v) { return static_cast<int16_t>(NearestChecked(v, -32768.0, 32767.0)); }
uint8_t ToByte(double v) { return static_cast<uint8_t>(NearestChecked(v, 0.0, 255.0)); }
int32_t ToLong(double v) {
  return static_cast<int32_t>(NearestChecked(v, -2147483648.0, 2147483647.0));
}

float ToSingle(double v) {
  if (!std::isfinite(v)) throw Fault(FaultCode::Overflow);
  // Values that round to the largest single are still representable.
  if (std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max())) {
    float f = static_cast<float>(v);
    if (std::isinf(f)) throw Fault(FaultCode::Overflow);
    return f;
  }
  return static_cast<float>(v);
}

void RaiseFault(FaultCode code) { throw Fault(code); }
