// Small numeric routines shared by scaling, the Set functions and the
// marker readout: the extremes of a signal and the angle of a point.
#pragma once
#include "core/records.h"

// Largest / smallest value of `signal` over samples 1..numSamples of the
// current window. The search starts from -/+3.402823E+38 and only a strictly
// greater / smaller sample replaces it, so an empty range (or a signal that
// the matrix does not hold) returns the start value.
float SignalMaximum(const SampleMatrix& m, int signal);
float SignalMinimum(const SampleMatrix& m, int signal);

// Angle of the point (x, y) in radians, in [0, 2 pi). The origin gives 0; a
// point on the Y axis gives pi/2 above and 3 pi/2 below the origin.
double PolarAngle(float x, float y);

constexpr double kPi = 3.14159265358979;
constexpr double kTwoPi = 6.28318530717958;
constexpr double kDegreesPerRadian = 57.2957795130824;
