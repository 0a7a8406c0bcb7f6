// The one way the program splits a line of values. A separator ends each
// token, chosen by a fixed priority over the whole remaining text: "=" if
// the text holds one, else ";", else ",", else tab, else runs of blanks.
#pragma once
#include <string>
#include <string_view>
#include <vector>

// 1-based position of the separator that ends the first token of text; 0
// for an empty or blank-only text. A single word of length n gives n + 1.
int FindSeparator(std::string_view text);

// Splits text into tokens 0..count-1 (leading blanks of each token removed,
// trailing blanks kept) followed by one empty token; count is the number of
// real tokens. text is consumed (empty afterwards). Linear in the length of
// the text.
void SplitValues(std::string& text, std::vector<std::string>& tokens, int& count);

// Convenience form: the real tokens only.
std::vector<std::string> SplitValues(std::string_view text);

// The same split without copies, for data rows: the real tokens as views
// into text (which must outlive them). Returns their count; only the first
// `keep` are stored, so that a very long row costs what its used fields
// need, not a view per field.
int SplitFields(std::string_view text, std::vector<std::string_view>& fields,
                size_t keep = static_cast<size_t>(-1));

// Rows exported with a decimal comma: the values are separated by ";" and
// hold commas (0,5;21,3). Such a row reads with its commas as decimal
// points, which `buffer` then holds; any other row is given back as it is.
bool HasDecimalCommas(std::string_view row);
std::string_view WithDecimalPoints(std::string_view row, std::string& buffer);
