#include "files/spice_tables.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>

#include "core/fault.h"
#include "core/globals.h"
#include "files/load_slots.h"
#include "core/numbers.h"
#include "core/status.h"
#include "core/window_data.h"
#include "files/data_file.h"
#include "files/data_reader.h"
#include "files/header_language.h"
#include "files/load_notices.h"
#include "files/ngspice_listing.h"
#include "files/spice_raw.h"
#include "files/spice_rows.h"
#include "files/spice_reader.h"
#include "platform/platform.h"

// Read both when a vector's columns are named and when its values are appended, so it must not
// change while a file is parsed: magnitudes would land under "re" names.
ComplexForm SpiceComplexForm = ComplexForm::MagnitudePhase;

namespace {

constexpr double kRadToDeg = 57.29577951308232;

// substr cuts p.size() down to what s has, so a text shorter than the prefix compares unequal and
// nothing is read past its end.
bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// Changes A to Z only, independent of the locale; other bytes pass through as they are.
std::string LowerText(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return r;
}

void FinishSpiceRead() {
  PUi().SetProgress(0, false);
  HideFileDialogForReading();
  PUi().SetBusyPointer(false);
}

// Which reader a file of type "Spice" needs, from its text.
enum class SpiceLayout { Raw, Classic, Printed };

// Raw is decided by the first text after leading blanks. Otherwise the lines are walked: a section
// title wins at once, even after a printed heading, and a printed heading counts only if no title
// follows.
SpiceLayout LayoutOf(std::string_view bytes) {
  constexpr size_t npos = std::string_view::npos;
  size_t start = bytes.find_first_not_of(" \t\r\n");
  if (start != npos && StartsWith(bytes.substr(start), "Title:")) return SpiceLayout::Raw;
  // A section title holds "Temperature": without one in the text, the
  // lines are looked at only until a table heading is found.
  const bool titles = bytes.find("Temperature") != npos;
  bool printed = false;
  auto find = [&](char c, size_t from) {
    const void* hit = std::memchr(bytes.data() + from, c, bytes.size() - from);
    return hit ? static_cast<size_t>(static_cast<const char*>(hit) - bytes.data()) : npos;
  };
  // The next CR and the next LF are remembered and searched again only once pos has passed them.
  // In a file with LF alone nextCr stays npos, so the text is scanned for CR once and not once per
  // line.
  size_t nextCr = find('\r', 0), nextLf = find('\n', 0);
  for (size_t pos = 0; pos < bytes.size();) {
    // Lines end at a CR or an LF (a CR LF gives an empty line between).
    if (nextCr < pos) nextCr = find('\r', pos);
    if (nextLf < pos) nextLf = find('\n', pos);
    const size_t end = std::min({nextCr, nextLf, bytes.size()});
    std::string_view line = bytes.substr(pos, end - pos);
    if (titles && IsSpiceSectionTitle(line)) return SpiceLayout::Classic;
    if (!printed && IsPrintedTableHeading(line)) {
      printed = true;
      if (!titles) break;
    }
    // At the last line end is bytes.size(), so pos goes beyond it and the loop stops.
    pos = end + 1;
  }
  // Without either, the classic reader says that no pattern was found.
  return printed ? SpiceLayout::Printed : SpiceLayout::Classic;
}

}  // namespace

void AddSpiceVector(SpiceTable& t, const std::string& name, const std::string& unit, bool complex) {
  if (!complex) {
    t.names.push_back(name);
    t.units.push_back(unit);
  } else if (SpiceComplexForm == ComplexForm::MagnitudePhase) {
    t.names.push_back("mag " + name);
    t.units.push_back(unit);
    t.names.push_back("phase " + name);
    t.units.push_back("deg");
  } else {
    t.names.push_back("re " + name);
    t.units.push_back(unit);
    t.names.push_back("im " + name);
    t.units.push_back(unit);
  }
  // Keeps columns parallel to names: a complex vector gets two empty columns here, and values are
  // later appended by column index.
  t.columns.resize(t.names.size());
}

