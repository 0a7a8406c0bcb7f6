#include "files/data_reader.h"

// Filled in by the reader work.
void ReadDataFile() {}
