#include "workbench/follow_file.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <stdexcept>
#include <utility>

#include <sys/stat.h>

#include "core/commands.h"
#include "files/settings.h"
#include "files/settings_section.h"
#include "core/fault.h"
#include "workbench/file_operations.h"
#include "core/globals.h"
#include "core/numbers.h"
#include "core/status.h"
#include "core/window_data.h"
#include "workbench/work_guard.h"
#include "files/data_reader.h"
#include "files/field_number.h"
#include "files/header_language.h"
#include "files/load_notices.h"
#include "files/spice_tables.h"
#include "files/value_split.h"
#include "platform/platform.h"
#include "workbench/draw_plot.h"
#include "plot/range_boxes.h"
#include "workbench/replay.h"
#include "plot/scaling.h"
#include "workbench/context.h"

std::array<FollowState, kMaxSlots + 1> FollowTable;

namespace {

constexpr size_t kTailBytes = 64;
bool g_inTick = false;

std::string NameOfPath(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// One stat call: this runs for every followed window many times a second.
bool Stat(const std::string& path, uintmax_t& length, long long& stamp) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  length = static_cast<uintmax_t>(st.st_size);
  stamp = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  return true;
}

// Bytes [from, from + count) of the file; fewer when it is shorter.
std::string ReadBytes(const std::string& path, uintmax_t from, uintmax_t count) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  in.seekg(static_cast<std::streamoff>(from));
  std::string s(static_cast<size_t>(count), '\0');
  in.read(s.data(), static_cast<std::streamsize>(count));
  s.resize(static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
  return s;
}

// Remembers the file as the window's data now stand for it.
void NoteFileState(FollowState& fs, uintmax_t length) {
  fs.length = length;
  uintmax_t from = length > kTailBytes ? length - kTailBytes : 0;
  fs.tail = ReadBytes(fs.path, from, length - from);
  fs.endsWithLineEnd = !fs.tail.empty() && (fs.tail.back() == '\n' || fs.tail.back() == '\r');
  uintmax_t now = 0;
  long long stamp = 0;
  if (Stat(fs.path, now, stamp)) {
    fs.seenLength = now;
    fs.seenStamp = stamp;
    fs.stamp = now == length ? stamp : 0;  // grown since the read: a change to pick up
  }
}

// The file is what was read, and more after it.
bool OnlyGrew(const FollowState& fs, uintmax_t length) {
  if (length < fs.length || !fs.endsWithLineEnd) return false;
  return ReadBytes(fs.path, fs.length - fs.tail.size(), fs.tail.size()) == fs.tail;
}

// The layout of the rows of the file's last data set, from the read just done.
void NoteLayout(FollowState& fs, int slot) {
  const PlotWindow& w = WindowTable[slot];
  const bool spice = fs.fileType == "Spice" || fs.fileType == "Spice Raw";
  // A data set before the file's last one lies before its end: growth leaves it alone.
  fs.earlierSet = !spice && LoadNotices.lastSetSlot > 0 && slot < LoadNotices.lastSetSlot;
  fs.appendable = !spice && !LoadRequest.binary &&
                  slot >= LoadNotices.lastSetSlot && LoadNotices.lastSetSlot > 0 && w.loadOperation == 0 &&
                  w.loadConversion == 0 && LoadNotices.lastSetColumns > 0;
  fs.generatedX = LoadRequest.intervalGiven != 0;
  fs.interval = LoadRequest.interval;
  fs.xStart = LoadRequest.xStart;
  fs.skip = LoadRequest.scanState == 4 ? 1 : 0;
  fs.fileColumns = LoadNotices.lastSetColumns;
  fs.rowsRead = w.numSamples;
}

void Say(FollowState& fs, const std::string& text) {
  fs.lastStatus = text;
  SetStatusText(text);
}

std::array<std::string*, 4> RangeTexts(int slot) {
  WindowControls& f = WindowForms[slot];
  return {&f.txtX1, &f.txtX2, &f.txtY1, &f.txtY2};
}
std::array<float*, 4> Ranges(int slot) {
  PlotWindow& w = WindowTable[slot];
  return {&w.xMin, &w.xMax, &w.yMin, &w.yMax};
}

// Draws the window again from its new samples: ranges that came from the
// data follow it, typed ones stay; the view-only zoom and pan stay.
void RedrawFollowed(int slot) {
  FollowState& fs = FollowTable[slot];
  const uint8_t own = CurrentWindow;
  PlotWindow& w = WindowTable[slot];
  CurrentWindow = static_cast<uint8_t>(slot);
  LoadWorkArray(slot);
  auto texts = RangeTexts(slot);
  auto ranges = Ranges(slot);
  std::array<std::string, 4> typed;
  std::array<bool, 4> follows{};
  for (int i = 0; i < 4; ++i) {
    follows[i] = fs.autoRange[i] && *texts[i] == fs.autoText[i];
    typed[i] = *texts[i];
    if (follows[i]) *ranges[i] = kUnsetRange;
  }
  const int16_t span = w.zoomSpan, ox = w.viewOriginX, oy = w.viewOriginY;
  const float xs = w.xScale, ys = w.yScale;
  try {
    Rescale(0);
  } catch (const Fault&) {
  }
  WriteRangeBoxes();
  for (int i = 0; i < 4; ++i)
    if (!follows[i]) *texts[i] = typed[i];
  DrawPlot();
  // A range that follows the data shows it now; one the user set keeps
  // what the data showed last, so it stays his at the next change too.
  for (int i = 0; i < 4; ++i)
    if (follows[i]) fs.autoText[i] = *texts[i];
  // The picture of the whole view area is new; the part the user looked at
  // (view-only zoom and pan) stays.
  if (w.zoomSpan != span || w.xScale != xs || w.yScale != ys || w.viewOriginX != ox || w.viewOriginY != oy) {
    w.zoomSpan = span;
    ShowWindowView(xs, ys, ox, oy);
  }
  // The window that was current is the working context again, with its samples.
  CurrentWindow = own;
  if (own != slot && SlotInUse(own)) {
    // Its view-only zoom and pan are its own: putting the context back keeps them.
    PlotWindow& o = WindowTable[own];
    const int16_t oSpan = o.zoomSpan, oX = o.viewOriginX, oY = o.viewOriginY;
    const float oXs = o.xScale, oYs = o.yScale;
    RestoreContext();
    o.zoomSpan = oSpan;
    o.viewOriginX = oX;
    o.viewOriginY = oY;
    o.xScale = oXs;
    o.yScale = oYs;
  }
}

// A user interface that asks nobody: a re-read must not stop on a question
// (a half-written row would ask about a missing column). Every box counts
// as a failure of the read; status texts and progress stay invisible.
class QuietUi : public Ui {
 public:
  MsgAnswer MessageBox(const std::string& text, MsgIcon, MsgButtons buttons, const std::string&) override {
    // What the first load of the file already said and the user let pass
    // (a header line of column names, more than six columns) is no failure.
    if (text.rfind("Unrecognized data header keyword", 0) == 0 || text.rfind("Error: Each Window is limited", 0) == 0)
      return MsgAnswer::Ok;
    if (failure.empty()) failure = text;
    switch (buttons) {
      case MsgButtons::Ok: return MsgAnswer::Ok;
      case MsgButtons::YesNo: return MsgAnswer::No;
      case MsgButtons::AbortRetryIgnore: return MsgAnswer::Abort;
      default: return MsgAnswer::Cancel;
    }
  }
  bool InputBox(const std::string&, const std::string&, std::string&) override { return false; }
  void Beep() override {}
  void SetStatusCaption(const std::string& caption) override { status_ = caption; }
  std::string StatusCaption() const override { return status_; }
  void SetProgress(int, bool) override {}
  void SetBusyPointer(bool) override {}
  void DoEvents() override {}
  std::string failure;

