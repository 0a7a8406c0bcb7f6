/*
 * Tests the current window's sample count, then its end X values, stopping at the first failure,
 * which is shown in a message box.
 */
#include "dsp/window_checks.h"

#include "core/globals.h"
#include "core/numbers.h"
#include "platform/platform.h"

void ReportWindowUnchanged(const std::string& action, const std::string& reason) {
  PUi().MessageBox("Cannot " + action + " window #" + IntText(CurrentWindow) + ": " + reason +
                       ". The window is left unchanged.",
                   MsgIcon::Exclamation, MsgButtons::Ok, "");
}

bool WindowHasXSpan(const std::string& action, int minSamples) {
  const int n = WindowTable[CurrentWindow].numSamples;
  if (n < minSamples) {
    ReportWindowUnchanged(action, "it needs at least " + Bare(IntText(minSamples)) + " samples");
    return false;
  }
  // With minSamples of 1 or more, the count test above keeps n from being 0 here.
  if (WorkArray.at(n, 0) == WorkArray.at(1, 0)) {
    ReportWindowUnchanged(action, "its first and last X values are equal");
    return false;
  }
  return true;
}
