// Scaling and axis ranges of the current window.
#pragma once

void Rescale(int mode);   // 0 unset ranges from the data, 1 all four, 2 X and the marker's signal
void ComputeScale();
void ApplyViewArea();
void WriteRangeBoxes();
