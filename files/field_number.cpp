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
  // rule.
  const char* q = p;
  if (q < end && *q == '-') ++q;
  bool digits = false;
  while (q < end && IsDigit(*q)) ++q, digits = true;
  if (q < end && *q == '.') {
    ++q;
    while (q < end && IsDigit(*q)) ++q, digits = true;
  }
  if (digits && q < end && (*q == 'e' || *q == 'E')) {
    const char* e = q + 1;
    if (e < end && (*e == '+' || *e == '-')) ++e;
    const char* d = e;
    while (e < end && IsDigit(*e)) ++e;
    // Long exponents go to the general rule, which caps them its own way.
    if (e > d && e - d <= 10) q = e;
  }
  if (digits && q == end) {
    double v = 0;
    auto r = std::from_chars(p, end, v, std::chars_format::general);
    if (r.ec == std::errc() && r.ptr == end) return v;
  }
  return LeadingNumber(field);
}
