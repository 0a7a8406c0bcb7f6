// The range boxes txtX1, txtX2, txtY1, txtY2 of a plot window: reading and
// checking a typed range, writing the range, where the boxes stand over the
// plot (workbench/range_edit.h shows them), and the number format of axis
// labels, boxes and readouts.
#pragma once
#include <array>
#include <string>

#include "core/records.h"

// Range boxes to xMin..yMax of the current window. Each bad value is told
// (exclamation box) and replaced; the drawing goes on.
void ReadRangeBoxes();
// yMin, yMax, xMin, xMax into txtY1, txtY2, txtX1, txtX2 with numDigits.
void WriteRangeBoxes();
// The value's general number text when it fits `width` characters, else the
// value in exponent form of that width (0e+00, 0.e+00, 0.0e+00, ...); below
// width 5 the general text without its leading blank.
std::string FormatAxisNumber(float value, int width);

// Where the boxes stand over the plot area when shown, in twips of the plot
// window, in the order txtX1, txtX2, txtY1, txtY2.
struct RangeBoxPlaces {
  std::array<int, 4> left{};
  std::array<int, 4> top{};
};
extern std::array<RangeBoxPlaces, kMaxSlots + 1> RangeBoxLayout;

extern const char* const kUpperXText;
extern const char* const kUpperYText;
extern const char* const kUpperXLogText;
extern const char* const kLowerXLogText;
extern const char* const kXDecadeLimitText;
extern const char* const kUpperYLogText;
extern const char* const kLowerYLogText;
extern const char* const kYDecadeLimitText;
