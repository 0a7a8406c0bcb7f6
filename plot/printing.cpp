#include "plot/printing.h"

// Filled in by the printing work.
void PrintWindows() {}
