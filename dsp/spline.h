// The cubic spline of the curve connection: second derivatives of a clamped
// spline (slope 0 at both ends) through the samples of a signal, and the
// interpolant evaluated between two samples.
#pragma once
#include <vector>

#include "core/records.h"

extern const char* const kSplinePointsText;  // " Spline Matrix Error: # OF POINTS MUST BE > 3 "

// Second derivatives of the spline through samples 1..n of signal s of m
// (X values from signal 0) into y2[1..n]; y2 grows to n + 1 entries when it
// is shorter. With n <= 3 the user is told and y2 is left as it was. Equal
// neighbouring X values raise the Division by zero fault.
void SplineSecondDerivatives(const SampleMatrix& m, int s, int n, std::vector<float>& y2);

// Re-dimensions `spline` to the WorkArray's shape of the current window and
// fills signal s = 1..numSignals with the second derivatives of that signal
// (spline.at(k, s) belongs to sample k).
void WindowSplineMatrix(SampleMatrix& spline);

// The spline between samples (x0, y0) and (x1, y1) whose second derivatives
// are d0 and d1, at x. Gives y0 at x0 and y1 at x1; x0 = x1 raises the
// Division by zero fault.
double SplineValue(double x, double x0, double x1, double y0, double y1, double d0, double d1);
