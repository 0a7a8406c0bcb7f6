// Interaction with a drawn plot in active mode: the marker keys, the mouse
// on the picture box (marker, zoom box), zooming and panning in redraw mode
// (new data ranges) or view mode (a new viewport onto the recorded
// picture), the reference marker and the Active switch. DrawMarker itself
// is in workbench/draw_plot.h; its figures are in workbench/overlay.h.
#pragma once
#include <string>

// Key codes of the plot area.
constexpr int kKeyPageUp = 33, kKeyPageDown = 34, kKeyEnd = 35, kKeyHome = 36;
constexpr int kKeyLeft = 37, kKeyUp = 38, kKeyRight = 39, kKeyDown = 40;
constexpr int kKeyInsert = 45, kKeyDelete = 46, kKeyRangeBoxes = 187;
// Shift state bits of a key.
constexpr int kShiftMask = 1, kCtrlMask = 2, kAltMask = 4;
// Mouse buttons (a move carries the buttons held).
constexpr int kLeftButton = 1, kRightButton = 2;

// Moves with the left button down before the mouse counts as dragging a
// zoom box; the drag counter stops one above (it shares AppState.busyCode
// with the interlocks of long operations and must never reach their codes).
constexpr int16_t kDragMoves = 5;

extern const char* const kMouseMoveErrorText;  // "Error During MouseMove: Please rescale"
extern const char* const kMouseUpErrorText;    // "Error during MouseUp: Please rescale"
extern const char* const kZoomLimitText;       // "Error: Zoom at Limit. Please rescale"

// Action menu Zoom In (zoomIn true) and Pan Out (false), keys Insert and
// Delete: zooms the current window around its marker.
// A header's zoom entry uses it on the window being loaded.
void ZoomAtMarker(bool zoomIn);
// The Action menu's Zoom In and Pan Out: on the focused window, not while
// other work runs.
void ActionZoom(bool zoomIn);
// Action menu Set Marker and the marker key: toggles the reference marker.
void ToggleReference();
// Display menu Active: toggles active mode.
void ToggleActive();
// Action menu Rescale: Y from the marker's signal only, drawn again.
void ActionRescale();

// What a mouse down asks of the plot window.
enum class PlotMouseAction { None, ShowActionMenu };
// The mouse on the picture box of `slot`, at pixel (px, py). Nothing
// happens while the box is disabled (outside active mode).
PlotMouseAction PlotMouseDown(int slot, int button, double px, double py);
void PlotMouseMove(int slot, int buttons, double px, double py);
void PlotMouseUp(int slot, int button, double px, double py);
// A key down in the picture box of `slot` (shift: kShiftMask | kCtrlMask | kAltMask).
void PlotKeyDown(int slot, int keyCode, int shift);

// Forgets a drag in progress (fresh start).
void ResetInteraction();

// The readout of the marker of `slot` at axis position (x, y).
std::string MarkerReadout(int slot, double x, double y);
