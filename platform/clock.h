// Time services: the millisecond tick count that throttles progress, and the
// present date and time as the program shows them.
#pragma once
#include <cstdint>
#include <string>

class Clock {
 public:
  virtual ~Clock() = default;
  virtual int64_t TickCount() = 0;      // milliseconds, monotonic
  virtual std::string DateText() = 0;   // "mm-dd-yyyy"
  virtual std::string TimeText() = 0;   // "hh:mm:ss"
};
