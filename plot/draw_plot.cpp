#include "plot/draw_plot.h"

// Filled in by the drawing work.
void DrawPlot() {}
void BuildLegendLabels() {}
void DrawMarker() {}
void DeleteWindowMetafile(int) {}
void ReleaseDrawingPens() {}
