// Fuzzes the parser of the tables that ngspice prints in its listings, with
// the same checks as the raw-file target.
#include "files/ngspice_listing.h"
#define PARSE ParsePrintedListing
#include "fuzz_spice_raw.cpp"
