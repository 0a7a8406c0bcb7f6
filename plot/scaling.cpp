#include "plot/scaling.h"

// Filled in by the scaling work.
void Rescale(int) {}
void ComputeScale() {}
void ApplyViewArea() {}
void WriteRangeBoxes() {}
