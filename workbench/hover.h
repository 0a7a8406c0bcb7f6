// The tool tip of a plot area: with the pointer resting on a curve of the
// current window, the nearest sample of that signal with its X and Y.
#pragma once
#include <string>

// How near (pixels) the pointer must be to a curve or a sample.
constexpr double kHoverReach = 6;

// The text for the pointer at pixel (px, py) of the picture box of `slot`:
// the signal's legend label, the sample number and its X and Y data values,
// e.g. "Signal_1   [00015]   x = 1.5 Time   y = .25". Empty when the pointer
// is on no curve, the window is not the current one (its mapping is not
// loaded) or has no picture yet.
std::string HoverText(int slot, double px, double py);
