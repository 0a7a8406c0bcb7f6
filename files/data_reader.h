// The data file reader: every data set of LoadRequest.path into window slots
// from AppState.firstLoadWindow on. A data set is a header in the keyword
// language (files/header_language.h), its end (a "Data" marker line, a line
// of quoted names or the first numeric line) and its data: ASCII rows or a
// block of little-endian singles.
#pragma once
#include <string>

// Reads the file LoadRequest.path. On return AppState.firstLoadWindow is
// unchanged and AppState.loadWindowCount is the number of windows committed
// over all data sets. Failures are reported here (the load error report);
// the windows of data sets read completely before a failure are kept.
void ReadDataFile();

// The steps of one data set, on the file that ReadDataFile holds open.
void ScanHeader();     // reads lines until the header ends
void CountSignals();   // signal count and row layout from the first row (ASCII)
void ReadDataRows();   // fills WorkArray from the rows or the binary block

// Reads another file from inside a header (its "open_file" entry). The read
// that met the entry goes on with its next line afterwards, and the windows
// of the other file come before the windows of the data set being read.
// Files that open each other stop at a small nesting depth.
void ReadNestedDataFile(const std::string& path);
constexpr int kMaxNestedFiles = 4;     // files open at once
constexpr int kMaxOpenedFiles = 16;    // files opened by "open_file" in one load

// Link data (LinkState -1) fill the link's own window with their first data
// set; the rows that follow it (beyond the samples a window holds, or of
// further data sets) are dropped, and their count is left here.
extern int LinkRowsDropped;

// The first generic part of the load error report for the reader's own
// checks: "Error: [Load stopped] " followed by the reason.
extern const char* const kLoadStoppedText;
