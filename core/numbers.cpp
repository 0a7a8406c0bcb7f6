#include "core/numbers.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "core/fault.h"

double NearestOfLarge(double v) {
  if (v == 0) return v;  // keeps the sign of -0
  if (!std::isfinite(v)) return v;
  double f = std::floor(v);
  double d = v - f;
  if (d > 0.5) return f + 1.0;
  if (d < 0.5) return f;
  return std::fmod(f, 2.0) == 0.0 ? f : f + 1.0;
}

namespace {

// Decimal digits and exponent of v: v = 0.d1d2d3... x 10^(exp10+1), i.e.
// the first digit stands for 10^exp10. Trailing zeros removed. The texts are
// built in fixed buffers: a number's text is short, and the report and the
// axis labels make many of them.
struct Decimal {
  char digits[64];  // at least one digit, no trailing zeros (except "0"); room to copy 32 at once
  int count = 0;
  int exp10 = 0;
  bool negative = false;
};

void FromScientific(const char* buf, size_t len, Decimal& d) {
  d.count = 0;
  d.exp10 = 0;
  d.negative = false;
  size_t i = 0;
  if (i < len && buf[i] == '-') {
    d.negative = true;
    ++i;
  }
  for (; i < len && buf[i] != 'e' && buf[i] != 'E'; ++i)
    if (buf[i] >= '0' && buf[i] <= '9' && d.count < 32) d.digits[d.count++] = buf[i];
  if (i < len) {
    // The exponent as to_chars writes it: a sign and at least two digits.
    const char* e = buf + i + 1;
    const char* end = buf + len;
    bool negative = e < end && *e == '-';
    if (e < end && (*e == '+' || *e == '-')) ++e;
    int value = 0;
    for (; e < end && *e >= '0' && *e <= '9'; ++e) value = 10 * value + (*e - '0');
    d.exp10 = negative ? -value : value;
  }
  while (d.count > 1 && d.digits[d.count - 1] == '0') --d.count;
}

template <typename T>
void Shortest(T v, int maxDigits, Decimal& d) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  FromScientific(buf, static_cast<size_t>(r.ptr - buf), d);
  if (d.count > maxDigits) {
    r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, maxDigits - 1);
    FromScientific(buf, static_cast<size_t>(r.ptr - buf), d);
  }
}