 private:
  std::string status_;
};

// Everything a read touches, kept aside while the file is read again into
// empty slots, and put back afterwards.
struct SavedState {
  std::array<PlotWindow, kMaxSlots + 1> table;
  std::array<SampleMatrix, kMaxSlots + 1> samples;
  std::array<WindowControls, kMaxSlots + 1> forms;
  SampleMatrix work;
  uint8_t current;
  AppStateRecord app;
  LoadRequestRecord request;
  AppOptionsRecord options;
  PrintSettingsRecord print;
  int16_t output, link;
  Flag exitAfter;
  std::string step;
  LoadNoticeLog notices;
  CommandState commands;
  std::array<int8_t, kMaxSlots + 1> followRequests;
  bool dialogVisible;
  int workSlot;

  SavedState()
      : table(WindowTable), samples(std::move(SlotSamples)), forms(WindowForms), work(std::move(WorkArray)),
        current(CurrentWindow), app(AppState), request(LoadRequest), options(AppOptions), print(PrintSettings),
        output(OutputTarget), link(LinkState), exitAfter(ExitAfterLoad), step(LoadStepText), notices(LoadNotices),
        commands(Commands), followRequests(FollowHeaderRequest), dialogVisible(FileDialog.visible),
        workSlot(WorkArraySlot) {}
  void Restore() {
    WindowTable = table;
    SlotSamples = std::move(samples);
    WindowForms = forms;
    WorkArray = std::move(work);
    CurrentWindow = current;
    AppState = app;
    LoadRequest = request;
    AppOptions = options;
    PrintSettings = print;
    OutputTarget = output;
    LinkState = link;
    ExitAfterLoad = exitAfter;
    LoadStepText = step;
    LoadNotices = notices;
    Commands = commands;
    FollowHeaderRequest = followRequests;
    FileDialog.visible = dialogVisible;
    WorkArraySlot = workSlot;
  }
};

// What a re-read gave for the window.
struct Reread {
  bool ok = false;
  std::string reason;
  PlotWindow record;
  SampleMatrix samples;
  LoadNoticeLog notices;
  LoadRequestRecord request;
};

Reread ReadAgain(const FollowState& fs) {
  Reread out;
  SavedState saved;
  QuietUi quiet;
  Ui* real = Platform().ui;
  Platform().ui = &quiet;
  HeaderCommandsHeld = true;
  try {
    for (int w = 1; w <= kMaxSlots; ++w) {
      WindowTable[w] = PlotWindow{};
      WindowTable[w].symbols = saved.table[w].symbols;
      SlotSamples[w] = SampleMatrix{};
    }
    FileDialog.visible = false;
    ResetLoadRequest();
    LoadRequest.path = fs.path;
    LoadRequest.fileType = fs.fileType;
    LinkState = 0;
    OutputTarget = 0;
    AppState.firstLoadWindow = 1;
    AppState.loadWindowCount = 0;
    AppState.busyCode = kBusyLoading;
    InitWindowRecord(0, 1);
    if (fs.fileType == "Spice" || fs.fileType == "Spice Raw")
      ReadSpiceFile();
    else
      ReadDataFile();
    const int slot = 1 + fs.ordinal;
    if (!quiet.failure.empty()) {
      out.reason = quiet.failure;
    } else if (AppState.busyCode == kBusyLoadFailed) {
      out.reason = "the file did not load";
    } else if (fs.ordinal >= AppState.loadWindowCount || !SlotInUse(slot)) {
      out.reason = "the file no longer holds this window's data set";
    } else {
      out.ok = true;
      out.record = WindowTable[slot];
      out.samples = std::move(SlotSamples[slot]);
      out.notices = LoadNotices;
      out.request = LoadRequest;
    }
  } catch (const Fault& f) {
    out.reason = f.text();
  } catch (const std::bad_alloc&) {
    out.reason = FaultText(FaultCode::OutOfMemory);
  } catch (const std::exception& e) {
    out.reason = e.what();
  }
  Platform().ui = real;
  HeaderCommandsHeld = false;
  saved.Restore();
  // The question a half-written row raised, without its line breaks.
  std::replace(out.reason.begin(), out.reason.end(), '\n', ' ');
  return out;
}

void ClampMarker(PlotWindow& w) {
  if (w.markerSample > w.numSamples) w.markerSample = w.numSamples;
  if (w.markerSignal > w.numSignals) w.markerSignal = w.numSignals;
}

// One row of the file as X and Y columns; false when it is no row of the data set.
bool ParseRow(const FollowState& fs, std::string_view row, std::vector<float>& values,
              std::vector<std::string_view>& fields, std::string& points) {
  row = WithDecimalPoints(row, points);
  if (row.empty() || row[0] == '#' || row[0] == '/') return false;
  if (row.find('0') == std::string_view::npos && LeadingNumber(row) == 0.0) return false;
  int n = SplitFields(row, fields);
  const int wanted = fs.fileColumns + (fs.generatedX ? 0 : 1);
  if (n - fs.skip != wanted) return false;
  values.assign(static_cast<size_t>(fs.fileColumns) + 1, 0.0f);
  for (int i = 0; i < wanted; ++i) {
    double v = FieldNumber(fields[static_cast<size_t>(fs.skip + i)]);
    if (!(v >= -3.402823466e38 && v <= 3.402823466e38)) return false;
    values[static_cast<size_t>(fs.generatedX ? i + 1 : i)] = static_cast<float>(v);
  }
  return true;
}

}  // namespace