void AppendComplexSpiceValue(SpiceTable& t, size_t first, double re, double im) {
  double a = re, b = im;
  if (SpiceComplexForm == ComplexForm::MagnitudePhase) {
    a = std::hypot(re, im);
    b = std::atan2(im, re) * kRadToDeg;
  }
  t.columns[first].push_back(SpiceSingle(t, a));
  t.columns[first + 1].push_back(SpiceSingle(t, b));
}

bool SpiceNumber(std::string_view s, double& v) {
  // std::from_chars does not accept a leading plus sign.
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  if (ReadShortDecimal(s, v)) return true;  // what std::from_chars gives it, sooner
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole text must be used up: "1.5V" gives false, though v then already holds 1.5, so
  // callers must not rely on v after a false.
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

namespace {
// The same five characters at which SplitAtSpiceBlanks splits, so trimming and splitting agree on
// what a blank is.
bool IsSpiceBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\n'; }
}  // namespace

// The words are views into line and hold only as long as its text does.
std::vector<std::string_view> SpiceWords(std::string_view line) {
  std::vector<std::string_view> w;
  SplitAtSpiceBlanks(line, w);
  return w;
}

void SpiceWords(std::string_view line, std::vector<std::string_view>& words) { SplitAtSpiceBlanks(line, words); }

std::string SpiceTrimmed(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && IsSpiceBlank(s[b])) ++b;
  while (e > b && IsSpiceBlank(s[e - 1])) --e;
  return std::string(s.substr(b, e - b));
}

// The type word goes before the name, apart from time and frequency, which either of them can
// tell.
std::string SpiceUnitOf(std::string_view name, std::string_view type) {
  const std::string n = LowerText(name), ty = LowerText(type);
  if (ty == "time" || n == "time") return "s";
  if (ty == "frequency" || n == "frequency") return "Hz";
  if (ty == "voltage") return "V";
  if (ty == "current") return "A";
  // A type word that is not known ends the search with no unit; the name patterns below serve only
  // vectors without a type.
  if (!ty.empty()) return "";
  // Listings: v(...), vm(...), vr(...), vi(...) are voltages; i(...) and
  // branch currents are currents; vp(...) is a phase in radians.
  if (StartsWith(n, "vp(")) return "rad";
  if (StartsWith(n, "v(") || StartsWith(n, "vm(") || StartsWith(n, "vr(") || StartsWith(n, "vi(") ||
      StartsWith(n, "vdb("))
    return StartsWith(n, "vdb(") ? "dB" : "V";
  // The branch mark may stand anywhere in the name, as in "v1#branch".
  if (StartsWith(n, "i(") || n.find("#branch") != std::string::npos) return "A";
  return "";
}

