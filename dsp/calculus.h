// Integration and differentiation of equally spaced samples, and their use
// on the current window, together with the unit conversions of a window.
#pragma once

// Running integral by Simpson's rules: out[k - 1] is the integral from
// sample 1 to sample k of y[0..n-1] (samples 1..n) with step h; out[0] is 0.
// Two to four samples use the trapezoidal rule; an odd number of intervals
// takes Simpson's 3/8 rule over the first three and the composite 1/3 rule
// from sample 4 on; an even number the composite 1/3 rule from sample 1.
// Linear in n. `y` and `out` must not overlap.
void IntegrateSamples(const float* y, float* out, int n, float h);

// Derivative at every sample of y[0..n-1] with step h (0 is taken as 1E-38):
// one-sided 4-point formulas at samples 1, 2, n-1 and n, the 5-point central
// formula at 3 and n-2, the 7-point central formula inside. Fewer than 5
// samples raise "Subscript out of range" and leave `out` alone; a step so
// small that 1 / (6 h) overflows a single raises "Overflow". `y` and `out`
// must not overlap.
void DifferentiateSamples(const float* y, float* out, int n, float h);

// Integrates (true) or differentiates (false) every Y signal of the current
// window, names them "i." / "d." + name and clears the window's
// loadOperation. A window that cannot be processed (too few samples, no X
// span) is reported and left unchanged.
void WindowCalculus(bool integrate);

// Converts every Y signal of the current window to decibels (4) or degrees
// (5) and stores the window; a signal that already carries the suffix is
// converted again only when the user confirms.
void WindowConvertUnits(int conversion);
