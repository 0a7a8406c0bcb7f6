#include "files/data_reader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <new>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "core/fault.h"
#include "core/globals.h"
#include "files/load_slots.h"
#include "core/numbers.h"
#include "core/status.h"
#include "core/window_data.h"
#include "files/data_file.h"
#include "files/field_number.h"
#include "files/header_language.h"
#include "files/load_notices.h"
#include "files/value_split.h"
#include "platform/platform.h"

const char* const kLoadStoppedText = "Load stopped";
int LinkRowsDropped = 0;

namespace {

// One running read. Reads nest when a header opens another file.
struct ReadState {
  DataFile file;
  int base = 0;         // slot of the first window of this read
  int done = 0;         // windows committed by this read so far
  int fileColumns = 0;  // Y columns of a row in the file (before the 6-signal limit)
  // Data sets that go on where the one before stopped at its sample count
  // (rows beyond the limit of a window): slot and row count of each.
  std::vector<std::pair<int, int>> chain;
  bool full = false;    // the last data set stopped at its sample count
};

std::vector<ReadState*> g_reads;   // the running reads, innermost last
int g_openedByEntries = 0;         // files opened by "open_file" in this load
bool g_nestingReported = false;

class ReadScope {
 public:
  explicit ReadScope(ReadState* s) { g_reads.push_back(s); }
  ~ReadScope() { g_reads.pop_back(); }
  ReadScope(const ReadScope&) = delete;
  ReadScope& operator=(const ReadScope&) = delete;
};

ReadState& Current() {
  if (g_reads.empty() || !g_reads.back()->file.IsOpen()) throw Fault(FaultCode::BadFileName);
  return *g_reads.back();
}

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}
bool Contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

bool IsDataMarker(std::string_view lower) {
  return StartsWith(lower, "data") && !Contains(lower, "dataset") && !Contains(lower, "data_type");
}

// The first token of a line together with the separator that ends it.
std::string_view FirstTokenWithSeparator(std::string_view line) {
  return line.substr(0, static_cast<size_t>(FindSeparator(line)));
}

// A remark: "/..." and "#..." (as other tools write comments).
bool IsRemark(std::string_view line) { return !line.empty() && (line[0] == '/' || line[0] == '#'); }

// A numeric line starts data: its first token (with its separator) has a
// non-zero number or holds a 0. A remark never does.
bool IsNumericLine(std::string_view line) {
  if (line.empty() || IsRemark(line)) return false;
  std::string_view head = FirstTokenWithSeparator(line);
  return Contains(head, "0") || LeadingNumber(head) != 0.0;
}

// The names of a line of quoted names. Each field runs to the next
// separator outside quotes (";", else ",", else tab, else runs of blanks);
// quoted text is kept whole, blanks around it are dropped, "" inside quotes
// is one double quote.
std::vector<std::string> QuotedNames(std::string_view line) {
  bool inQuotes = false, semi = false, comma = false, tab = false;
  for (char c : line) {
    if (c == '"') inQuotes = !inQuotes;
    else if (!inQuotes) semi |= c == ';', comma |= c == ',', tab |= c == '\t';
  }
  const char sep = semi ? ';' : comma ? ',' : tab ? '\t' : ' ';
  std::vector<std::string> names;
  std::string field;
  size_t quotedFrom = std::string::npos, quotedTo = 0;
  bool anyQuote = false;
  auto finish = [&] {
    if (sep == ' ' && field.empty() && !anyQuote) return;  // a run of blanks
    size_t b = 0, e = field.size();
    while (b < e && b < quotedFrom && (field[b] == ' ' || field[b] == '\t')) ++b;
    while (e > b && e > quotedTo && (field[e - 1] == ' ' || field[e - 1] == '\t')) --e;
    names.push_back(field.substr(b, e - b));
    field.clear();
    quotedFrom = std::string::npos;
    quotedTo = 0;
    anyQuote = false;
  };
  inQuotes = false;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (c == '"') {
      if (inQuotes && i + 1 < line.size() && line[i + 1] == '"') {
        field += '"';
        quotedTo = field.size();
        ++i;
        continue;
      }
      inQuotes = !inQuotes;
      anyQuote = true;
      if (quotedFrom == std::string::npos) quotedFrom = field.size();
      quotedTo = field.size();
      continue;
    }
    if (!inQuotes && c == sep) {
      finish();
      continue;
    }
    field += c;
    if (inQuotes) quotedTo = field.size();
  }
  if (!field.empty() || anyQuote) finish();
  return names;
}