void SetFollowNewWindows(bool on) {
  FollowNewWindows = on;
  WriteSettingsKeys({SettingsKey::FollowNew}, true);
}

void FollowNewWindow(int slot, int ordinal) {
  if (slot < 1 || slot > kMaxSlots) return;
  FollowState fs;
  if (LinkState != 0 || LoadRequest.path.empty()) {
    FollowTable[slot] = fs;  // data of a link have no file of their own
    return;
  }
  fs.path = LoadRequest.path;
  fs.fileType = LoadRequest.fileType;
  fs.ordinal = ordinal;
  int8_t asked = FollowHeaderRequest[slot];
  fs.on = asked >= 0 ? asked == 1 : FollowNewWindows;
  const PlotWindow& w = WindowTable[slot];
  fs.autoRange = {w.xMin == kUnsetRange, w.xMax == kUnsetRange, w.yMin == kUnsetRange, w.yMax == kUnsetRange};
  NoteLayout(fs, slot);
  NoteFileState(fs, LoadNotices.fileLength ? LoadNotices.fileLength : 0);
  FollowTable[slot] = fs;
}

void FollowWindowDrawn(int slot) {
  if (slot < 1 || slot > kMaxSlots) return;
  FollowState& fs = FollowTable[slot];
  auto texts = RangeTexts(slot);
  for (int i = 0; i < 4; ++i) fs.autoText[i] = *texts[i];
}

