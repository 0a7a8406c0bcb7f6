// The header keyword language: every line of a data file header (and every
// command another program sends) is one entry, such as "comment=Test run 4",
// "Signals=Volts, Amps" or "set_x=0, 10, log". ApplyHeaderLine matches the
// keyword and stores the values in the records of the windows being loaded,
// the pending load, the options and the global modes.
#pragma once
#include <array>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Names the load step in progress; the load error report shows it.
extern std::string LoadStepText;
// While true, the entries that act on the program at once (print, display,
// exit, active, redraw, rescale, save, restore, marker, zoom) are accepted
// quietly and do nothing: a file read again for a window that follows it
// must not move the main window, rewrite the settings or print.
extern bool HeaderCommandsHeld;

// What the entries that act on the program (active, redraw, rescale,
// marker, zoom) ask of it; unset hooks do nothing.
struct HeaderHooks {
  std::function<void()> drawPlot;         // the current window drawn anew
  std::function<void()> drawMarker;       // its marker and readout shown
  std::function<void()> toggleReference;  // the reference set at the marker, or removed
  std::function<void(bool in)> zoomAtMarker;
};
HeaderHooks& HeaderHook();

// Thrown by a check of the reader or of the header language that stops the
// load; LoadStepText then holds the reason ("User abort", "Need at least 2
// samples to construct plot.", ...). Faults (core/fault.h) stop it too.
class LoadStopped : public std::runtime_error {
 public:
  LoadStopped() : std::runtime_error("Load stopped") {}
};

// Stops the running load with `reason` as its step text.
[[noreturn]] void StopLoad(const std::string& reason);

// The entry table of a multi-window line: value j (1..9) of entry k (1..12);
// entry k describes slot AppState.firstLoadWindow + k - 1. Cells that were
// not given are empty.
constexpr int kMaxEntryValues = 9;
struct EntryTable {
  std::array<std::array<std::string, 13>, kMaxEntryValues + 1> cells;
  std::string& at(int value, int entry) { return cells[value][entry]; }
  const std::string& at(int value, int entry) const { return cells[value][entry]; }
};

// The slots that entries addressed since the caller last cleared it (a
// command redraws them).
extern std::array<bool, 13> EntrySlotsUsed;

// Parses a multi-window line ("signal=V1, V2; A1": window 1 gets V1 and V2,
// window 2 gets A1) into the table and prepares every addressed slot from
// the template once per load. Bad lines are reported and give counts of 0;
// an entry of more than 9 values or a slot beyond 12 raises a Fault.
// In a command (LinkState 3) entries address open windows only and never
// prepare them; in link data (LinkState -1) only the first entry counts,
// as a hot link fills its own window and no other.
void SplitWindowEntries(std::string line, EntryTable& table, int& entryCount, int& valueCount);

// Prepares a slot for a window of the running load: the template's
// settings (InitWindowRecord from slot 0) and no units of the window that
// used the slot before. Marks the slot prepared.
void PrepareLoadWindow(int slot);

// The tokens of a header line: token 0 the keyword, then its values. The
// keyword ends at the first "=", or, in a line without "=", at the first
// blank when that comes before any ";", "," or tab ("CHAN_NAME a,b,c" has
// the values a, b and c); otherwise the line splits as SplitValues does.
std::vector<std::string> HeaderTokens(std::string_view line);
// 1-based position of the separator that ends the keyword, as HeaderTokens
// splits it; 0 for an empty or blank line.
int KeywordSeparator(std::string_view line);

// Interprets one header line. It may ask whether to go on with a line it
// does not recognise; stopping raises LoadStopped, and a value that cannot
// be stored raises a Fault, both for the reader's error handler.
void ApplyHeaderLine(const std::string& line);
