#include "plot/interaction.h"

// Filled in by the plot interaction work.
void ZoomAtMarker(bool /*zoomIn*/) {}
void ToggleReference() {}
