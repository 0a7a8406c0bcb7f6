#include "dsp/spectrum.h"

// Filled in by the signal processing work.
void WindowSpectrum() {}
