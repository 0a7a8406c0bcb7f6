// The legend's labels: the name (and unit) of X and of every signal of the
// current window, as the legend, the X label and the readouts show them.
#pragma once

void BuildLegendLabels();
