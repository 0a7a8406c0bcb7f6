// The status line, the progress fill with its abort check, and the enabling
// of the window-dependent commands.
#pragma once
#include <string>

// Status label = one blank + text, repainted at once.
void SetStatusText(const std::string& text);
// Progress fill; first honours an abort request (busyCode 9): the fill is
// hidden, the status reads "User abort during load", the load's sample count
// becomes `current` so the reading loop ends there, and the running reader is
// told to close its file.
void ShowProgress(long current, long total);
// Percentage shown for current of total: 100 when total is 0 or current
// exceeds it.
int ProgressPercent(long current, long total);
// True once ShowProgress honoured an abort, until the reader clears it.
extern bool LoadAbortRequested;
// The progress throttle used by long loops: true at most every 300 ms.
// Reading the clock costs more than a fast loop's step, so the throttle
// counts calls and reads the clock only every `stride` of them: the stride
// doubles (up to kMaxStride) while readings come less than a millisecond
// apart and shrinks at once when one comes late, so a loop of cheap steps reads the
// clock every few thousand steps and a slow one still at every step.
class ProgressThrottle {
 public:
  static constexpr int kMaxStride = 4096;
  ProgressThrottle();
  bool Due() {
    if (--countdown_ > 0) return false;
    return ReadClock();
  }
 private:
  bool ReadClock();
  long long last_;     // the last update, ms
  long long reading_;  // the last clock reading, ms
  int stride_ = 1;
  int countdown_ = 1;
};

void EnableWindowCommands(bool enable);

// Lets pending events run in the middle of a long operation (so that Esc
// gets through). A focus change among them may note another window as
// current; the running operation goes on with its own, so it is put back.
void LetEventsRun();

// The slot whose picture box paints now, 0 when none: a paint lets no
// events run (the window system forbids painting again from inside one).
extern int PaintingSlot;
inline bool PaintInProgress() { return PaintingSlot != 0; }