void CommitSpiceTables(std::vector<SpiceTable>& tables) {
  const int base = std::max<int>(AppState.firstLoadWindow, 1);
  int committed = 0;
  for (size_t ti = 0; ti < tables.size(); ++ti) {
    SpiceTable& t = tables[ti];
    // AC sweeps run over decades: their windows show X on a log axis, as
    // the simulator's own plots do, when every frequency is above 0.
    if (!t.columns.empty() && !t.columns[0].empty() && LowerText(t.names[0]) == "frequency")
      t.logX = *std::min_element(t.columns[0].begin(), t.columns[0].end()) > 0.0f;
    const int signals = static_cast<int>(t.names.size()) - 1;
    const long rows = static_cast<long>(t.rows());
    const std::string what = t.analysis.empty() ? "Table " + std::to_string(ti + 1) : t.analysis;
    // A table passed over here takes no slot, as committed does not move; the next table gets the
    // slot it would have had.
    if (signals < 1 || rows < 2) {
      NoteLoad(t.firstLine, 0, what + ": " + std::to_string(rows) + (rows == 1 ? " point" : " points") +
                                   ", " + std::to_string(std::max(signals, 0)) + " signals: not plotted");
      continue;
    }
    const int kept = static_cast<int>(std::min<long>(rows, kMaxSamples));
    // Rounded up: with six signals a window, 14 signals give (14 + 5) / 6 = 3 windows.
    const int windows = (signals + kMaxSignals - 1) / kMaxSignals;
    const int firstSlot = base + committed;
    for (int k = 0; k < windows; ++k) {
      const int slot = base + committed;
      // Leaves the whole function, not just this table: the windows committed so far stay counted,
      // and later tables are not tried.
      if (!LoadSlotAvailable(slot)) return;
      // Column 0 is X, so signals start at 1. For 14 signals and k = 2, from is 13 and count is 2:
      // columns 13 and 14.
      const int from = 1 + k * kMaxSignals;
      const int count = std::min(kMaxSignals, signals - k * kMaxSignals);
      InitWindowRecord(0, slot);
      PlotWindow& w = WindowTable[slot];
      w.dataSetName = windows > 1 ? what + " (" + std::to_string(k + 1) + "/" + std::to_string(windows) + ")" : what;
      if (t.logX) w.xLog = kTrue;
      w.signalNames[0] = t.names[0];
      w.signalUnits[0] = t.units[0];
      WorkArray.Redim(kept, count);
      // Samples go in from index 1 of each WorkArray column, hence the + 1 here and for the
      // signals below.
      std::copy_n(t.columns[0].begin(), kept, WorkArray.column(0) + 1);
      w.signalMap.fill(0);
      for (int j = 1; j <= count; ++j) {
        const size_t c = static_cast<size_t>(from + j - 1);
        w.signalNames[static_cast<size_t>(j)] = t.names[c];
        w.signalUnits[static_cast<size_t>(j)] = t.units[c];
        w.signalMap[static_cast<size_t>(j)] = static_cast<uint8_t>(j);
        std::copy_n(t.columns[c].begin(), kept, WorkArray.column(j) + 1);
      }
      for (int j = count + 1; j <= kMaxSignals; ++j) w.signalUnits[static_cast<size_t>(j)].clear();
      w.numSignals = static_cast<uint8_t>(count);
      w.numSamples = static_cast<int16_t>(kept);
      LoadRequest.numSignals = w.numSignals;
      LoadRequest.numSamples = w.numSamples;
      // CommitWindowData is given only the slot, so the samples, the counts and CurrentWindow are
      // put in place before the call.
      CurrentWindow = static_cast<uint8_t>(slot);
      CommitWindowData(slot);
      ++committed;
      // Updated after each window, so that an exception in a later one leaves the count of those
      // completed.
      AppState.loadWindowCount = static_cast<uint8_t>(committed);
    }
    // With several tables, the last one that has a title or date sets it.
    if (!t.title.empty()) AppState.comment = "Spice: " + t.title;
    if (!t.date.empty()) AppState.date = t.date;
    if (windows > 1) {
      // With base 3, nothing committed before and three windows, this reads "windows 3-5".
      std::string range = "windows " + std::to_string(firstSlot) + "-" + std::to_string(base + committed - 1);
      NoteLoad(t.firstLine, 0,
               what + ": " + std::to_string(signals) + " signals in " + range + ", each with the same X",
               what + ": " + std::to_string(signals) + " signals in " + range);
    }
    if (t.points > kept)
      NoteLoad(t.firstLine, 0,
               what + ": " + std::to_string(t.points) + " points, the window holds the first " +
                   std::to_string(kept),
               what + ": first " + std::to_string(kept) + " of " + std::to_string(t.points) + " points");
    if (t.unrepresentable > 0)
      NoteLoad(t.firstLine, 0,
               what + ": " + std::to_string(t.unrepresentable) + " values beyond the single range read as 0",
               std::to_string(t.unrepresentable) + " values beyond the single range read as 0");
  }
}

