#include "dsp/calculus.h"

// Filled in by the signal processing work.
void WindowCalculus(bool) {}
void WindowConvertUnits(int) {}
