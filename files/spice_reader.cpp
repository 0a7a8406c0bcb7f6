#include "files/spice_reader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/fault.h"
#include "core/globals.h"
#include "files/load_slots.h"
#include "core/numbers.h"
#include "core/status.h"
#include "core/window_data.h"
#include "files/data_file.h"
#include "files/data_reader.h"
#include "files/field_number.h"
#include "files/header_language.h"
#include "files/spice_rows.h"
#include "files/value_split.h"
#include "platform/platform.h"

namespace {

// The line that closes each block of the listing; the longest block sizes
// the sample matrix.
constexpr std::string_view kSeparator = "*****************************";
constexpr std::string_view kPatternNotFound = "Spice file pattern not found. No data available.";
constexpr long kProgressRows = 1000;

// A failure of the read: its description goes between the brackets of the
// report, the step text (LoadStepText) after them.
struct SpiceFailure {
  std::string description;
};
[[noreturn]] void Fail(const std::string& description) { throw SpiceFailure{description}; }

bool Contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

// Characters start..start+length-1 of s, counted from 1; what of them the
// line holds.
std::string Mid(std::string_view s, size_t start, size_t length = std::string_view::npos) {
  if (start < 1 || start > s.size()) return "";
  return std::string(s.substr(start - 1, length));
}


// The data of a section end at an empty line or a page break (a form feed
// alone). A line of blanks carries no value either and ends them as well,
// rather than adding a row of zeros.
bool EndsSection(std::string_view line) {
  if (line == "\f") return true;
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

// The listing being read, with its running line number.
class Listing {
 public:
  void Open(const std::string& path) {
    unsaid_ = false;
    file_.Open(path);
    number_ = 0;
  }
  void Close() {
    unsaid_ = false;
    file_.Close();
  }
  bool Ended() { return file_.Ended(); }
  // The next line; the step text names it, so that a failure shows where
  // it happened.
  std::string_view Next() {
    std::string_view line = NextRow();
    Settle();
    return line;
  }
  // The next line of data rows, whose step text is written only by Settle:
  // building it for every row would cost more than reading the row. Call
  // Settle before anything that may look at the step text (a failure, a
  // message, the event loop, the end of the rows).
  std::string_view NextRow() {
    if (file_.Ended()) throw Fault(FaultCode::InputPastEnd);
    last_ = file_.NextLine();
    ++number_;
    unsaid_ = true;
    return last_;
  }
  void Settle() {
    if (!unsaid_) return;
    unsaid_ = false;
    LoadStepText = "Reading line: [" + IntText(number_) + "] ='" + std::string(last_) + "'";
  }
  // A file opened already, read from its start.
  void Take(DataFile&& file) {
    unsaid_ = false;
    file_ = std::move(file);
    number_ = 0;
  }
  // All its bytes.
  std::string_view Bytes() { return file_.Bytes(); }

 private:
  DataFile file_;
  long number_ = 0;
  std::string_view last_;  // the line NextRow gave last (valid until Close)
  bool unsaid_ = false;    // the step text does not name it yet
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// LongestBlock's count from the line that starts at pos on, in text
// without a CR from there: updates longest and run at each separator line
// and returns what the last block adds to run.
long LfLines(std::string_view bytes, size_t pos, long& longest, long& run) {
  const size_t n = bytes.size();
  auto lfs = [&](size_t from, size_t to) {
    return static_cast<long>(std::count(bytes.begin() + static_cast<ptrdiff_t>(from), bytes.begin() + static_cast<ptrdiff_t>(to), '\n'));
  };
  for (size_t separator; pos < n && (separator = bytes.find(kSeparator, pos)) != std::string_view::npos;) {
    // The lines before the separator's line, then that line, which starts
    // a block (its start has the separator's bytes after it: no last byte).
    const size_t lineStart = bytes.rfind('\n', separator);
    const size_t start = lineStart == std::string_view::npos || lineStart < pos ? pos : lineStart + 1;
    run += lfs(pos, start);
    longest = std::max(longest, run);
    run = 1;
    const size_t lf = bytes.find('\n', separator);
    pos = lf == std::string_view::npos ? n : lf + 1;
  }
  if (pos >= n) return 0;
  // The lines to the end: one more than the LF before the last byte, less
  // a last line that is a single byte other than a digit.
  long lines = 1 + lfs(pos, n - 1);
  const bool lastAlone = pos == n - 1 || (n >= 2 && n - 2 >= pos && bytes[n - 2] == '\n');
  if (lastAlone && !IsDigit(bytes[n - 1])) --lines;
  return lines;
}

// The largest count of lines from a separator line (included) to the next
// one (excluded) or the end; the lines before the first separator are such
// a block too. The lines are those DataFile gives (each ends at CR, CR LF
// or LF; a last byte alone that is not a digit is no line), counted over
// the bytes without a read of their own, and a separator is searched for
// in the whole text, not in every line.
int LongestBlock(std::string_view bytes) {
  constexpr size_t npos = std::string_view::npos;
  const size_t n = bytes.size();
  auto find = [&](char c, size_t from) {
    const void* hit = std::memchr(bytes.data() + from, c, n - from);
    return hit ? static_cast<size_t>(static_cast<const char*>(hit) - bytes.data()) : npos;
  };
  size_t nextCr = find('\r', 0), nextLf = find('\n', 0), nextSeparator = bytes.find(kSeparator);
  long longest = 0, run = 0;
  for (size_t pos = 0; pos < n && !(n - pos == 1 && !IsDigit(bytes[pos]));) {
    if (nextCr < pos) nextCr = find('\r', pos);
    if (nextCr == npos) {
      // No CR from here on: lines end at LF alone, and those up to each
      // separator are counted by their LF rather than one by one.
      run += LfLines(bytes, pos, longest, run);
      break;
    }
    if (nextLf < pos) nextLf = find('\n', pos);
    if (nextSeparator < pos) nextSeparator = bytes.find(kSeparator, pos);
    const size_t end = std::min({nextCr, nextLf, n});
    // A separator holds no line end: one that starts in the line lies in it.
    if (nextSeparator < end) {
      longest = std::max(longest, run);
      run = 0;
    }
    ++run;
    pos = end + 1;
    if (end < n && bytes[end] == '\r' && pos < n && bytes[pos] == '\n') ++pos;
  }
  longest = std::max(longest, run);
  return static_cast<int>(std::min<long>(longest, kMaxSamples));
}

// Whether s starts with prefix (given in lower case) in any case of ASCII.
bool StartsWithAnyCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

void ApplyCircuitAndDate(std::string_view line) {
  if (StartsWithAnyCase(line, "circuit:")) AppState.comment = "Spice: " + Mid(line, 9);
  if (StartsWithAnyCase(line, "date:")) {
    AppState.date = Mid(line, 7, 10) + " " + Mid(line, 28, 4);
    AppState.time = Mid(line, 18, 8);
  }
}

// Names, units, map and counts of the window from its heading line.
// Returns the Y columns that the rows of the section hold.
int ApplyHeadings(PlotWindow& w, std::string_view headingLine) {
  std::string text(headingLine);
  std::replace(text.begin(), text.end(), '\t', ' ');
  std::vector<std::string> tokens;
  int n = 0;
  SplitValues(text, tokens, n);
  const bool ac = tokens[0] == "FREQUENCY";
  w.signalNames[0] = ac ? "Frequency" : "Time";
  w.signalUnits[0] = ac ? "Hz." : "Sec.";
  // The token after FREQUENCY is not a signal; the last token never is.
  const int firstToken = ac ? 2 : 1;
  const int columns = std::max(n - 1 - firstToken, 0);
  int kept = columns;
  if (kept > kMaxSignals) {
    PUi().MessageBox("Error: Each Window is limited to " + IntText(kMaxSignals) + " signals per window.",
                     MsgIcon::Critical, MsgButtons::Ok, "");
    kept = kMaxSignals;
  }
  w.signalMap.fill(0);
  for (int k = 1; k <= kept; ++k) {
    w.signalNames[static_cast<size_t>(k)] = tokens[static_cast<size_t>(firstToken + k - 1)];
    w.signalMap[static_cast<size_t>(k)] = static_cast<uint8_t>(k);
  }
  w.numSignals = static_cast<uint8_t>(kept);
  LoadRequest.numSignals = w.numSignals;
  return columns;
}

void AskMissingColumn(Listing& listing, int row) {
  listing.Settle();
  MsgAnswer a = PUi().MessageBox("Data error -Missing Column- found in row " + IntText(row) + " Presume 0 ?",
                                 MsgIcon::Information, MsgButtons::OkCancel, "");
  if (a == MsgAnswer::Cancel) Fail("User abort");
}

// A field's value as a single, as ToSingle gives it; the values within the
// single range, which are nearly all, without a call.
float Single(double v) {
  return std::fabs(v) <= static_cast<double>(std::numeric_limits<float>::max()) ? static_cast<float>(v) : ToSingle(v);
}

void Store(int row, int column, std::string_view token) {
  // Columns beyond the matrix have no signal to go to.
  if (column < 0 || column > WorkArray.signals) return;
  WorkArray.at(row, column) = Single(FieldNumber(token));
}

// The fields of a data row, kept across the rows of a section.
struct RowFields {
  // The fields columns 0..kSpiceColumns take, of a row of blank-separated
  // values.
  std::array<std::string_view, kSpiceColumns + 1> first;
  // All fields, of any other row.
  std::vector<std::string_view> all;
};

// One data row into row r of WorkArray. Columns that the row does not give
// are 0, not what an earlier section left there.
void StoreRow(Listing& listing, std::string_view line, int r, int columns, RowFields& split) {
  for (int c = 0; c <= WorkArray.signals; ++c) WorkArray.at(r, c) = 0.0f;
  const int m = SplitBlankRow(line, split.first.data(), split.first.size());
  if (m >= 0) {
    if (m != columns + 3) AskMissingColumn(listing, r);
    // Fields beyond the matrix have no signal to go to.
    const int last = std::min({m - 3, WorkArray.signals, kSpiceColumns});
    for (int i = 0; i <= last; ++i) {
      const std::string_view field = split.first[static_cast<size_t>(i)];
      double v;
      if (!ReadShortDecimal(field, v)) v = FieldNumber(field);
      WorkArray.at(r, i) = Single(v);
    }
    return;
  }
  std::vector<std::string_view>& fields = split.all;
  const size_t comma = line.find(',');
  if (comma == std::string_view::npos) {
    int m = SplitFields(line, fields);
    if (m != columns + 3) AskMissingColumn(listing, r);
    for (int i = 0; i <= m - 3; ++i) Store(r, i, fields[static_cast<size_t>(i)]);
  } else {
    Store(r, 0, line.substr(0, comma + 1));
    std::string_view rest = comma + 2 < line.size() ? line.substr(comma + 2) : std::string_view();
    int m = SplitFields(rest, fields);
    if (m != columns + 3) AskMissingColumn(listing, r);
    // Token m is the empty one after the last: its column reads 0.
    for (int i = 1; i < m; ++i) Store(r, i, fields[static_cast<size_t>(i)]);
  }
}

// Rows of one section into WorkArray from row 1 on; returns their count.
int ReadSection(Listing& listing, int columns) {
  RowFields fields;
  ProgressThrottle throttle;
  int r = 0;
  while (!listing.Ended()) {
    std::string_view line = listing.NextRow();
    if (EndsSection(line)) break;
    ++r;
    if (r > WorkArray.samples) {
      // More rows than the longest block (a separator line among the rows):
      // the matrix grows, up to the sample count a window can hold.
      if (r > kMaxSamples) Fail("More than " + std::to_string(kMaxSamples) + " rows in one section");
      WorkArray.RedimPreserve(std::min(std::max(2 * WorkArray.samples, r), kMaxSamples), kSpiceColumns);
    }
    StoreRow(listing, line, r, columns, fields);
    if (throttle.Due()) {
      listing.Settle();
      LetEventsRun();
      ShowProgress(r, kProgressRows);
      if (LoadAbortRequested) {
        LoadAbortRequested = false;
        Fail("User abort during load");
      }
    }
  }
  listing.Settle();
  return r;
}

// A slot that a failing section took is free again, unless a window shows it.
void FreeSlot(int slot) {
  if (slot < 1 || slot > kMaxSlots || PMdi().HasPlotWindow(slot)) return;
  PlotWindow& w = WindowTable[slot];
  w.dataSetName.clear();
  w.numSamples = 0;
  w.numSignals = 0;
  SlotSamples[slot] = SampleMatrix{};
}

void Finish(Listing& listing) {
  listing.Close();
  PUi().SetProgress(0, false);
  HideFileDialogForReading();
  PUi().SetBusyPointer(false);
}

}  // namespace

bool IsSpiceSectionTitle(std::string_view line) {
  return Contains(line, "Temperature") &&
         (Contains(line, "AC ANALYSIS") || Contains(line, "TRANSIENT ANALYSIS") || Contains(line, "DC TRANFER CURVES"));
}

namespace {

// The read of the listing, from a file opened already or (opened null) by
// its path.
void ReadListing(DataFile* opened) {
  const int base = std::max<int>(AppState.firstLoadWindow, 1);
  Listing listing;
  int committed = 0;
  int pending = 0;  // slot of the section being read, until it is committed
  const uint8_t currentBefore = CurrentWindow;
  LoadAbortRequested = false;
  std::string description;  // of a failure
  try {
    SetStatusText("Loading Spice File ...");
    ResetLoadRequest();
    AppState.loadWindowCount = 0;
    PUi().SetProgressColor(16777088);  // light cyan, as every read
    PUi().SetProgress(0, true);
    LoadStepText = "Opening Spice File";
    if (opened != nullptr)
      listing.Take(std::move(*opened));
    else
      listing.Open(LoadRequest.path);

    LoadStepText = "Scanning Spice File";
    WorkArray.Redim(LongestBlock(listing.Bytes()), kSpiceColumns);

    int lastSignals = 0;
    while (!listing.Ended()) {
      std::string_view line = listing.Next();
      ApplyCircuitAndDate(line);
      if (!IsSpiceSectionTitle(line)) continue;
      const int slot = base + committed;
      if (!LoadSlotAvailable(slot)) break;  // said once; the rest is not loaded
      pending = slot;
      AppState.loadWindowCount = static_cast<uint8_t>(committed + 1);
      CurrentWindow = static_cast<uint8_t>(slot);
      InitWindowRecord(0, slot);
      PlotWindow& w = WindowTable[slot];
      // No unit of the window that had the slot before.
      for (int k = 1; k <= kMaxSignals; ++k) w.signalUnits[static_cast<size_t>(k)].clear();
      w.dataSetName = Mid(line, 10, 20);
      for (int i = 0; i < 3; ++i) listing.Next();
      const int columns = ApplyHeadings(w, listing.Next());
      for (int i = 0; i < 2; ++i) listing.Next();
      SetStatusText("Loading Spice File ... Set #" + IntText(committed + 1) + " with " + IntText(w.numSignals) +
                    " signals");
      w.numSamples = static_cast<int16_t>(ReadSection(listing, columns));
      LoadRequest.numSamples = w.numSamples;
      CommitWindowData(slot);
      ++committed;
      lastSignals = w.numSignals;
      pending = 0;
    }
    if (committed == 0 || lastSignals == 0) {
      // A last section without signals gives no window.
      if (committed > 0) pending = base + --committed;
      LoadStepText = std::string(kPatternNotFound);
      Fail(kLoadStoppedText);
    }
    SetStatusText("Spice File loaded");
    AppState.firstLoadWindow = static_cast<uint8_t>(base);
    AppState.loadWindowCount = static_cast<uint8_t>(committed);
    AppState.busyCode = kBusyLoading;
    Finish(listing);
    return;
  } catch (const SpiceFailure& f) {
    description = f.description;
  } catch (const Fault& f) {
    description = f.text();
  } catch (const std::bad_alloc&) {
    description = FaultText(FaultCode::OutOfMemory);
  } catch (const std::exception& e) {
    description = e.what();
  }
  // The report names the line the failure happened on.
  listing.Settle();
  PUi().MessageBox("File Load Error: [" + description + "] " + LoadStepText, MsgIcon::Critical, MsgButtons::Ok, "");
  SetStatusText("Error - Data File not correctly loaded.");
  LoadRequest.numSignals = 0;
  LoadRequest.numSamples = 0;
  // The sections read completely stay; the one that failed leaves no
  // half-filled window behind.
  if (pending != 0) {
    FreeSlot(pending);
    CurrentWindow = committed > 0 ? static_cast<uint8_t>(base + committed - 1) : currentBefore;
  }
  AppState.firstLoadWindow = static_cast<uint8_t>(base);
  AppState.loadWindowCount = static_cast<uint8_t>(committed);
  AppState.busyCode = kBusyLoadFailed;
  Finish(listing);
}

}  // namespace

void ReadSpiceListing() { ReadListing(nullptr); }

void ReadSpiceListing(DataFile&& opened) { ReadListing(&opened); }
