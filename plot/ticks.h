// Axis ticks of the current window: the decade unit, linear and
// logarithmic tick tables, and snapping the ranges to the outer ticks.
#pragma once

// The power of ten just below the order of magnitude of a value: 10^e / 10
// with e the exponent of the value written as 0.0e+00 (250 -> 10,
// 0.5 -> 0.01, 0 -> 0.1, 0.996 -> 0.1 because it writes as 1.0e+00).
double DecadeUnit(double value);
// The exponent e above.
int DecadeExponent(double value);

extern const char* const kXDecadesText;  // "Number of decades (10) for X LOG plot exceeded - Please rescale."
extern const char* const kYDecadesText;

// Fills the tick tables, snaps xMin..yMax to the outer ticks, writes the
// range boxes and turns the bounds of log axes into axis units (log10).
// Returns false after a log axis needed more than 100 ticks (its message has
// been shown; the ranges keep their data values). A linear table needing
// more than 100 ticks raises Subscript out of range.
bool ComputeTicks();
