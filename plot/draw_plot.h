// The full drawing of the current window into its recording.
#pragma once

void DrawPlot();
void BuildLegendLabels();
// Draws the marker cross-hair and readout of active mode on the current window.
void DrawMarker();
// Deletes the slot's recorded picture (WindowMetafiles cell), if any.
void DeleteWindowMetafile(int slot);
// Releases the pens that drawing keeps between redraws.
void ReleaseDrawingPens();
