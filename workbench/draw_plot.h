// The full drawing of the current window into its recording.
#pragma once
#include <string>

#include "plot/recording.h"

// Records the current window (frame, grid, legend, axes, signals) into a
// new recording, stores it as the window's picture and replays it. Every
// failure is reported here; the part drawn so far is kept.
void DrawPlot();
// True while a full drawing runs (a paint then shows the picture as it was).
bool DrawingInProgress();
// Main window and plot window captions.
void UpdateCaptions();
// Draws the marker cross-hair and readout of active mode on the current window.
void DrawMarker();
// Releases the pens that drawing keeps between redraws.
void ReleaseDrawingPens();

extern const char* const kLogValuesText;    // "Error - negative values for LOG funtion. ..."
extern const char* const kTooSmallViewText;  // "Error - too small view for data. Rescale the display please"
