// Point symbols of the signals.
#pragma once

// One point symbol of signal i at (x, y) with half width r and half height
// s (s is negative in all uses: y - s is the lower edge), in the pen
// selected at the time.
void DrawSymbol(int signal, int x, int y, int r, int s);