void ApplyQuotedNames(std::string_view line) {
  int slot = AppState.firstLoadWindow;
  if (slot < 1 || slot > kMaxSlots) return;
  std::vector<std::string> names = QuotedNames(line);
  // Names beyond the X signal and 6 Y signals have no signal to go to.
  size_t n = std::min(names.size(), static_cast<size_t>(kMaxSignals + 1));
  for (size_t t = 0; t < n; ++t) WindowTable[slot].signalNames[t] = names[t];
}

// Progress, and the abort check of Escape (which pending events deliver).
void UpdateProgress(ReadState& st, long current, long expected) {
  LetEventsRun();
  ShowProgress(current, expected);
  if (LoadAbortRequested) {
    LoadAbortRequested = false;
    st.file.Close();
    StopLoad("User abort during load");
  }
}

// The number of field `index` of a row; a field without any number reads as
// 0 and is noted with its line and column.
float Value(const std::vector<std::string_view>& fields, int index, long line) {
  if (index >= static_cast<int>(fields.size())) return 0.0f;
  std::string_view field = fields[static_cast<size_t>(index)];
  float v = ToSingle(FieldNumber(field));
  if (v == 0.0f && HoldsNoNumber(field)) NoteNumberlessCell(line, index + 1, field);
  return v;
}

// ToSingle of a value read from a row, without its call where the value
// plainly fits.
inline float Single(double v) {
  return std::fabs(v) <= static_cast<double>(std::numeric_limits<float>::max()) ? static_cast<float>(v) : ToSingle(v);
}

// The data of a set end at a row without a number: its number is 0 and it
// holds no "0" anywhere; and at a "#" remark, which a number may follow
// (# run 2, 2026-12-01). A row with a label field is judged without it.
bool EndsData(std::string_view row, bool labelled) {
  if (!row.empty() && row[0] == '#') return true;
  if (labelled) {
    int p = FindSeparator(row);
    row = p == 0 ? std::string_view() : row.substr(std::min(static_cast<size_t>(p), row.size()));
  }
  return !Contains(row, "0") && LeadingNumber(row) == 0.0;
}

// PlainRowNumbers of what follows the label of a row (-1 where the row has
// no label or ends the data by its "#").
int LabelledRowNumbers(std::string_view row, double* numbers, int keep, bool& holdsZero) {
  if (!row.empty() && row[0] == '#') return -1;
  const size_t p = static_cast<size_t>(FindSeparator(row));
  if (p == 0 || p >= row.size()) return -1;
  return PlainRowNumbers(row.substr(p), numbers, keep, holdsZero);
}

void AskMissingColumn(int row) {
  MsgAnswer a = PUi().MessageBox("Data error -Missing Column- found in row " + IntText(row) + " Presume 0 ?",
                                 MsgIcon::Information, MsgButtons::OkCancel, "");
  if (a == MsgAnswer::Cancel) StopLoad("User abort");
}

void ReportRowCountMismatch() {
  PUi().MessageBox("Scanned row count did not match specified number of signals", MsgIcon::Information,
                   MsgButtons::Ok, "");
}

// Column pointers for a row loop. The events of a progress update may have
// moved the WorkArray's storage, so they are taken afresh after each.
class Columns {
 public:
  explicit Columns(int keep) : keep_(keep), column_(static_cast<size_t>(keep) + 1) { Take(); }
  void Take() {
    if (WorkArray.signals < keep_) StopLoad("The sample storage changed during the load");
    for (int i = 0; i <= keep_; ++i) column_[static_cast<size_t>(i)] = WorkArray.column(i);
  }
  float* operator[](int i) const { return column_[static_cast<size_t>(i)]; }

