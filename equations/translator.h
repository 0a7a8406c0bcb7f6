// The equation translator: infix equations into RPN text.
//
// The RPN text is a list of tokens, each followed by exactly one blank
// ("I 40 / "); it is empty for an empty equation. Tokens: numbers exactly as
// typed ("3.", ".5", "007"), PI, X, I, references upper-cased (W1.2, W12.0),
// quoted parameters of Set functions as typed, the operators + - * / ^ E ,
// the prefix minus "(-)", and function names from FunctionTable.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// Message of the last error found by TranslateEquation (and by the axis
// checks of the evaluation driver). Written only when an error is found.
extern std::string EquationErrorText;

// Longest equation the translator takes, in characters: error positions
// (up to the length plus 1) must fit the 16-bit result.
constexpr int kMaxEquationLength = 32766;

// Translates `equation`, appending tokens to `rpn` (pass it empty). Returns
// 0 on success, otherwise the 1-based character position at which the error
// was found (the length plus 1 for errors found at the end), with the
// message in EquationErrorText and the tokens produced so far in `rpn`.
int16_t TranslateEquation(std::string_view equation, std::string& rpn);

// Precedence of a token: function names 44, "," 1, "+" "-" 2, "*" "/" 3,
// "^" 4, "(-)" 10, "E" or "e" 99, anything else (the openers) 0.
int16_t OperatorPrecedence(std::string_view token);

// Checks the five characters of an equation that start at its "W" (fewer at
// the end): a point at offset 2..4, a window number 1..12 before it and a
// signal character 0..6 (a non-digit reads 0) after it. On failure the
// message is in EquationErrorText.
bool CheckReferenceFormat(std::string_view five);
