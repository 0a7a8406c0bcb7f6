// The number of a data field. Gives exactly what LeadingNumber gives (the
// program's one rule for the number of a text), but reads plain decimal
// fields such as "-1.234567E+03" or " .5" straight from the bytes, which is
// what keeps reading large files fast.
#pragma once
#include <string_view>

double FieldNumber(std::string_view field);
