// Fuzzes the simulator raw-file parser straight on bytes (the first byte
// picks the kept-point limit and the complex form). A file may be refused
// with SpiceFormatError; anything else it gives must be tables whose
// columns all have one length, within the kept-point limit.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "files/spice_raw.h"

#ifndef PARSE
#define PARSE ParseSpiceRaw
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const long maxPoints = 1 + data[0] % 64;
  SpiceComplexForm = (data[0] & 0x80) ? ComplexForm::RealImaginary : ComplexForm::MagnitudePhase;
  try {
    std::vector<SpiceTable> tables = PARSE(bytes, maxPoints);
    for (const SpiceTable& t : tables) {
      if (t.names.size() != t.columns.size() || t.units.size() != t.names.size()) std::abort();
      for (const auto& c : t.columns)
        if (c.size() != t.rows() || static_cast<long>(c.size()) > maxPoints) std::abort();
    }
  } catch (const SpiceFormatError&) {
  }
  return 0;
}
