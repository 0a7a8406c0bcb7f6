// Simulator raw files (ngspice -r, or "write" in a control block): one or
// more plots, each a header of "Key: value" lines, the list of variables
// and then the values, as text after "Values:" or as little-endian doubles
// after "Binary:". Real and complex plots; the first variable is the X.
#pragma once
#include <string_view>
#include <vector>

#include "files/spice_tables.h"

// Every plot of the file as a table, at most `maxPoints` points kept of
// each (the rest are counted in `points` and skipped). A plot cut short
// (a file still being written) keeps its complete points. Throws
// SpiceFormatError for a file that is no raw file.
std::vector<SpiceTable> ParseSpiceRaw(std::string_view bytes, long maxPoints = 32767);
