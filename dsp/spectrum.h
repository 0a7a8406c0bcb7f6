// The spectrum of the current window.
#pragma once

void WindowSpectrum();
