// The mouse wheel over a plot: zoom about the point under the pointer (X
// only; with Shift Y only; with Ctrl both) and pan (horizontal wheel or
// Alt+wheel), in the present zoom mode: a new viewport onto the recorded
// picture in view mode, new ranges and a full drawing in redraw mode.
#pragma once

// Each wheel step magnifies (or, backwards, shrinks) by this factor.
constexpr double kWheelZoomFactor = 1.25;
// A pan step moves the view by this share of what is visible.
constexpr double kWheelPanShare = 0.1;
// The magnifications a view-mode wheel zoom stays within: Ctrl+Home's
// smallest view and the largest that the zoom keys reach.
constexpr double kWheelMinScale = 0.1;
constexpr double kWheelMaxScale = 1000;

// What the wheel does along each axis.
enum class WheelAxes { X, Y, Both };
// The axes of a wheel zoom from its shift state (kShiftMask, kCtrlMask of
// workbench/interaction.h): Ctrl both, Shift alone Y, otherwise X.
WheelAxes WheelAxesOf(int shift);

// `steps` wheel steps (positive: away from the user, zoom in) over the
// picture box of `slot` at pixel (px, py). Outside the zoom limits the
// message "Error: Zoom at Limit. Please rescale" shows and nothing changes.
// Works whether or not active mode is on; not while an operation runs or
// the range boxes are shown.
void PlotWheelZoom(int slot, int steps, int shift, double px, double py);
// `steps` pan steps along X (positive: towards smaller X values, as a wheel
// tilted left shows what lies left).
void PlotWheelPan(int slot, int steps);

// Forgets what earlier wheel steps aimed at (fresh start).
void ResetWheelZoom();
