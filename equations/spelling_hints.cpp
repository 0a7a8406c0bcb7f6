/*
 * Looks up the word around a byte of the equation in a fixed table of names used by other
 * languages. SpellingHint finds the word's two ends, upper-cases it and returns the text of the
 * row that matches it exactly, or an empty string.
 */
#include "equations/spelling_hints.h"

#include "core/numbers.h"

namespace {

struct Hint {
  const char* word;
  const char* text;
};

// Names an engineer is likely to try, with what this language writes.
constexpr Hint kHints[] = {
    {"SQRT", "SQRT is not a function; the square root is SQR"},
    {"LN", "LN: the natural logarithm is LOG"},
    {"LOG10", "LOG10: use LOG(x)/LOG(10)"},
    {"LOG2", "LOG2: use LOG(x)/LOG(2)"},
    {"ATAN", "ATAN: the arc tangent is ATN"},
    {"ARCTAN", "ARCTAN: the arc tangent is ATN"},
    {"ASIN", "ASIN is not a function; use ATN(x/SQR(1-x^2))"},
    {"ACOS", "ACOS is not a function; for x > 0 use ATN(SQR(1-x^2)/x)"},
    {"POW", "POW is not a function; write x^y"},
    {"FLOOR", "FLOOR: the largest integer not above x is INT"},
    {"CEIL", "CEIL is not a function; use -INT(-x)"},
    {"ROUND", "ROUND is not a function; use INT(x+0.5)"},
    {"TRUNC", "TRUNC: the truncation toward zero is FIX"},
    {"SIGN", "SIGN: the sign function is SGN"},
    {"SINH", "SINH is not a function; use (EXP(x)-EXP(-x))/2"},
    {"COSH", "COSH is not a function; use (EXP(x)+EXP(-x))/2"},
    {"TANH", "TANH is not a function; use (EXP(2*x)-1)/(EXP(2*x)+1)"},
    {"MOD", "MOD is not an operator; use x-y*INT(x/y)"},
};

// Digits count, so that LOG10 and LOG2 stay whole; an underscore or a byte of a UTF-8 sequence
// ends the word.
bool IsWordChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

std::string SpellingHint(std::string_view eq, size_t index) {
  size_t at = index;
  if (at >= eq.size() || !IsWordChar(eq[at])) {
    // An error found at the end arrives with index equal to eq.size(), so the byte before it is
    // tried.
    if (at == 0 || at - 1 >= eq.size() || !IsWordChar(eq[at - 1])) return {};
    at = at - 1;
  }
  // In SQRT(4), index 3 is the T, and the word grows to begin 0 and end 4.
  size_t begin = at, end = at + 1;
  while (begin > 0 && IsWordChar(eq[begin - 1])) --begin;
  while (end < eq.size() && IsWordChar(eq[end])) ++end;
  const std::string word = ToUpper(eq.substr(begin, end - begin));
  for (const Hint& h : kHints)
    if (word == h.word) return h.text;
  return {};
}
