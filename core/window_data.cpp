#include "core/window_data.h"

#include <cstring>

#include "core/globals.h"
#include "platform/platform.h"
#include "core/hooks.h"

namespace {
bool ValidSlot(int slot) { return slot >= 1 && slot <= kMaxSlots; }

void CopyWhole(const SampleMatrix& from, SampleMatrix& to) {
  // Take the source's shape without clearing: the block copy overwrites
  // every element, so a zero fill would only double the memory traffic.
  to.samples = from.samples;
  to.signals = from.signals;
  to.data.resize(from.data.size());
  std::memcpy(to.data.data(), from.data.data(), from.data.size() * sizeof(float));
}
}  // namespace

void CopySampleMatrix(int slot, CopyDirection direction) {
  if (!ValidSlot(slot)) return;
  if (direction == CopyDirection::SlotToWork)
    CopyWhole(SlotSamples[slot], WorkArray);
  else
    CopyWhole(WorkArray, SlotSamples[slot]);
}

int WorkArraySlot = 0;

void LoadWorkArray(int slot) {
  CopySampleMatrix(slot, CopyDirection::SlotToWork);
  // An invalid slot copied nothing above, so the note of whose samples are held stays as it was.
  if (ValidSlot(slot)) WorkArraySlot = slot;
}
void StoreWorkArray(int slot) {
  CopySampleMatrix(slot, CopyDirection::WorkToSlot);
  if (ValidSlot(slot)) WorkArraySlot = slot;
}

void InitWindowRecord(int source, int target) {
  // Index 0 is accepted here, unlike in the copy procedures, so record 0 can serve as source or
  // target.
  if (source < 0 || source > kMaxSlots || target < 0 || target > kMaxSlots) return;
  const PlotWindow& s = WindowTable[source];
  PlotWindow& t = WindowTable[target];
  for (int k = 1; k <= kMaxSignals; ++k) t.symbols[k] = s.symbols[k];
  t.viewArea = s.viewArea;
  t.plotType = s.plotType;
  t.connType = s.connType;
  t.xLog = s.xLog;
  t.yLog = s.yLog;
  // ResetLoadRequest leaves the path alone, so a reset before this call does not lose the name.
  t.dataSetName = LoadRequest.path;
  t.loadOperation = 0;
  t.loadConversion = 0;
  t.numSamples = 0;
  t.numSignals = 0;
  t.signalUnits[0].clear();
  t.signalNames[0] = "Samples";
  for (int k = 1; k <= kMaxSignals; ++k) t.signalNames[k] = "Signal_" + std::to_string(k);
  t.xMin = t.xMax = t.yMin = t.yMax = kUnsetRange;
  t.markerSample = 0;
  t.markerSignal = 0;
}

void MapAllSignals(int slot) {
  if (!ValidSlot(slot)) return;
  PlotWindow& w = WindowTable[slot];
  int n = LoadRequest.numSignals > kMaxSignals ? kMaxSignals : LoadRequest.numSignals;
  w.numSignals = static_cast<uint8_t>(n);
  AppState.loadWindowCount = 1;
  // The zeros after the last signal stop CopyMappedSignals: three signals give entries 1, 2, 3 and
  // then 0.
  w.signalMap.fill(0);
  for (int k = 1; k <= n; ++k) w.signalMap[static_cast<size_t>(k)] = static_cast<uint8_t>(k);
}

void CopyMappedSignals(int slot) {
  if (!ValidSlot(slot)) return;
  PlotWindow& w = WindowTable[slot];
  SampleMatrix& m = SlotSamples[slot];
  // Never read beyond the loaded columns or rows, whatever the map says.
  int rows = std::min(m.samples, WorkArray.samples);
  // Samples count from 1 and element 0 of a column is copied along, so 100 rows take 101 floats.
  size_t bytes = static_cast<size_t>(rows + 1) * sizeof(float);
  std::memcpy(m.column(0), WorkArray.column(0), bytes);
  for (int k = 1; k <= m.signals && k < static_cast<int>(w.signalMap.size()); ++k) {
    // Column k of the slot takes the loaded column the map names: entries 2, 5, 0 put loaded
    // columns 2 and 5 into columns 1 and 2 and end there.
    int col = w.signalMap[static_cast<size_t>(k)];
    if (col == 0) break;
    if (col > WorkArray.signals) break;
    std::memcpy(m.column(k), WorkArray.column(col), bytes);
  }
}

void CommitWindowData(int slot) {
  if (!ValidSlot(slot)) return;
  const PlotWindow& w = WindowTable[slot];
  SlotSamples[slot].Redim(w.numSamples, w.numSignals);
  CopyMappedSignals(slot);
  // The zooms of the data before mean nothing now.
  CallHook(WindowDataCommitted, slot);
}

std::function<void(int slot)> WindowDataCommitted;

void ResetLoadRequest() {
  LoadRequest.interval = 1.0f;
  LoadRequest.xStart = 0.0f;
  LoadRequest.scanState = 0;
  LoadRequest.intervalGiven = kFalse;
  LoadRequest.binary = kFalse;
  LoadRequest.numSamples = 0;
  LoadRequest.numSignals = 0;
  LoadRequest.firstDataLine.clear();
  LoadRequest.mapGiven = kFalse;
  OutputTarget = 0;
  ExitAfterLoad = kFalse;
  AppState.date = PClock().DateText();
  AppState.time = PClock().TimeText();
}

namespace {
// The position in a table is the code, counted from 1, so reordering the words changes what
// existing codes mean.
const char* const kPlotTypes[] = {"Rectangular", "Histogram", "Polar"};
const char* const kConnTypes[] = {"Step", "Line", "Curve"};
const char* const kViewAreas[] = {"Data", "Data-Axis", "Data-Axis-Legend", "Full"};

template <size_t N>
std::string NameOf(const char* const (&table)[N], int code) {
  // Code 2 with the plot types reads index 1, "Histogram"; 0 and codes above the table's length
  // give an empty string.
  return code >= 1 && code <= static_cast<int>(N) ? table[code - 1] : "";
}
template <size_t N>
int CodeOf(const char* const (&table)[N], std::string_view word) {
  for (size_t i = 0; i < N; ++i)
    if (word == table[i]) return static_cast<int>(i) + 1;
  return 0;
}
}  // namespace

std::string PlotTypeName(int code) { return NameOf(kPlotTypes, code); }
int PlotTypeCode(std::string_view word) { return CodeOf(kPlotTypes, word); }
std::string ConnTypeName(int code) { return NameOf(kConnTypes, code); }
int ConnTypeCode(std::string_view word) { return CodeOf(kConnTypes, word); }
std::string ViewAreaName(int code) { return NameOf(kViewAreas, code); }
int ViewAreaCode(std::string_view word) { return CodeOf(kViewAreas, word); }