// The text of a single keeps its shortest exact digits when they are 7 or
// fewer, else its value rounded to 7 digits. Where the singles around v lie
// farther apart than 7-digit decimals (ulp < 10^(k-6), v in [10^k,
// 10^(k+1))), at most one 7-digit decimal reads back as v: the shortest
// digits, padded, are that one if they are 7 or fewer, and it is the
// nearest one, v rounded to 7 digits; when the shortest digits are more,
// the text is that rounding too. So there the text is v rounded to 7
// digits, computed here exactly with 128-bit integers (halves to even, as
// to_chars rounds). Elsewhere (a decade's top where the spacings cross,
// subnormals, magnitudes beyond 10^-21..2^128) the general path runs.
bool SevenDigits(float v, Decimal& d) {
  uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  const int biased = static_cast<int>((bits >> 23) & 0xFF);
  if (biased == 0 || biased == 0xFF) return false;
  const uint64_t m = (bits & 0x7FFFFFu) | 0x800000u;
  const int q = biased - 150;  // v = m 2^q
  if (q < -93) return false;  // below 2^-70 (10^-21 and less)
  using U = unsigned __int128;
  static constexpr uint64_t kTen[] = {1ull,
                                      10ull,
                                      100ull,
                                      1000ull,
                                      10000ull,
                                      100000ull,
                                      1000000ull,
                                      10000000ull,
                                      100000000ull,
                                      1000000000ull,
                                      10000000000ull,
                                      100000000000ull,
                                      1000000000000ull,
                                      10000000000000ull,
                                      100000000000000ull,
                                      1000000000000000ull,
                                      10000000000000000ull,
                                      100000000000000000ull,
                                      1000000000000000000ull,
                                      10000000000000000000ull};
  auto power = [](int p) {  // 10^p for 0 <= p <= 38
    U r = 1;
    while (p >= 19) {
      r *= kTen[19];
      p -= 19;
    }
    return r * kTen[p];
  };
  // N = v 10^(6 - k) rounded, halves to even.
  auto rounded = [&](int k) -> uint64_t {
    const int p = 6 - k;
    U quotient, remainder, divisor;
    if (p >= 0) {
      const U x = static_cast<U>(m) * power(p);
      if (q >= 0) return static_cast<uint64_t>(x << q);  // only for p = 0, exact
      const int shift = -q;
      quotient = x >> shift;
      remainder = x & ((static_cast<U>(1) << shift) - 1);
      divisor = static_cast<U>(1) << shift;
    } else {
      const U x = static_cast<U>(m) << q;  // q >= 0 here: v >= 10^7 > 2^23
      divisor = power(-p);
      quotient = x / divisor;
      remainder = x % divisor;
    }
    const U twice = remainder * 2;
    if (twice > divisor || (twice == divisor && (quotient & 1) != 0)) ++quotient;
    return static_cast<uint64_t>(quotient);
  };
  // v lies in [2^(q+23), 2^(q+24)): k is floor((q + 23) log10 2) or one more
  // (78913 / 2^18 is log10 2 to within 2^-20; the shift floors).
  int k = ((q + 23) * 78913) >> 18;
  uint64_t n = rounded(k);
  if (n >= 10000000u) n = rounded(++k);
  else if (n < 1000000u) n = rounded(--k);
  if (n < 1000000u || n > 10000000u) return false;
  if (n == 10000000u) {  // rounded up into the next decade
    n = 1000000u;
    ++k;
  }
  // ulp 2^q against 10^(k-6); the two are never close enough for the
  // rounding of the decimal power to matter.
  static constexpr double kDecimal[] = {1e-27, 1e-26, 1e-25, 1e-24, 1e-23, 1e-22, 1e-21, 1e-20, 1e-19, 1e-18,
                                        1e-17, 1e-16, 1e-15, 1e-14, 1e-13, 1e-12, 1e-11, 1e-10, 1e-9,  1e-8,
                                        1e-7,  1e-6,  1e-5,  1e-4,  1e-3,  1e-2,  1e-1,  1e0,   1e1,   1e2,
                                        1e3,   1e4,   1e5,   1e6,   1e7,   1e8,   1e9,   1e10,  1e11,  1e12,
                                        1e13,  1e14,  1e15,  1e16,  1e17,  1e18,  1e19,  1e20,  1e21,  1e22,
                                        1e23,  1e24,  1e25,  1e26,  1e27,  1e28,  1e29,  1e30,  1e31,  1e32};
  const int j = k - 6 + 27;
  if (j < 0 || j >= static_cast<int>(std::size(kDecimal))) return false;
  uint64_t ulpBits = static_cast<uint64_t>(q + 1023) << 52;
  double ulp;
  std::memcpy(&ulp, &ulpBits, sizeof ulp);
  if (!(ulp < kDecimal[j])) return false;
  d.negative = v < 0;
  d.exp10 = k;
  for (int i = 6; i >= 0; --i) {
    d.digits[i] = static_cast<char>('0' + n % 10);
    n /= 10;
  }
  d.count = 7;
  while (d.count > 1 && d.digits[d.count - 1] == '0') --d.count;
  return true;
}

std::string ExponentText(int e, int minDigits, bool plusSign, char letter) {
  std::string s(1, letter);
  if (e < 0)
    s += '-';
  else if (plusSign)
    s += '+';
  std::string digits = std::to_string(e < 0 ? -e : e);
  while (static_cast<int>(digits.size()) < minDigits) digits.insert(digits.begin(), '0');
  return s + digits;
}

// n (at most 32) digits to p: a copy of 32 bytes, of constant size, which
// the compiler writes as a few moves; the buffers have the room.
inline char* PutDigits(char* p, const char* digits, int n) {
  std::memcpy(p, digits, 32);
  return p + n;
}