// Leaves loadWindowCount alone, as windows may have been committed before the failure; resetting
// it is up to the caller.
void ReportSpiceLoadError(const std::string& description) {
  PUi().MessageBox("File Load Error: [" + description + "] " + LoadStepText, MsgIcon::Critical, MsgButtons::Ok,
                   "");
  SetStatusText("Error - Data File not correctly loaded.");
  LoadRequest.numSignals = 0;
  LoadRequest.numSamples = 0;
  AppState.busyCode = kBusyLoadFailed;
}

void ReadSpiceFile() {
  const int base = std::max<int>(AppState.firstLoadWindow, 1);
  // The type "Spice Raw" is taken at its word: the text is not examined for another layout.
  const bool rawType = LoadRequest.fileType == "Spice Raw";
  BeginLoadNotices(LoadRequest.path);
  DataFile file;
  try {
    LoadStepText = "Opening Spice File";
    file.Open(LoadRequest.path);
    LoadNotices.fileLength = file.Length();
  } catch (const Fault& f) {
    // The classic reader reports a file it cannot open in its own words.
    if (!rawType) return ReadSpiceListing();
    ReportSpiceLoadError(f.text());
    AppState.loadWindowCount = 0;
    FinishSpiceRead();
    return;
  }
  const SpiceLayout layout = rawType ? SpiceLayout::Raw : LayoutOf(file.Bytes());
  if (layout == SpiceLayout::Classic) return ReadSpiceListing(std::move(file));
  // Committing moves CurrentWindow to each new slot; this value is put back if the load ends in an
  // error without any window.
  const uint8_t currentBefore = CurrentWindow;
  AppState.loadWindowCount = 0;
  try {
    SetStatusText(layout == SpiceLayout::Raw ? "Loading Spice Raw File ..." : "Loading Spice File ...");
    ResetLoadRequest();
    PUi().SetProgressColor(16777088);  // light cyan, as every read
    PUi().SetProgress(0, true);
    std::vector<SpiceTable> tables;
    if (layout == SpiceLayout::Raw) {
      LoadStepText = "Reading Spice Raw File";
      tables = ParseSpiceRaw(file.Bytes());
    } else {
      LoadStepText = "Reading Spice File";
      tables = ParsePrintedListing(file.Bytes());
    }
    // The parsers are given the file's bytes, so it may be closed only after they return.
    file.Close();
    AppState.firstLoadWindow = static_cast<uint8_t>(base);
    CommitSpiceTables(tables);
    AppState.firstLoadWindow = static_cast<uint8_t>(base);
    // Reached without an exception when no table was found, each was too small or no slot was
    // available; throwing sends these cases through the same error report as a parse failure.
    if (AppState.loadWindowCount == 0) {
      LoadStepText = "Spice file pattern not found. No data available.";
      throw SpiceFormatError(kLoadStoppedText);
    }
    SetStatusText(layout == SpiceLayout::Raw ? "Spice Raw File loaded" : "Spice File loaded");
    AppState.busyCode = kBusyLoading;
    FinishSpiceRead();
    return;
  } catch (const SpiceFormatError& e) {
    ReportSpiceLoadError(e.what());
  } catch (const Fault& f) {
    ReportSpiceLoadError(f.text());
  } catch (const std::bad_alloc&) {
    // Has to stand before the std::exception handler, which would catch std::bad_alloc too and
    // report its what() text instead.
    ReportSpiceLoadError(FaultText(FaultCode::OutOfMemory));
  } catch (const std::exception& e) {
    ReportSpiceLoadError(e.what());
  }
  // Tables are parsed whole before any window is made: the windows that a
  // failing commit made stay, as the other readers keep theirs.
  AppState.firstLoadWindow = static_cast<uint8_t>(base);
  if (AppState.loadWindowCount == 0) CurrentWindow = currentBefore;
  FinishSpiceRead();
}