 private:
  int keep_;
  std::vector<float*> column_;
};

int ReadAsciiRows(ReadState& st, long expected) {
  const bool generated = LoadRequest.intervalGiven != 0;
  const int skip = LoadRequest.scanState == 4 ? 1 : 0;
  // A row should hold the file's own columns; columns beyond the 6 kept
  // signals are dropped quietly (the limit was reported once).
  const int wanted = st.fileColumns + (generated ? 0 : 1);
  const int keep = LoadRequest.numSignals;
  Columns column(keep);
  const float interval = LoadRequest.interval;
  float x = LoadRequest.xStart;
  ProgressThrottle throttle;
  std::vector<std::string_view> fields;
  std::string points;  // a decimal-comma row with points
  std::string_view row = LoadRequest.firstDataLine;
  std::array<double, kMaxSignals + 1> numbers;
  const bool plainRows = keep + 1 <= static_cast<int>(numbers.size());
  const bool labelled = skip != 0;
  bool zero = false;
  int r = 1;
  while (!st.file.Ended() && r <= LoadRequest.numSamples && r <= WorkArray.samples) {
    if (throttle.Due()) {
      UpdateProgress(st, r, expected);
      column.Take();
      if (r > WorkArray.samples) break;
    }
    if (generated) column[0][r] = x;
    if (r > 1) row = st.file.NextLine();
    const long line = st.file.LineNumber();
    if (generated) x += interval;
    // A plain row is read in one pass; it is what the general rules below
    // would make of it, which only read any other row (empty or odd
    // fields). A row with decimal commas is first given its points; the
    // label of a labelled row is passed over (its separator may also decide
    // about decimal commas, so they are looked for first there).
    int plain = plainRows && !labelled ? PlainRowNumbers(row, numbers.data(), keep + 1, zero) : -1;
    if (plain < 0 && HasDecimalCommas(row)) {
      row = WithDecimalPoints(row, points);
      NoteDecimalCommaRow(line);
      if (plainRows && !labelled) plain = PlainRowNumbers(row, numbers.data(), keep + 1, zero);
    }
    if (plainRows && labelled) plain = LabelledRowNumbers(row, numbers.data(), keep + 1, zero);
    if (plain >= 0) {
      // The end-of-data rule reads the number of a row only where the row
      // holds no "0"; the general rule then decides (and may overflow), as
      // for any row.
      if (!zero && EndsData(row, labelled)) break;
      if (plain != wanted) AskMissingColumn(r);
      const int first = generated ? 1 : 0;
      for (int i = 0; i + first <= keep; ++i)
        column[i + first][r] = i < plain ? Single(numbers[static_cast<size_t>(i)]) : 0.0f;
      ++r;
      continue;
    }
    if (EndsData(row, skip != 0)) break;  // the row is consumed
    // Fields beyond the kept signals are counted, not stored.
    int n = SplitFields(row, fields, static_cast<size_t>(skip + keep + 1));
    if (n - skip != wanted) AskMissingColumn(r);
    if (generated) {
      for (int i = 0; i < keep; ++i) column[i + 1][r] = Value(fields, skip + i, line);
    } else {
      for (int i = 0; i <= keep; ++i) column[i][r] = Value(fields, skip + i, line);
    }
    ++r;
  }
  return r - 1;
}

