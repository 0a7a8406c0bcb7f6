// The number of a data field. Gives exactly what LeadingNumber gives (the
// program's one rule for the number of a text), but reads plain decimal
// fields such as "-1.234567E+03" or " .5" straight from the bytes, which is
// what keeps reading large files fast.
#pragma once
#include <string_view>

double FieldNumber(std::string_view field);

// The numbers of a plain data row, read in one pass: every field a plain
// decimal number (as FieldNumber reads straight), the fields separated by
// "," or ";" or tab (the same one throughout) or by blanks alone, blanks
// around each field and one trailing separator allowed. Gives the count of
// fields and their first `keep` numbers, which are what SplitFields and
// FieldNumber give for the row; `holdsZero` says whether the row holds a "0".
// Gives -1 for any other row (nothing else, a "=", a "+", an empty field,
// a field beyond the fast form, a decimal comma ...): the general rules then
// read it.
int PlainRowNumbers(std::string_view row, double* numbers, int keep, bool& holdsZero);