// The general text of d into out; its length (at most 24 characters, 13
// for a single). out needs room for 64 characters.
size_t GeneralChars(const Decimal& d, int maxDigits, char* out) {
  if (d.count == 1 && d.digits[0] == '0') {
    out[0] = ' ';
    out[1] = '0';
    return 2;
  }
  char* p = out;
  *p++ = d.negative ? '-' : ' ';
  const int e = d.exp10;
  if (e >= maxDigits || e < -4) {
    *p++ = d.digits[0];
    if (d.count > 1) {
      *p++ = '.';
      p = PutDigits(p, d.digits + 1, d.count - 1);
    }
    // The exponent: its sign always, at least two digits.
    *p++ = 'E';
    *p++ = e < 0 ? '-' : '+';
    char digits[16];
    auto r = std::to_chars(digits, digits + sizeof digits, e < 0 ? -e : e);
    if (r.ptr - digits < 2) *p++ = '0';
    std::memcpy(p, digits, static_cast<size_t>(r.ptr - digits));
    p += r.ptr - digits;
    return static_cast<size_t>(p - out);
  }
  if (e < 0) {
    *p++ = '.';
    for (int z = 0; z < -e - 1; ++z) *p++ = '0';
    p = PutDigits(p, d.digits, d.count);
    return static_cast<size_t>(p - out);
  }
  const int intLen = e + 1;
  if (d.count <= intLen) {
    p = PutDigits(p, d.digits, d.count);
    for (int z = d.count; z < intLen; ++z) *p++ = '0';
  } else {
    p = PutDigits(p, d.digits, intLen);
    *p++ = '.';
    p = PutDigits(p, d.digits + intLen, d.count - intLen);
  }
  return static_cast<size_t>(p - out);
}

std::string SpecialText(double v) {
  if (std::isnan(v)) return "-1.#IND";
  return v < 0 ? "-1.#INF" : " 1.#INF";
}

}  // namespace

size_t SingleChars(float v, char* out) {
  if (!std::isfinite(v)) {
    const std::string s = SpecialText(v);
    std::memcpy(out, s.data(), s.size());
    return s.size();
  }
  if (v == 0.0f) {
    out[0] = ' ';
    out[1] = '0';
    return 2;
  }
  Decimal d;
  if (!SevenDigits(v, d)) Shortest(v, 7, d);
  return GeneralChars(d, 7, out);  // out has the room (kSingleChars)
}

std::string SingleText(float v) {
  char out[kSingleChars];
  return std::string(out, SingleChars(v, out));
}

std::string DoubleText(double v) {
  if (!std::isfinite(v)) return SpecialText(v);
  if (v == 0.0) return " 0";
  Decimal d;
  Shortest(v, 15, d);
  char out[64];
  return std::string(out, GeneralChars(d, 15, out));
}

std::string IntText(long long v) {
  char buf[32];
  buf[0] = ' ';
  auto r = std::to_chars(buf + 1, buf + sizeof buf, v);
  return v < 0 ? std::string(buf + 1, r.ptr) : std::string(buf, r.ptr);
}

