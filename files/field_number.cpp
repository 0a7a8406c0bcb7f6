#include "files/field_number.h"

#include <charconv>
#include <system_error>

#include "core/numbers.h"

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The plain number at p: [-]digits[.digits][e[sign]digits] with at least
// one mantissa digit. Gives where it ends, or nullptr when the text at p
// is no such number or one that the general rule reads its own way.
// std::from_chars reads exactly that form, apart from "inf"/"nan" (which
// start with a letter), values beyond the double range (an error here) and
// long exponents (which the general rule caps), so those are the only
// checks: the number is read once, not checked and then read. What follows
// the number is the caller's to judge.
inline const char* PlainNumber(const char* p, const char* end, double& v) {
  const char* q = p < end && *p == '-' ? p + 1 : p;
  if (q >= end || !(IsDigit(*q) || *q == '.')) return nullptr;
  auto r = std::from_chars(p, end, v, std::chars_format::general);
  if (r.ec != std::errc()) return nullptr;
  if (r.ptr - q <= 12) return r.ptr;  // too short for more than 10 exponent digits
  const char* d = r.ptr;
  while (d > q && IsDigit(d[-1])) --d;
  const char* e = d > q && (d[-1] == '+' || d[-1] == '-') ? d - 1 : d;
  const bool exponent = e > q && (e[-1] == 'e' || e[-1] == 'E');
  if (exponent && r.ptr - d > 10) return nullptr;
  return r.ptr;
}

const char* SkipBlanks(const char* p, const char* end) {
  while (p < end && *p == ' ') ++p;
  return p;
}
}  // namespace

double FieldNumber(std::string_view field) {
  const char* p = field.data();
  const char* end = p + field.size();
  p = SkipBlanks(p, end);
  while (end > p && end[-1] == ' ') --end;
  // Anything other than the plain form (blanks inside, "+", "D" exponents,
  // trailing text, out-of-range values) takes the general rule.
  double v = 0;
  if (PlainNumber(p, end, v) == end) return v;
  return LeadingNumber(field);
}

int PlainRowNumbers(std::string_view row, double* numbers, int keep, bool& holdsZero) {
  const char* p = row.data();
  const char* const end = p + row.size();
  // The separator of the row: 0 while the first field is read, then the
  // character that ended it, or ' ' for blanks alone. The general split
  // ends a field at the separator of highest priority that is left in the
  // row ("=", ";", ",", tab, blanks); a row that holds one separator
  // character only (and no "=") therefore splits at each of them, and the
  // fields after its last one are split at blanks. The last case is left to
  // the general rules: any other separator seen later gives -1.
  char sep = 0;
  long count = 0;
  bool zero = false;
  holdsZero = false;
  p = SkipBlanks(p, end);
  if (p == end) return -1;  // blank: the general rules say what such a row means
  for (;;) {
    double v;
    const char* q = PlainNumber(p, end, v);
    if (!q) return -1;
    // Digits are all in the numbers; once a "0" is seen the rest need no look.
    for (const char* z = p; !zero && z < q; ++z) zero = *z == '0';
    if (count < keep) numbers[count] = v;
    ++count;
    p = SkipBlanks(q, end);
    if (p == end) break;
    const char c = *p;  // after a number: blanks, then a separator or the next field
    if (c == ',' || c == ';' || c == '\t') {
      if (sep == 0) sep = c;
      if (c != sep) return -1;
      p = SkipBlanks(p + 1, end);
      if (p == end) break;  // a trailing separator ends no field
    } else if (p > q && (sep == 0 || sep == ' ')) {
      sep = ' ';  // the next field starts here
    } else {
      return -1;
    }
  }
  holdsZero = zero;
  return count > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(count);
}
