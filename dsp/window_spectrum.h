// The spectrum of the current window.
#pragma once

// Replaces every Y signal of the current window by the magnitude of its
// transform (zero padded to NextPowerOfTwo of the sample count), makes X
// the frequency axis, prefixes the names with "S." and the X unit with
// "Cycles/", keeps the first half of the points and clears loadOperation.
// A window of fewer than 2 samples, or whose first and last X are equal, is
// reported and left unchanged.
void WindowSpectrum();