std::string Bare(std::string_view text) {
  if (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return std::string(text);
}

namespace {

// Rounds the exact decimal expansion of |v| to `decimals` digits after the
// point (fixed) and returns the digit string and the position of the point.
// Halves go away from zero.
std::string RoundDigits(std::string digits, int& pointPos, int keepAfterPoint) {
  // digits: all significant digits; pointPos: number of digits before the point.
  int keep = pointPos + keepAfterPoint;
  if (keep < 0) return std::string();
  if (static_cast<int>(digits.size()) > keep) {
    bool up = digits[static_cast<size_t>(keep)] >= '5';
    digits.resize(static_cast<size_t>(keep));
    if (up) {
      int i = keep - 1;
      for (; i >= 0; --i) {
        if (digits[static_cast<size_t>(i)] == '9') {
          digits[static_cast<size_t>(i)] = '0';
        } else {
          ++digits[static_cast<size_t>(i)];
          break;
        }
      }
      if (i < 0) {
        digits.insert(digits.begin(), '1');
        ++pointPos;
      }
    }
  }
  return digits;
}

// Exact decimal digits of |v| (up to 40 significant) and the position of the
// decimal point relative to them.
std::string ExactDigits(double v, int& pointPos) {
  char buf[80];
  std::snprintf(buf, sizeof buf, "%.40e", std::fabs(v));
  std::string digits;
  const char* p = buf;
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') digits.push_back(*p);
  int e = *p ? std::atoi(p + 1) : 0;
  pointPos = e + 1;
  return digits;
}

}  // namespace

std::string FormatNumber(double v, std::string_view pattern) {
  if (pattern.empty()) return Bare(DoubleText(v));
  if (!std::isfinite(v)) return Bare(SpecialText(v));
  // Parse 0..0[.0..0][e+00]
  size_t i = 0;
  int intZeros = 0, fracZeros = 0, expZeros = 0;
  bool hasPoint = false, hasExp = false, expPlus = false;
  char expLetter = 'e';
  while (i < pattern.size() && pattern[i] == '0') ++intZeros, ++i;
  if (i < pattern.size() && pattern[i] == '.') {
    hasPoint = true;
    ++i;
    while (i < pattern.size() && pattern[i] == '0') ++fracZeros, ++i;
  }
  if (i + 1 < pattern.size() && (pattern[i] == 'e' || pattern[i] == 'E')) {
    hasExp = true;
    expLetter = pattern[i];
    expPlus = pattern[i + 1] == '+';
    i += 2;
    while (i < pattern.size() && pattern[i] == '0') ++expZeros, ++i;
  }
  if (intZeros == 0) intZeros = hasExp ? 1 : 0;
  std::string sign = v < 0 ? "-" : "";
  int pointPos = 0;
  std::string digits = ExactDigits(v, pointPos);
  int exponent = 0;
  if (hasExp) {
    if (v != 0.0) {
      // Mantissa with intZeros digits before the point.
      exponent = pointPos - intZeros;
      pointPos = intZeros;
      digits = RoundDigits(digits, pointPos, fracZeros);
      if (pointPos > intZeros) {  // rounding carried into a new digit
        ++exponent;
        pointPos = intZeros;
        digits.pop_back();
      }
    } else {
      digits = std::string(static_cast<size_t>(intZeros + fracZeros), '0');
      pointPos = intZeros;
    }
  } else {
    digits = RoundDigits(digits, pointPos, fracZeros);
  }
  // Build integer and fraction parts from digits and pointPos.
  std::string intPart, fracPart;
  for (int k = 0; k < pointPos; ++k)
    intPart += k < static_cast<int>(digits.size()) ? digits[static_cast<size_t>(k)] : '0';
  for (int k = 0; k < fracZeros; ++k) {
    int idx = pointPos + k;
    fracPart += (idx >= 0 && idx < static_cast<int>(digits.size())) ? digits[static_cast<size_t>(idx)] : '0';
  }
  while (!intPart.empty() && intPart.front() == '0' && static_cast<int>(intPart.size()) > intZeros)
    intPart.erase(intPart.begin());
  while (static_cast<int>(intPart.size()) < intZeros) intPart.insert(intPart.begin(), '0');
  bool allZero = (intPart + fracPart).find_first_not_of('0') == std::string::npos;
  if (allZero && !hasExp) sign.clear();
  std::string out = sign + intPart;
  if (hasPoint) out += "." + fracPart;
  if (hasExp) out += ExponentText(exponent, expZeros, expPlus, expLetter);
  return out;
}

double LeadingNumber(std::string_view text) {
  std::string s;
  s.reserve(text.size());
  size_t i = 0;
  auto skip = [&] {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r'))
      ++i;
  };
  skip();
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) s.push_back(text[i++]);
  bool digits = false, point = false;
  for (;;) {
    skip();
    if (i >= text.size()) break;
    char c = text[i];
    if (c >= '0' && c <= '9') {
      s.push_back(c);
      digits = true;
      ++i;
    } else if (c == '.' && !point) {
      s.push_back(c);
      point = true;
      ++i;
    } else {
      break;
    }
  }
  if (!digits) return 0.0;
  skip();
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
    size_t save = i;
    ++i;
    skip();
    std::string e = "e";
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) e.push_back(text[i++]);
    bool expDigits = false;
    for (;;) {
      skip();
      if (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        if (e.size() < 12) e.push_back(text[i]);
        else if (e.size() == 12) e.push_back('9');  // an absurd exponent stays absurd
        expDigits = true;
        ++i;
      } else {
        break;
      }
    }
    if (expDigits) s += e;
    else i = save;
  }
  const char* b = s.c_str();
  if (*b == '+') ++b;
  double v = 0;
  auto r = std::from_chars(b, s.c_str() + s.size(), v);
  if (r.ec == std::errc::result_out_of_range) {
    // Tiny values underflow to 0; huge ones overflow.
    double probe = std::strtod(b, nullptr);
    if (std::isinf(probe)) throw Fault(FaultCode::Overflow);
    return probe;
  }
  return v;
}

std::string ToUpper(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return r;
}

std::string ToLower(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return r;
}

std::string Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return std::string(s.substr(b, e - b));
}
