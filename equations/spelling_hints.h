// Hints for function names that other languages spell differently (SQRT,
// LN, LOG10, ATAN, ...). The translator stops inside or just after such a
// name with a message about a character; the hint tells the user what this
// language writes instead. The language itself does not change.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// The hint for the word (letters and digits) that contains byte `index` of
// the equation, or ends just before it; empty when the word is not one of
// the known misspellings.
std::string SpellingHint(std::string_view equation, size_t index);