int ReadBinaryRows(ReadState& st, long expected) {
  const bool generated = LoadRequest.intervalGiven != 0;
  // The row holds every declared signal; those beyond the 6 kept are skipped.
  const int perRow = st.fileColumns + (generated ? 0 : 1);
  const int keep = LoadRequest.numSignals;
  const int first = generated ? 1 : 0;
  const int stored = std::min(perRow, keep + 1 - first);  // singles of a row that are kept
  const size_t rowBytes = static_cast<size_t>(perRow) * 4;
  Columns column(keep);
  const float interval = LoadRequest.interval;
  float x = LoadRequest.xStart;
  ProgressThrottle throttle;
  // The block is read straight from the file's bytes; the file's position
  // follows before every progress update and at the end.
  std::string_view rest = st.file.Rest();
  size_t at = 0;
  int r = 1;
  for (; r <= LoadRequest.numSamples && r <= WorkArray.samples; ++r) {
    if (throttle.Due()) {
      st.file.Skip(at);
      at = 0;
      UpdateProgress(st, r, expected);
      column.Take();
      rest = st.file.Rest();
      if (r > WorkArray.samples) break;
    }
    if (generated) column[0][r] = x;
    const char* b = rest.data() + at;
    if (rest.size() - at < rowBytes) {
      // The block ends inside this row: the singles it still holds are kept.
      const int whole = static_cast<int>((rest.size() - at) / 4);
      for (int i = 0; i < whole && i < stored; ++i) column[i + first][r] = LittleEndianSingle(b + 4 * i);
      at = rest.size();
      break;
    }
    if (stored == kMaxSignals + 1) {
      // The common whole row (X and six signals), unrolled.
      for (int i = 0; i < kMaxSignals + 1; ++i) column[i][r] = LittleEndianSingle(b + 4 * i);
    } else {
      for (int i = 0; i < stored; ++i) column[i + first][r] = LittleEndianSingle(b + 4 * i);
    }
    at += rowBytes;
    x += interval;
  }
  st.file.Skip(at);
  return r - 1;
}

// The windows of the data set just read: each takes its mapped columns.
void CommitDataSet(int first) {
  if (!LoadRequest.mapGiven || AppState.loadWindowCount == 0) MapAllSignals(first);
  int count = AppState.loadWindowCount;
  for (int w = first; w < first + count; ++w) {
    if (w < 1 || w > kMaxSlots) throw Fault(FaultCode::SubscriptRange);
    PlotWindow& rec = WindowTable[w];
    rec.numSamples = LoadRequest.numSamples;
    if (rec.numSignals == 0) {
      // A window that a map entry left without columns takes them all.
      rec.numSignals = LoadRequest.numSignals;
      for (int k = 1; k <= rec.numSignals; ++k) rec.signalMap[static_cast<size_t>(k)] = static_cast<uint8_t>(k);
    }
    if (rec.numSignals > kMaxSignals) throw Fault(FaultCode::SubscriptRange);
    rec.signalMap[static_cast<size_t>(rec.numSignals) + 1] = 0;
    LoadStepText = "Creating data array #" + std::to_string(w) + "  (" + std::to_string(rec.numSamples) + "x" +
                   std::to_string(rec.numSignals) + ")";
    SetStatusText(LoadStepText);
    for (int k = 1; k <= rec.numSignals; ++k) {
      int col = rec.signalMap[static_cast<size_t>(k)];
      if (col == 0 || col > LoadRequest.numSignals) throw Fault(FaultCode::SubscriptRange);
    }
    CommitWindowData(w);
  }
}

// The data rows left in the file after the data set just read.
int CountRowsLeft(ReadState& st) {
  int rows = 0;
  while (!st.file.Ended())
    if (IsNumericLine(st.file.NextLine())) ++rows;
  return rows;
}

// Rows that went on over several windows are said once the run of them ends:
// "40000 rows: window 1 holds rows 1-32767, window 2 the rest".
void ReportContinuedRows(ReadState& st) {
  if (st.chain.size() > 1) {
    long total = 0;
    for (const auto& c : st.chain) total += c.second;
    std::string text = std::to_string(total) + " rows:";
    long from = 1;
    for (size_t i = 0; i < st.chain.size(); ++i) {
      const auto& c = st.chain[i];
      text += (i == 0 ? " window " : ", window ") + std::to_string(c.first);
      if (i + 1 == st.chain.size())
        text += " the rest";
      else
        text += (i == 0 ? " holds rows " : " rows ") + std::to_string(from) + "-" + std::to_string(from + c.second - 1);
      from += c.second;
    }
    NoteLoad(0, 0, text + " (a window holds at most " + std::to_string(kMaxSamples) + " samples)", text);
  }
  st.chain.clear();
  st.full = false;
}