bool FollowsFile(int slot) { return slot >= 1 && slot <= kMaxSlots && FollowTable[slot].on; }

bool SetFollowFile(int slot, bool on) {
  if (slot < 1 || slot > kMaxSlots || !SlotInUse(slot)) return false;
  FollowState& fs = FollowTable[slot];
  if (on && fs.path.empty()) {
    SetStatusText("Follow File: window " + std::to_string(slot) + " was not loaded from a file");
    fs.on = false;
    return false;
  }
  fs.on = on;
  if (on) {
    // A change made while it did not follow is picked up now.
    fs.changedAt = -1;
    fs.firstChangeAt = -1;
    fs.stamp = 0;
    SetStatusText("Window " + std::to_string(slot) + " follows " + NameOfPath(fs.path));
  } else {
    SetStatusText("Window " + std::to_string(slot) + " no longer follows its file");
  }
  return true;
}

std::vector<std::string> FollowedPaths() {
  std::vector<std::string> paths;
  for (int w = 1; w <= kMaxSlots; ++w)
    if (FollowTable[w].on && std::find(paths.begin(), paths.end(), FollowTable[w].path) == paths.end())
      paths.push_back(FollowTable[w].path);
  return paths;
}

bool AppendFollowedRows(int slot) {
  FollowState& fs = FollowTable[slot];
  PlotWindow& w = WindowTable[slot];
  uintmax_t length = 0;
  long long stamp = 0;
  if (!fs.appendable || !fs.endsWithLineEnd || !Stat(fs.path, length, stamp) || length <= fs.length) return false;
  // A window whose signals were changed since (Signal Panel, equations into
  // new signals) no longer matches the file's columns: read it all again.
  if (SlotSamples[slot].signals != w.numSignals || SlotSamples[slot].samples != w.numSamples) return false;
  for (int k = 1; k <= w.numSignals; ++k) {
    int col = w.signalMap[static_cast<size_t>(k)];
    if (col < 1 || col > fs.fileColumns) return false;
  }
  // Growth only: the bytes before the old end are still those that were
  // read. One read takes them and what was added.
  const uintmax_t from = fs.length - fs.tail.size();
  std::string added = ReadBytes(fs.path, from, length - from);
  if (added.compare(0, fs.tail.size(), fs.tail) != 0) return false;
  added.erase(0, fs.tail.size());
  // Whole lines only: a row still being written waits for its line end.
  size_t end = added.find_last_of("\r\n");
  if (end == std::string::npos) return true;  // nothing to show yet
  added.resize(end + 1);
  std::vector<std::vector<float>> rows;
  std::vector<std::string_view> fields;
  std::vector<float> values;
  std::string points;
  for (size_t pos = 0; pos < added.size();) {
    size_t e = added.find_first_of("\r\n", pos);
    std::string_view line(added.data() + pos, e - pos);
    pos = e + 1;
    if (line.empty() && added[e] == '\n' && e > 0 && added[e - 1] == '\r') continue;  // CR LF
    if (!ParseRow(fs, line, values, fields, points)) return false;  // no plain row: read it all again
    rows.push_back(values);
  }
  const int signals = w.numSignals;
  const long have = w.numSamples;
  const long total = have + static_cast<long>(rows.size());
  const long keep = std::min<long>(total, kMaxSamples);
  const long drop = total - keep;  // the oldest samples leave a full window
  SampleMatrix m;
  m.Redim(static_cast<int>(keep), signals);
  const SampleMatrix& old = SlotSamples[slot];
  for (int c = 0; c <= signals; ++c) {
    float* dst = m.column(c) + 1;
    long fromOld = std::max<long>(have - drop, 0);
    if (fromOld > 0) std::memcpy(dst, old.column(c) + 1 + (have - fromOld), static_cast<size_t>(fromOld) * sizeof(float));
    long r0 = std::max<long>(drop - have, 0);
    for (size_t r = static_cast<size_t>(r0); r < rows.size(); ++r) {
      long at = fromOld + static_cast<long>(r) - r0;
      float v;
      if (c == 0)
        v = fs.generatedX ? fs.xStart + static_cast<float>(fs.rowsRead + static_cast<long>(r)) * fs.interval : rows[r][0];
      else
        v = rows[r][w.signalMap[static_cast<size_t>(c)]];
      dst[at] = v;
    }
  }
  SlotSamples[slot] = std::move(m);
  w.numSamples = static_cast<int16_t>(keep);
  if (drop > 0 && w.markerSample > 0) w.markerSample = static_cast<int16_t>(std::max<long>(w.markerSample - drop, 1));
  ClampMarker(w);
  fs.rowsRead += static_cast<long>(rows.size());
  // The file as the window now stands for it, from what was just read.
  fs.length += added.size();
  fs.tail += added;
  if (fs.tail.size() > kTailBytes) fs.tail.erase(0, fs.tail.size() - kTailBytes);
  fs.endsWithLineEnd = true;
  fs.seenLength = length;
  fs.seenStamp = stamp;
  fs.stamp = fs.length == length ? stamp : 0;  // a row still being written: look again
  ++fs.updates;
  if (drop > 0)
    Say(fs, "Window " + std::to_string(slot) + " follows " + NameOfPath(fs.path) + ": " +
                std::to_string(fs.rowsRead) + " rows, the last " + std::to_string(keep) + " shown");
  else
    Say(fs, "Window " + std::to_string(slot) + " follows " + NameOfPath(fs.path) + ": " + std::to_string(keep) +
                " rows");
  return true;
}

