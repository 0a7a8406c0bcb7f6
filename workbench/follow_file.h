// Windows that follow their file (Display, Follow File): a window whose data
// set came from a file watches it; when the file changes and has been quiet
// for a moment, the data set is read again into the same window, keeping
// its zoom, view area, typed ranges, marker and reference. A file that only
// grew by whole rows gets them appended instead (up to the sample limit;
// past it the window keeps the last samples). A read that fails keeps the
// window as it was and says why in the status line; the next change tries
// again. The platform layer calls FollowTick from a timer and whenever a
// file watcher reports a change; nothing here needs a window system.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/records.h"

struct FollowState {
  bool on = false;              // the window follows its file
  std::string path;             // the file the window's data set came from
  std::string fileType;         // its load type
  int ordinal = 0;              // the window's place among the windows of its file
  bool appendable = false;      // rows may be appended (last data set, ASCII, no operation)
  bool earlierSet = false;      // its data set is not the file's last (a text file)
  // The file as last read.
  uintmax_t length = 0;
  long long stamp = 0;          // modification time
  std::string tail;             // its last bytes, to tell growth from a rewrite
  bool endsWithLineEnd = false;
  // Changes seen and not yet read (quiet-period wait).
  uintmax_t seenLength = 0;
  long long seenStamp = 0;
  long long changedAt = -1;     // tick of the last change seen, -1 none
  long long firstChangeAt = -1; // tick of the first change of this wait
  // The row layout, for appended rows.
  bool generatedX = false;
  float interval = 1, xStart = 0;
  int skip = 0;                 // label fields before the values
  int fileColumns = 0;          // Y columns of a row in the file
  long rowsRead = 0;            // rows of the data set read so far (for a generated X)
  // Ranges that came from the data (not typed, not from the header): their
  // range box texts after the last drawing; a box that still shows it
  // follows the data.
  std::array<bool, 4> autoRange{};
  std::array<std::string, 4> autoText;
  std::string lastStatus;       // what the last update said
  long updates = 0;             // times the window's data changed
};

extern std::array<FollowState, kMaxSlots + 1> FollowTable;
// Display, Follow Files of New Windows: the setting, kept in the settings
// file at once (its FOLLOW_NEW line, added to a section that lacks it).
void SetFollowNewWindows(bool on);

// Quiet period and the longest wait of a file that keeps changing, in ms.
constexpr long long kFollowQuietMs = 40;
constexpr long long kFollowMaxWaitMs = 500;

// The load pipeline: a new window from a file (`ordinal` its place among
// the windows of that load), before its first scaling ...
void FollowNewWindow(int slot, int ordinal);
// ... and after its first drawing.
void FollowWindowDrawn(int slot);

// Display, Follow File on the current window; false (with the reason in
// the status line) when the window has no file to follow.
bool SetFollowFile(int slot, bool on);
bool FollowsFile(int slot);

// Looks at every followed file; reads those whose change has settled.
// Returns true while any window follows a file.
bool FollowTick();
// The files being followed, for a file system watcher.
std::vector<std::string> FollowedPaths();

// Parts of an update, for tests and benchmarks: appends whole rows that
// the file grew by; false when the growth is no plain append.
bool AppendFollowedRows(int slot);
// Reads the file again into the window; false (and the reason in the
// status line) when the read failed.
bool RereadFollowedFile(int slot);