// The data set just read stopped because its window was full, not at the
// end of its rows.
bool g_lastSetFilled = false;
bool LastSetFilled() { return g_lastSetFilled; }

// One data set: header, data, windows. False when the file holds no more.
bool ReadDataSet(ReadState& st) {
  int first = st.base + st.done;
  if (!LoadSlotAvailable(first)) return false;
  AppState.firstLoadWindow = static_cast<uint8_t>(first);
  AppState.loadWindowCount = 0;
  ResetLoadRequest();
  // Every data set's first window starts from the template, unless a
  // multi-window entry of this load prepared it already.
  if (!WindowTable[first].prepared) PrepareLoadWindow(first);
  const long lineBefore = st.file.LineNumber();
  ScanHeader();
  // Rows right after a data set that filled its window: the same data
  // going on in the next window.
  const bool continues = st.full && LoadRequest.scanState == 2 && st.file.LineNumber() == lineBefore + 1;
  // A header without data adds nothing; a single data line at the very end
  // still goes on, to say that one row is not enough.
  if (st.file.Ended() && LoadRequest.scanState != 2) return false;
  // Windows of a file that the header opened come before this data set's.
  first = st.base + st.done;
  if (!LoadSlotAvailable(first)) return false;
  if (!LoadRequest.binary)
    CountSignals();
  else
    st.fileColumns = LoadRequest.numSignals;
  if (LoadRequest.numSignals > kMaxSignals) {
    PUi().MessageBox("Error: Each Window is limited to " + IntText(kMaxSignals) + " signals per window.",
                     MsgIcon::Critical, MsgButtons::Ok, "");
    LoadRequest.numSignals = kMaxSignals;
  }
  if (LoadRequest.numSignals == 0) StopLoad("No signals found? Check file format.");
  if (LoadRequest.numSamples == 0) LoadRequest.numSamples = kMaxSamples;
  WorkArray.Redim(std::max<int>(LoadRequest.numSamples, 0), LoadRequest.numSignals);
  ReadDataRows();
  if (LoadRequest.numSamples < 2) StopLoad("Need at least 2 samples to construct plot.");
  CommitDataSet(first);
  LoadNotices.lastSetSlot = first;
  LoadNotices.lastSetColumns = st.fileColumns;
  if (!continues) ReportContinuedRows(st);
  st.chain.push_back({first, LoadRequest.numSamples});
  st.full = !LoadRequest.binary && LastSetFilled();
  st.done += AppState.loadWindowCount;
  return true;
}

void FinishRead(ReadState& st) {
  ReportContinuedRows(st);
  AppState.firstLoadWindow = static_cast<uint8_t>(st.base);
  AppState.loadWindowCount = static_cast<uint8_t>(st.done);
  st.file.Close();
  PUi().SetBusyPointer(false);
}

void ReportLoadError(ReadState& st, const std::string& description) {
  PUi().MessageBox("Error: [" + description + "] " + LoadStepText, MsgIcon::Critical, MsgButtons::Ok, "");
  SetStatusText("Error - Data File not correctly loaded.");
  PUi().SetProgress(0, false);
  LoadRequest.numSignals = 0;
  LoadRequest.numSamples = 0;
  // The windows of the data sets read completely before stay.
  FinishRead(st);
  AppState.busyCode = kBusyLoadFailed;
}

// Slots this read prepared but did not commit (a failing data set, the
// surplus entries of a multi-window line) are free again, unless a window
// shows them: no slot is left half in use.
void FreeUncommittedSlots(const ReadState& st) {
  int from = std::max(st.base + st.done, 1);
  for (int w = from; w <= kMaxSlots; ++w) {
    PlotWindow& rec = WindowTable[w];
    bool touched = rec.prepared || (st.done == 0 && w == st.base);
    if (!touched || PMdi().HasPlotWindow(w)) continue;
    rec.dataSetName.clear();
    rec.numSamples = 0;
    rec.numSignals = 0;
    rec.prepared = kFalse;
    SlotSamples[w] = SampleMatrix{};
  }
}

}  // namespace