bool RereadFollowedFile(int slot) {
  FollowState& fs = FollowTable[slot];
  uintmax_t length = 0;
  long long stamp = 0;
  Stat(fs.path, length, stamp);
  Reread r = ReadAgain(fs);
  if (!r.ok) {
    // The window stays as it was; the next change tries again.
    fs.stamp = stamp;
    fs.length = length;
    fs.appendable = false;
    Say(fs, "Follow File: window " + std::to_string(slot) + " kept, " + NameOfPath(fs.path) +
                " did not read: " + r.reason);
    return false;
  }
  PlotWindow& w = WindowTable[slot];
  w.dataSetName = r.record.dataSetName;
  w.signalNames = r.record.signalNames;
  w.signalUnits = r.record.signalUnits;
  w.numSamples = r.record.numSamples;
  w.numSignals = r.record.numSignals;
  w.signalMap = r.record.signalMap;
  SlotSamples[slot] = std::move(r.samples);
  ClampMarker(w);
  // The layout of the new read, for rows that follow.
  const LoadNoticeLog notices = LoadNotices;
  const LoadRequestRecord request = LoadRequest;
  LoadNotices = r.notices;
  LoadRequest = r.request;
  NoteLayout(fs, 1 + fs.ordinal);
  fs.rowsRead = w.numSamples;
  LoadNotices = notices;
  LoadRequest = request;
  NoteFileState(fs, r.notices.fileLength ? r.notices.fileLength : length);
  fs.stamp = stamp;
  ++fs.updates;
  Say(fs, "Window " + std::to_string(slot) + " read again from " + NameOfPath(fs.path) + ": " +
              std::to_string(w.numSamples) + " rows");
  return true;
}

