// The data file writer: the windows chosen in the File Operations dialog
// into one data file, one data set per window, in the keyword-header format
// that the data file reader reads back. ASCII text throughout, or text
// headers with a block of little-endian singles per window.
#pragma once
#include <array>
#include <string>

#include "core/records.h"

// Slots to write: cell n (1..12) is true when slot n was chosen; cell 0 is
// not used.
using SlotSelection = std::array<bool, kMaxSlots + 1>;

// Writes the file at `path`. The data are binary unless `fileType` (the
// dialog's file type text) contains "ASCII". A slot that is not chosen, or
// holds no data set, adds one empty line. The file at the path is replaced
// only once the whole new file is on the disk; any failure raises a Fault
// and leaves the former file as it was. WorkArray holds the last written
// window's samples afterwards; CurrentWindow is not changed.
void WriteDataFile(const std::string& path, const std::string& fileType, const SlotSelection& chosen);

// The name written for Y signal j of a window: its own name, or its
// equation while the name is still a default one (see the definition).
std::string WrittenSignalName(const PlotWindow& w, int j);

