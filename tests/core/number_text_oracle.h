// The general number texts as first written, with a string per step: the
// oracle that the buffer-built texts of core/numbers are checked against.
#pragma once
#include <charconv>
#include <cmath>
#include <string>

namespace oracle {

// The value is the digits with a point after the first, times ten to exp10: 1234.5 is "12345" with
// exp10 3.
struct Decimal {
  std::string digits;
  int exp10 = 0;
  bool negative = false;
};

inline Decimal FromScientific(const char* buf, size_t len) {
  Decimal d;
  size_t i = 0;
  if (i < len && buf[i] == '-') {
    d.negative = true;
    ++i;
  }
  for (; i < len && buf[i] != 'e' && buf[i] != 'E'; ++i)
    if (buf[i] >= '0' && buf[i] <= '9') d.digits.push_back(buf[i]);
  if (i < len) {
    const char* e = buf + i + 1;
    // from_chars accepts a minus but no plus, so without this step "1.5e+03" would keep exponent
    // 0.
    if (e < buf + len && *e == '+') ++e;
    std::from_chars(e, buf + len, d.exp10);
  }
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

// Takes the shortest digits that read back as v. If they are too many, v itself is rounded anew
// rather than the digits, so nothing is rounded twice. The precision counts digits after the
// first, hence maxDigits - 1.
template <typename T>
Decimal Shortest(T v, int maxDigits) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  Decimal d = FromScientific(buf, static_cast<size_t>(r.ptr - buf));
  if (static_cast<int>(d.digits.size()) > maxDigits) {
    r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, maxDigits - 1);
    d = FromScientific(buf, static_cast<size_t>(r.ptr - buf));
  }
  return d;
}

inline std::string ExponentText(int e, int minDigits) {
  std::string s = e < 0 ? "E-" : "E+";
  std::string digits = std::to_string(e < 0 ? -e : e);
  while (static_cast<int>(digits.size()) < minDigits) digits.insert(digits.begin(), '0');
  return s + digits;
}

inline std::string GeneralText(const Decimal& d, int maxDigits) {
  std::string out = d.negative ? "-" : " ";
  if (d.digits == "0") return " 0";
  int e = d.exp10;
  // With 7 digits, 1234567 has exponent 6 and is written out, while 10000000 has 7 and becomes "
  // 1E+07".
  if (e >= maxDigits || e < -4) {
    out += d.digits[0];
    if (d.digits.size() > 1) {
      out += '.';
      out.append(d.digits, 1, std::string::npos);
    }
    return out + ExponentText(e, 2);
  }
  if (e < 0) {
    // No zero stands before the point: 0.05 has digit 5 and exponent -2, so one zero is added,
    // giving " .05".
    out += '.';
    out.append(static_cast<size_t>(-e - 1), '0');
    return out + d.digits;
  }
  // Digits before the point. 1200 has digits "12" and needs 4, so two zeros follow; 12.5 has "125"
  // and needs 2, so the point splits it.
  size_t intLen = static_cast<size_t>(e) + 1;
  if (d.digits.size() <= intLen) {
    out += d.digits;
    out.append(intLen - d.digits.size(), '0');
  } else {
    out.append(d.digits, 0, intLen);
    out += '.';
    out.append(d.digits, intLen, std::string::npos);
  }
  return out;
}

inline std::string SpecialText(double v) {
  // Tested first, because a NaN compares false with 0 and would pass for positive infinity.
  if (std::isnan(v)) return "-1.#IND";
  return v < 0 ? "-1.#INF" : " 1.#INF";
}

inline std::string SingleText(float v) {
  if (!std::isfinite(v)) return SpecialText(v);
  // Negative zero compares equal too, so it loses its sign here.
  if (v == 0.0f) return " 0";
  return GeneralText(Shortest(v, 7), 7);
}

inline std::string DoubleText(double v) {
  if (!std::isfinite(v)) return SpecialText(v);
  if (v == 0.0) return " 0";
  return GeneralText(Shortest(v, 15), 15);
}

}  // namespace oracle
