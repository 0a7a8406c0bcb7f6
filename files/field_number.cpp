#include "files/field_number.h"

#include <charconv>
#include <system_error>

#include "core/numbers.h"

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

double FieldNumber(std::string_view field) {
  const char* p = field.data();
  const char* end = p + field.size();
  while (p < end && *p == ' ') ++p;
  while (end > p && end[-1] == ' ') --end;
  // The fast form: [-]digits[.digits][e[sign]digits] with at least one
  // mantissa digit and nothing else. Anything other (blanks inside, "+",
  // "D" exponents, trailing text, out-of-range values) takes the general
  // rule. std::from_chars reads exactly that form when it takes the whole
  // field, apart from "inf"/"nan" (which start with a letter) and long
  // exponents (which the general rule caps its own way), so those two are
  // the only checks left: the field is read once, not checked and then read.
  const char* q = p < end && *p == '-' ? p + 1 : p;
  if (q < end && (IsDigit(*q) || *q == '.')) {
    double v = 0;
    auto r = std::from_chars(p, end, v, std::chars_format::general);
    if (r.ec == std::errc() && r.ptr == end) {
      const char* d = end;
      while (d > q && IsDigit(d[-1])) --d;
      const char* e = d > q && (d[-1] == '+' || d[-1] == '-') ? d - 1 : d;
      const bool exponent = e > q && (e[-1] == 'e' || e[-1] == 'E');
      if (!exponent || end - d <= 10) return v;
    }
  }
  return LeadingNumber(field);
}
