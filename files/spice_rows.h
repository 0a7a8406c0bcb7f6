// The split of a classic listing's data rows, which are values separated
// by runs of blanks (" 1.000E-04    9.000E-01      2   .").
#pragma once
#include <cstddef>
#include <string_view>

// Splits a row of blank-separated values as SplitFields splits it: the
// fields are the runs of characters other than blanks. The first `keep`
// fields go to first[0..keep-1]; the count of all is returned. A row that
// holds a separator taking priority over blanks ("=", ";", ",", tab) is
// not split here: -1, and it takes SplitFields. Reads the row 16 bytes at a
// time, without a branch per character, which is what keeps a listing of
// many rows fast.
int SplitBlankRow(std::string_view row, std::string_view* first, size_t keep);