void ScanHeader() {
  ReadState& st = Current();
  SetStatusText("Scanning data header");
  PUi().SetProgress(0, false);
  LoadRequest.scanState = 0;
  while (LoadRequest.scanState == 0 && !st.file.Ended()) {
    std::string line(st.file.NextLine());
    // "#" remarks are other tools' comments, never read: any text may stand there.
    if (!line.empty() && line[0] == '#') continue;
    for (unsigned char c : line)
      if (c >= 128) StopLoad("Illegal characters found in data header. (ASCII>127)");
    std::string lower = ToLower(line);
    // The end of the header is one of these; the first that fits decides.
    if (IsDataMarker(lower)) {
      LoadRequest.scanState = 1;
    } else if (StartsWith(lower, "\"") && !Contains(lower, "//")) {
      ApplyQuotedNames(line);
      LoadRequest.scanState = 1;
    } else if (IsNumericLine(line)) {
      LoadRequest.firstDataLine = line;
      LoadRequest.scanState = 2;
    }
    if (LoadRequest.scanState == 0) ApplyHeaderLine(line);
  }
  if (LinkState < 2 && LoadRequest.scanState == 0 && AppState.loadWindowCount == 0 && st.done == 0)
    StopLoad("No data found during data header scan? Check data format.");
}

void CountSignals() {
  ReadState& st = Current();
  LoadStepText = "Scanning first data set for signals.";
  SetStatusText(LoadStepText);
  if (LoadRequest.firstDataLine.empty()) LoadRequest.firstDataLine = std::string(st.file.NextLine());
  const std::string& written = LoadRequest.firstDataLine;
  std::string points;
  const std::string_view row = WithDecimalPoints(written, points);
  std::vector<std::string_view> fields;
  int count = SplitFields(row, fields, 0);  // only counted: a row may be very long
  int signals = LoadRequest.intervalGiven ? count : count - 1;
  if (!Contains(written, ",") && !Contains(written, "\t")) {
    LoadRequest.scanState = 5;
  } else {
    LoadRequest.scanState = 3;
    std::string_view head = FirstTokenWithSeparator(row);
    if (signals > 1 && LeadingNumber(head) == 0.0 && !Contains(head, "0")) {
      LoadRequest.scanState = 4;  // a label field leads each row
      --signals;
    }
  }
  if (signals <= 0) StopLoad("No signals found? Check file format.");
  st.fileColumns = signals;
  // More than 6 are reported and cut by the caller; the byte keeps "many".
  LoadRequest.numSignals = static_cast<uint8_t>(std::min(signals, 255));
}

void ReadDataRows() {
  ReadState& st = Current();
  const bool known = LoadRequest.numSamples != kMaxSamples;
  long expected = LoadRequest.numSamples;
  if (!known) {
    if (LoadRequest.firstDataLine.empty()) {
      if (LoadRequest.binary) StopLoad("Binary data need a declared number of samples (num_samp).");
      StopLoad("No data found during data header scan? Check data format.");
    }
    expected = static_cast<long>(
        Nearest(static_cast<double>(st.file.Length()) / static_cast<double>(LoadRequest.firstDataLine.size())));
  }
  int n = LoadRequest.numSignals;
  SetStatusText("Loading " + IntText(n) + " signal" + (n > 1 ? "s" : "") + " @" + IntText(expected) +
                (known ? "" : " (est)") + " samples each");
  PUi().SetProgressColor(16777088);  // light cyan
  PUi().SetProgress(0, true);
  int rows = LoadRequest.binary ? ReadBinaryRows(st, expected) : ReadAsciiRows(st, expected);
  g_lastSetFilled = rows == LoadRequest.numSamples && !st.file.Ended();
  if (!known)
    LoadRequest.numSamples = static_cast<int16_t>(rows);
  else if (rows != LoadRequest.numSamples)
    // A short binary block is said as well: its missing rows stay 0.
    ReportRowCountMismatch();
  PUi().SetProgress(0, false);
}

