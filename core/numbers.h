// Number rules of the whole program: how numbers become text and text
// becomes numbers. Every layer formats and reads numbers only through here.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Nearest integer, a half going to the even neighbour (2.5 -> 2, 3.5 -> 4).
// Inline because the drawing rounds every point: below 2^51 in magnitude,
// adding and taking away 1.5 x 2^52 rounds so in the default rounding mode.
double NearestOfLarge(double v);  // zero, 2^51 and beyond, not finite
inline double Nearest(double v) {
  constexpr double kShift = 6755399441055744.0, kLimit = 2251799813685248.0;
  if (v != 0 && v > -kLimit && v < kLimit) return (v + kShift) - kShift;
  return NearestOfLarge(v);
}

// General number text of a single: a leading blank when not negative, no 0
// before a leading decimal point, at most 7 significant digits, exponent
// form where the value is >= 1E+07 or < 1E-04 in magnitude:
//   0.5 -> " .5", -0.25 -> "-.25", 12345678 -> " 1.234568E+07", 0 -> " 0".
std::string SingleText(float v);
// The same text written at `out`, which needs room for kSingleChars
// characters (the text is at most 13; the rest is room for fixed-size
// copies); its length. For texts made by the thousand.
constexpr size_t kSingleChars = 64;
size_t SingleChars(float v, char* out);
// The same for a double, with at most 15 significant digits (exponent form
// from 1E+15 on).
std::string DoubleText(double v);
// General number text of an integer (" 5", "-3").
std::string IntText(long long v);
// The text without its leading blank (the "bare digits" form).
std::string Bare(std::string_view text);

// A value formatted with a pattern of the form  0[0...][.[0...]][e+00]:
// the zeros before the point give the least number of integer digits, the
// zeros after it the decimals, "e+00"/"e-00" an exponent with its least
// number of digits ("+" shows the sign of positive exponents too).
// Halves of the last digit round away from zero.
//   FormatNumber(1500, "0.0e+00") -> "1.5e+03", FormatNumber(0.5, "0.00") -> "0.50",
//   FormatNumber(42, "00000") -> "00042", FormatNumber(1500, "0.e+00") -> "2.e+03".
// An empty pattern gives the general number text without its leading blank.
std::string FormatNumber(double v, std::string_view pattern);

// The leading decimal number of a text: blanks and tabs anywhere are
// skipped, then an optional sign, digits, one decimal point, and an
// exponent (E or D, optional sign, digits). 0 when the text starts with no
// number. Blanks are skipped inside the number too: " 1 2.5e1x" reads as
// 12.5e1 = 125. A value beyond the double range raises the Overflow fault.
double LeadingNumber(std::string_view text);

// Upper and lower case of ASCII text (the header and settings languages are
// ASCII; other bytes pass unchanged).
std::string ToUpper(std::string_view s);
std::string ToLower(std::string_view s);
// The text without leading and trailing blanks (space and tab).
std::string Trim(std::string_view s);
