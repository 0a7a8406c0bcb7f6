// Scaling of the current window: the mapping of its ranges onto the 2000 x
// 2000 logical space, the view areas, rescaling from the data and the
// mapping of samples, mouse positions and axis values. Errors raised here
// (Fault) go to the caller's handler: the drawing's, or interaction's.
#pragma once
#include <array>
#include <cstdint>

#include "core/records.h"
#include "plot/range_boxes.h"
#include "plot/ticks.h"

constexpr int kLogicalSize = 2000;       // logical space is 0..2000 both ways
constexpr float kLogFloor = 3.402823E-38f;  // smallest value a log axis takes

// A device's mapping of the 2000 x 2000 window (origin 0, 0): viewport
// origin and extent in device pixels.
struct DeviceViewport {
  int originX = 0;
  int originY = 0;
  int extentX = 0;
  int extentY = 0;
};
// The picture box viewport of each slot (what SetViewport last set there).
extern std::array<DeviceViewport, kMaxSlots + 1> PictureViewports;
// The picture box size (pixels) each slot's viewport was set for.
struct BoxSize {
  int width = 0, height = 0;
};
extern std::array<BoxSize, kMaxSlots + 1> PictureViewportSizes;

// Mapping factors and the data area from xMin..yMax (axis units).
void ComputeScale();
// zoomSpan, xScale, yScale, viewOriginX, viewOriginY for the window's view
// area, then the picture box viewport.
void ApplyViewArea();
// A device's viewport from the window's magnification and origin; scaleWidth
// and scaleHeight are the device's inner size in pixels.
void SetViewport(DeviceViewport& device, int scaleWidth, int scaleHeight);
// SetViewport on the current window's picture box.
void SetPictureViewport();
// 0 fills unset ranges from the data, 1 sets all four, 2 X from signal 0 and
// Y from the marker's signal; a polar window gets a square around the pole.
void Rescale(int mode);

struct AxisPoint {
  double x = 0;
  double y = 0;
};
struct LogicalPoint {
  int16_t x = 0;
  int16_t y = 0;
};
// A sample of a signal of the WorkArray in axis units, and in logical units.
AxisPoint PointToAxis(int sample, int signal);
LogicalPoint PointToLogical(int sample, int signal);
// The axis unit of a value: log10 (with the floor 3.402823E-38) on a log axis.
double AxisValue(double v, bool logAxis);
// A picture box pixel to logical units under the current viewport.
LogicalPoint MouseToLogical(double px, double py);
// log10 of a positive value; Invalid procedure call for any other.
double CheckedLog10(double v);
