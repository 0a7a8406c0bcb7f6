#include "core/status.h"

#include <algorithm>

#include "core/commands.h"
#include "core/globals.h"
#include "platform/platform.h"

bool LoadAbortRequested = false;
int PaintingSlot = 0;

void SetStatusText(const std::string& text) { PUi().SetStatusCaption(" " + text); }

int ProgressPercent(long current, long total) {
  if (total == 0 || current > total) return 100;
  // Widened before multiplying, since current * 100 can overflow where a long has 32 bits.
  long long p = static_cast<long long>(current) * 100 / total;
  if (p < 0) p = 0;
  return static_cast<int>(p);
}

void ShowProgress(long current, long total) {
  if (AppState.busyCode == kBusyAbort) {
    PUi().SetProgress(0, false);
    SetStatusText("User abort during load");
    LoadRequest.numSamples = static_cast<int16_t>(current < 0 ? 0 : (current > 32767 ? 32767 : current));
    LoadAbortRequested = true;
    PUi().SetProgress(ProgressPercent(current, total), false);
    return;
  }
  PUi().SetProgress(ProgressPercent(current, total), true);
}

ProgressThrottle::ProgressThrottle() : last_(PClock().TickCount()), reading_(last_) {}

bool ProgressThrottle::ReadClock() {
  long long now = PClock().TickCount();
  long long gap = now - reading_;
  reading_ = now;
  // A stride of 4096 with readings 40 ms apart becomes 4096 * 10 / 40 = 1024; gaps of 1 to 20 ms
  // leave it alone.
  if (gap < 1 && stride_ < kMaxStride)
    stride_ *= 2;
  else if (gap > 20)
    stride_ = static_cast<int>(std::max<long long>(1, stride_ * 10LL / gap));  // back to about 10 ms a reading
  countdown_ = stride_;
  if (now - last_ < 300) return false;
  // Moves only when an update is granted, so the 300 ms add up over several readings.
  last_ = now;
  return true;
}

void EnableWindowCommands(bool enable) {
  Commands.windowCommands = enable;
  PMdi().CommandsChanged();
}

void LetEventsRun() {
  uint8_t own = CurrentWindow;
  PUi().DoEvents();
  CurrentWindow = own;
}