bool FollowTick() {
  bool any = false;
  for (int w = 1; w <= kMaxSlots; ++w) {
    FollowState& fs = FollowTable[w];
    if (!fs.on) continue;
    if (!SlotInUse(w) || !PMdi().HasPlotWindow(w)) {
      fs = FollowState{};  // the window is gone
      continue;
    }
    any = true;
  }
  // Nothing while a load, a drawing or a dialog runs, and never from inside itself.
  if (!any || g_inTick || AppState.busyCode != kBusyIdle || FileDialog.visible || WorkRunning()) return any;
  g_inTick = true;
  const long long now = PClock().TickCount();
  for (int w = 1; w <= kMaxSlots; ++w) {
    FollowState& fs = FollowTable[w];
    if (!fs.on) continue;
    uintmax_t length = 0;
    long long stamp = 0;
    if (!Stat(fs.path, length, stamp)) continue;  // being replaced: wait for it
    if (length != fs.seenLength || stamp != fs.seenStamp) {
      fs.seenLength = length;
      fs.seenStamp = stamp;
      fs.changedAt = now;
      if (fs.firstChangeAt < 0) fs.firstChangeAt = now;
    }
    if (fs.changedAt < 0 && (length != fs.length || stamp != fs.stamp) && fs.stamp != 0) {
      fs.changedAt = now;  // changed before this window looked
      fs.firstChangeAt = now;
    }
    const bool settled = fs.changedAt >= 0 && (now - fs.changedAt >= kFollowQuietMs ||
                                               now - fs.firstChangeAt >= kFollowMaxWaitMs);
    const bool unseen = fs.stamp == 0;
    if (!settled && !unseen) continue;
    fs.changedAt = -1;
    fs.firstChangeAt = -1;
    if (!unseen && length == fs.length && stamp == fs.stamp) continue;
    WorkScope work(WorkKind::Load);  // what the events of a redraw must not start meanwhile
    const long before = fs.updates;
    if (fs.earlierSet && OnlyGrew(fs, length)) {
      NoteFileState(fs, length);
      fs.stamp = stamp;
      continue;
    }
    if (!AppendFollowedRows(w)) RereadFollowedFile(w);
    if (fs.stamp == 0 || fs.length == length) fs.stamp = stamp;
    if (fs.updates != before) {
      RedrawFollowed(w);
      SetStatusText(fs.lastStatus);  // what changed, over what the drawing said
    }
  }
  g_inTick = false;
  return true;
}
