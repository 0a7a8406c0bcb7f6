/*
 * Collects what one load did quietly and words it as a short summary or a full report.
 * BeginLoadNotices has to come first, as it empties the shared LoadNotices log; the Note functions
 * then count and list into it, and both text builders read it. The pending summary is kept apart
 * from the log, so a new load does not clear it.
 */
#include "files/load_notices.h"

#include <string>

#include "core/status.h"

LoadNoticeLog LoadNotices;

namespace {
std::string g_pendingSummary;
long long g_pendingAt = 0;

void Keep(long line, int column, std::string text) {
  // Counted even when the list is full, so the report can tell how many are left out: 305 notices
  // with 300 kept leave 5.
  ++LoadNotices.total;
  if (LoadNotices.kept.size() < kMaxKeptNotices) LoadNotices.kept.push_back({line, column, std::move(text)});
}

std::string Where(long line, int column) {
  std::string s;
  if (line > 0) s = "line " + std::to_string(line);
  if (column > 0) s += (s.empty() ? "" : ", ") + std::string("column ") + std::to_string(column);
  return s;
}

// The cell as the report shows it: short, and without control characters.
std::string Shown(std::string_view cell) {
  std::string s;
  // The cast matters where char is signed: bytes from 128 up would otherwise be negative and turn
  // into blanks.
  for (char c : cell.substr(0, 40)) s += static_cast<unsigned char>(c) < 32 ? ' ' : c;
  if (cell.size() > 40) s += "...";
  return s;
}

}  // namespace

void BeginLoadNotices(const std::string& path) {
  LoadNotices = LoadNoticeLog{};
  LoadNotices.path = path;
}

bool HoldsNoNumber(std::string_view cell) {
  for (char c : cell)
    if (c >= '0' && c <= '9') return false;
  return true;
}

void NoteNumberlessCell(long line, int column, std::string_view cell) {
  // The old count is tested, so only the first such cell sets the position the summary names.
  if (LoadNotices.numberless++ == 0) {
    LoadNotices.numberlessLine = line;
    LoadNotices.numberlessColumn = column;
  }
  std::string shown = Shown(cell);
  Keep(line, column, shown.empty() ? "empty cell read as 0" : "\"" + shown + "\" holds no number, read as 0");
}

void NoteDecimalCommaRow(long line) {
  // Only the first row adds a notice; later ones are just counted, so a long file of them cannot
  // fill the list.
  if (LoadNotices.decimalCommaRows++ == 0) {
    LoadNotices.decimalCommaLine = line;
    Keep(line, 0, "values separated by \";\" with decimal commas: commas read as decimal points");
  }
}

void NoteLoad(long line, int column, const std::string& text, const std::string& summary) {
  Keep(line, column, text);
  if (!summary.empty()) LoadNotices.summaries.push_back(summary);
}

std::string LoadNoticeSummary() {
  const LoadNoticeLog& n = LoadNotices;
  std::string s;
  // Puts "; " between parts but not before the first.
  auto add = [&s](const std::string& part) { s += (s.empty() ? "" : "; ") + part; };
  if (n.numberless > 0)
    add(std::to_string(n.numberless) + (n.numberless == 1 ? " cell" : " cells") +
        " without a number read as 0, first at " + Where(n.numberlessLine, static_cast<int>(n.numberlessColumn)));
  for (const std::string& part : n.summaries) add(part);
  if (n.decimalCommaRows > 0) add("decimal commas read as points");
  if (!s.empty()) s += " (Data, Load Report)";
  return s;
}

std::string LoadReportText() {
  const LoadNoticeLog& n = LoadNotices;
  if (n.path.empty()) return "No file has been loaded yet.";
  std::string s = "Load report for " + n.path + "\n";
  // Decided by the total, so any notice at all leads to the longer report.
  if (n.total == 0) return s + "Loaded as written: no cell without a number, no notice.\n";
  if (n.decimalCommaRows > 0)
    s += std::to_string(n.decimalCommaRows) + (n.decimalCommaRows == 1 ? " row" : " rows") +
         " read with decimal commas\n";
  if (n.numberless > 0)
    s += std::to_string(n.numberless) + (n.numberless == 1 ? " cell" : " cells") + " without a number read as 0\n";
  s += "\n";
  for (const LoadNotice& k : n.kept) {
    std::string where = Where(k.line, k.column);
    s += (where.empty() ? "" : where + ": ") + k.text + "\n";
  }
  if (n.total > static_cast<long>(n.kept.size()))
    s += "... and " + std::to_string(n.total - static_cast<long>(n.kept.size())) + " more notices not listed\n";
  return s;
}

void NotePendingLoadSummary(const std::string& summary, long long now) {
  // Replaces a summary still waiting; an empty one cancels it.
  g_pendingSummary = summary;
  g_pendingAt = now;
}

void ShowPendingLoadSummary(long long now) {
  // Both times must come from the same millisecond clock. A summary noted at 1000 is shown by the
  // first call at 1300 or later.
  if (g_pendingSummary.empty() || now - g_pendingAt < kLoadSummaryDelayMs) return;
  SetStatusText(g_pendingSummary);
  g_pendingSummary.clear();
}
