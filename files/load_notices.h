// What a load did without asking: cells that held no number and were read
// as 0, rows that went on into further windows, decimal commas read as
// points, vectors spread over several windows. The readers note them while
// they read; at the end of a load the status line gives a short summary and
// Data, Load Report shows the list of the last load. Nothing here asks the
// user anything: files that loaded quietly still load quietly.
#pragma once
#include <string>
#include <string_view>
#include <vector>

struct LoadNotice {
  long line = 0;    // line of the file, from 1 (0: not tied to a line)
  int column = 0;   // field of the row, from 1 (0: the whole line)
  std::string text;
};

struct LoadNoticeLog {
  std::string path;                  // the file of the last load
  std::vector<LoadNotice> kept;      // the first kMaxKeptNotices notices
  long total = 0;                    // all notices, kept or not
  long numberless = 0;               // cells read as 0 without a number
  long numberlessLine = 0, numberlessColumn = 0;  // the first of them
  long decimalCommaRows = 0;         // rows read with a decimal comma
  long decimalCommaLine = 0;         // the first of them
  std::vector<std::string> summaries;  // one short text per other notice kind
  // Where the read ended, for windows that follow their file.
  size_t fileLength = 0;             // bytes of the file as it was read
  int lastSetSlot = 0;               // first slot of the file's last data set
  int lastSetColumns = 0;            // Y columns of its rows in the file
};

constexpr size_t kMaxKeptNotices = 300;

extern LoadNoticeLog LoadNotices;

// A new load of `path` begins: the notices of the previous one are gone.
void BeginLoadNotices(const std::string& path);

// A cell that holds no digit reads as 0 (text, an empty cell, nan, inf).
// Cheap enough to ask for every cell whose value came out as 0.
bool HoldsNoNumber(std::string_view cell);
void NoteNumberlessCell(long line, int column, std::string_view cell);
void NoteDecimalCommaRow(long line);
// Any other notice; `summary`, when given, goes into the status line too.
void NoteLoad(long line, int column, const std::string& text, const std::string& summary = "");

// The status line's summary of the last load; empty when it did all
// quietly and as asked.
std::string LoadNoticeSummary();
// The summary once more a moment after the load ended: the focus and paint
// events of the new windows (an active-mode readout among them) may have
// written over it. The pipeline notes it; a timer of the platform side
// calls ShowPendingLoadSummary, which shows it once when its time came.
void NotePendingLoadSummary(const std::string& summary, long long now);
void ShowPendingLoadSummary(long long now);
constexpr long long kLoadSummaryDelayMs = 300;

// The full report of the last load, one notice a line, for Data, Load Report.
std::string LoadReportText();
