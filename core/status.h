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
class ProgressThrottle {
 public:
  ProgressThrottle();
  bool Due();
 private:
  long long last_;
};

void EnableWindowCommands(bool enable);

// Lets pending events run in the middle of a long operation (so that Esc
// gets through). A focus change among them may note another window as
// current; the running operation goes on with its own, so it is put back.
void LetEventsRun();
