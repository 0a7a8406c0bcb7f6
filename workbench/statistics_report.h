// The statistics report: for every window in use its name and counts, and
// for every signal the maximum, average and minimum with their sample
// positions; for Y signals also the zero crossings and the local extremes.
// The values cover the samples inside the window's current X range. The
// report is plain text with CR LF line ends; the Statistics window shows,
// copies and prints it.
#pragma once
#include <functional>
#include <string>
#include <vector>

// Whether the report may load windows into WorkArray now: not while a load
// or a drawing runs (their WorkArray must stay as it is).
bool StatisticsMayRun();

// Builds the report over windows 1..12 (CurrentWindow and WorkArray are left
// at the last window in use). `shown` receives the progress text that the
// window shows while the report is built, each time it grows.
std::string BuildStatisticsReport(const std::function<void(const std::string&)>& shown = {});

// The printed pages of a report: its first line becomes the heading of
// every page and its first two lines are dropped; every page starts with
// the heading, "page: " and the page number, and an empty line. Heights are
// in twips; a new page starts when the position plus 200 twips reaches the
// page height.
std::vector<std::vector<std::string>> PaginateReport(const std::string& report, double pageHeight,
                                                     double lineHeight);

// Report lines end with CR LF.
extern const char* const kReportLineEnd;
