// The interlock of long work. A load, a drawing, an evaluation, a printout
// or a save runs to its end inside the handler that started it and lets
// pending events run on the way (progress, the Esc key). Those events must
// not start other such work: a second load inside a load would read into
// the WorkArray the first one is filling. While work runs the commands that
// start work are disabled (CommandState.workRunning) and, where one is
// reached all the same, refused with a status text.
#pragma once
#include <cstdint>
#include <string>

enum class WorkKind : uint8_t { Load, Drawing, Evaluation, Printing, Saving };

// Marks work as running for its lifetime. Scopes nest (the drawings of a
// load are part of the load); the outermost one names the work. When it
// ends, the windows whose pictures went stale meanwhile are repainted.
class WorkScope {
 public:
  explicit WorkScope(WorkKind kind);
  ~WorkScope();
  WorkScope(const WorkScope&) = delete;
  WorkScope& operator=(const WorkScope&) = delete;
};

bool WorkRunning();
// The status text that refuses a command while work runs, e.g. "Please
// wait: a file is being loaded (Esc stops it)".
std::string WorkRefusalText();
// True when no work runs. Otherwise the status line says why the command
// does not start, and the answer is false.
bool WorkMayStart();

// What a dialog's set-up or a panel's close may do with busyCode: a code
// left over from work that has ended (an abort request, a failed load, a
// sizing) goes back to 0; the code of work in progress stays.
void ClearStaleBusyCode();
// True while busyCode holds the code of work in progress (a load, the
// first drawings of a load, a sizing) or a WorkScope is open: focus
// changes then update CurrentWindow only.
bool BusyWithWork();

// A plot window gained the focus while work ran and did not switch
// context: when the work ends, the active window becomes the working context.
void NoteDeferredFocus();

void ResetWorkGuard();
