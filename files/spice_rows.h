// The rows and values of simulator listings read fast: the split of a
// classic listing's data rows, which are values separated by runs of
// blanks (" 1.000E-04    9.000E-01      2   ."), and the short decimals
// that listings and raw files print.
#pragma once
#include <cstddef>
#include <string_view>
#include <vector>

// Splits a row of blank-separated values as SplitFields splits it: the
// fields are the runs of characters other than blanks. The first `keep`
// fields go to first[0..keep-1]; the count of all is returned. A row that
// holds a separator taking priority over blanks ("=", ";", ",", tab) is
// not split here: -1, and it takes SplitFields. Reads the row 16 bytes at a
// time, without a branch per character, which is what keeps a listing of
// many rows fast.
int SplitBlankRow(std::string_view row, std::string_view* first, size_t keep);

// The words of a line between blanks (space, tab, CR, form feed, LF) into
// words, 16 bytes at a time.
void SplitAtSpiceBlanks(std::string_view line, std::vector<std::string_view>& words);

// The value of a field in the short decimal form that listings print
// ([-]digits[.digits][E[sign]digits]: at most 19 significant digits, a
// whole of at most 2^53 and a power of ten within 1E+-22), which is the
// value FieldNumber gives it: the whole and the power of ten are exact
// doubles, so one multiplication or division rounds the decimal value
// correctly, as std::from_chars does. False, and value untouched, for any
// other field; FieldNumber then reads it.
bool ReadShortDecimal(std::string_view field, double& value);
