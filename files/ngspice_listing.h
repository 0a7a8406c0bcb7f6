// The tables that ngspice prints (.print lines, print commands of a
// .control block) in its batch listing: a heading "Index  time  v(out) ..."
// between lines of dashes, rows that begin with their index, page breaks
// (a form feed) with the heading repeated, and wide tables printed as
// several tables of the same rows, each with the X column again.
#pragma once
#include <string_view>
#include <vector>

#include "files/spice_tables.h"

// A heading line of such a table ("Index" then at least the X name).
bool IsPrintedTableHeading(std::string_view line);

// Every analysis printed in the listing as one table (the parts of a wide
// table joined), at most `maxPoints` rows kept of each. The Index column is
// no signal; the X column keeps its printed name.
std::vector<SpiceTable> ParsePrintedListing(std::string_view bytes, long maxPoints = 32767);