void ReadDataFile() {
  if (LoadRequest.path.empty() && LinkState == 0) {
    PUi().MessageBox("No File selected to LOAD", MsgIcon::Question, MsgButtons::Ok, "");
    return;
  }
  if (g_reads.empty()) {
    BeginLoadNotices(LoadRequest.path);
    g_openedByEntries = 0;
    g_nestingReported = false;
    LoadAbortRequested = false;
  }
  ReadState st;
  st.base = std::max<int>(AppState.firstLoadWindow, 1);
  ReadScope scope(&st);
  // Flags of earlier loads do not count: this load prepares afresh.
  for (int w = st.base; w <= kMaxSlots; ++w) WindowTable[w].prepared = kFalse;
  try {
    LoadStepText = "Opening file";
    SetStatusText("Opening file " + LoadRequest.path);
    st.file.Open(LoadRequest.path);
    if (g_reads.size() == 1) LoadNotices.fileLength = st.file.Length();
    const bool command = LinkState == 3 && LoadRequest.scanState != 99;
    if (command) {
      // A command from another program: every line is an entry, no data.
      ScanHeader();
    } else {
      AppState.loadWindowCount = 0;
      // An empty file says so, as a file of blank lines does.
      if (st.file.Ended() && LinkState < 2) StopLoad("No data found during data header scan? Check data format.");
      LinkRowsDropped = 0;
      while (!st.file.Ended()) {
        if (!ReadDataSet(st)) break;
        if (LinkState == -1) {
          LinkRowsDropped = CountRowsLeft(st);
          break;
        }
      }
    }
    FinishRead(st);
    AppState.busyCode = kBusyLoading;
    // A read that ran its data sets (not a command) ends with the File
    // Operations dialog out of the way of the new windows.
    if (!command) HideFileDialogForReading();
  } catch (const LoadStopped&) {
    ReportLoadError(st, kLoadStoppedText);
  } catch (const Fault& f) {
    ReportLoadError(st, f.text());
  } catch (const std::bad_alloc&) {
    ReportLoadError(st, FaultText(FaultCode::OutOfMemory));
  } catch (const std::length_error&) {
    ReportLoadError(st, FaultText(FaultCode::OutOfMemory));
  } catch (const std::exception& e) {
    ReportLoadError(st, e.what());
  }
  FreeUncommittedSlots(st);
}

void ReadNestedDataFile(const std::string& path) {
  if (static_cast<int>(g_reads.size()) >= kMaxNestedFiles || g_openedByEntries >= kMaxOpenedFiles) {
    if (!g_nestingReported) {
      g_nestingReported = true;
      PUi().MessageBox("Error: open_file entries nest too deeply or open too many files (at most " +
                           std::to_string(kMaxNestedFiles) + " files open at once and " +
                           std::to_string(kMaxOpenedFiles) + " opened in one load). Not read:\n" + path,
                       MsgIcon::Critical, MsgButtons::Ok, "");
    }
    return;
  }
  ++g_openedByEntries;
  ReadState* parent = g_reads.empty() ? nullptr : g_reads.back();
  // The read that met the entry goes on afterwards with its own header.
  const LoadRequestRecord request = LoadRequest;
  const int16_t outputTarget = OutputTarget;
  const Flag exitAfterLoad = ExitAfterLoad;
  const std::string date = AppState.date, time = AppState.time, step = LoadStepText;
  const uint8_t windowCount = AppState.loadWindowCount;
  LoadRequest.path = path;
  ReadDataFile();
  int nestedWindows = AppState.loadWindowCount;
  LoadRequest = request;
  if (outputTarget != 0) OutputTarget = outputTarget;  // a print request of either file holds
  if (exitAfterLoad) ExitAfterLoad = kTrue;
  AppState.date = date;
  AppState.time = time;
  LoadStepText = step;
  if (!parent) return;
  // The other file's windows come first; the data set being read moves on
  // to the slot after them.
  parent->done += nestedWindows;
  AppState.loadWindowCount = windowCount;
  int first = parent->base + parent->done;
  AppState.firstLoadWindow = static_cast<uint8_t>(std::min(first, 255));
  if (first >= 1 && first <= kMaxSlots && !WindowTable[first].prepared) PrepareLoadWindow(first);
}
