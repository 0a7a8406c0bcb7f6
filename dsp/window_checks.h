// The checks that a whole-window operation makes before it changes anything:
// enough samples, and an X signal whose first and last values differ (the
// step and the sampling rate come from them).
#pragma once
#include <string>

// Message box "Cannot <action> window # n: <reason>. The window is left
// unchanged." for the current window.
void ReportWindowUnchanged(const std::string& action, const std::string& reason);

// True when the current window has at least minSamples samples and
// X[N] differs from X[1]; otherwise reports why (ReportWindowUnchanged) and
// returns false.
bool WindowHasXSpan(const std::string& action, int minSamples);
