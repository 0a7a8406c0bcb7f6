// Interaction with a drawn plot: the marker and its reference, zooming at
// the marker (DrawMarker itself is in plot/draw_plot.h).
#pragma once

// Action menu Zoom In (zoomIn true) and Pan Out (false), keys Insert and
// Delete: zooms the current window around its marker.
void ZoomAtMarker(bool zoomIn);
// Action menu Set Marker and the marker key: toggles the reference marker.
void ToggleReference();
