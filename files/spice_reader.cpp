#include "files/spice_reader.h"

// Filled in by the Spice reader work.
void ReadSpiceListing() {}
