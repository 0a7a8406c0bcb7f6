// The Spice listing reader: one window per analysis section (AC, transient,
// DC transfer) of the simulator's text listing, into slots from
// AppState.firstLoadWindow on.
#pragma once
#include <string_view>

// Reads LoadRequest.path. On return AppState.loadWindowCount is the number
// of windows committed. Failures are reported here (the Spice error report,
// busyCode 2); the windows of sections read completely before stay, the
// section that failed leaves its slot free.
void ReadSpiceListing();
// The same read of a file opened already (as the reader of all Spice files
// opens it to tell its layout), which is taken over and not read again.
class DataFile;
void ReadSpiceListing(DataFile&& opened);

// A section's columns: X and at most this many Y columns fit the matrix
// that is sized once for the whole listing.
constexpr int kSpiceColumns = 7;

// A section title of the listing (the line that starts a window).
bool IsSpiceSectionTitle(std::string_view line);
