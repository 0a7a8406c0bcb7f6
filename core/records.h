// Records of the program: the plot window record and its parts, the sample
// matrix, the application state, the pending load, the options and the print
// layout. Field types follow the record tables: byte = uint8_t,
// short = int16_t, long = int32_t, single = float, flag = int16_t holding
// -1 (true) or 0 (false), text = std::string.
#pragma once
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using Flag = int16_t;
constexpr Flag kTrue = -1;
constexpr Flag kFalse = 0;
inline Flag ToFlag(bool b) { return b ? kTrue : kFalse; }

constexpr int kMaxSlots = 12;         // window slots 1..12; cell 0 is the template
constexpr int kMaxSignals = 6;        // Y signals 1..6; signal 0 is X
constexpr int kMaxSamples = 32767;    // 16-bit sample count
constexpr int kMaxTypedSamples = 32766;
constexpr int kRecentFilesMax = 6;
constexpr int kHistorySize = 25;      // equation history entries 1..25
constexpr float kUnsetRange = 3.402823E+38f;  // "no range given"

// Drawing style of one signal.
struct SymbolDef {
  uint8_t lineType = 0;   // line style code (header SYMB_LINE)
  uint8_t pointType = 0;  // point symbol code (header SYMB_POINT)
  int32_t color = 0;      // RGB colour, 0x00BBGGRR (header SYMB_COLOR)
};

// The record of one window slot.
struct PlotWindow {
  int16_t viewArea = 0;       // 1 data, 2 data+axis, 3 data+axis+legend, 4 full
  uint8_t plotType = 0;       // 1 rectangular, 2 histogram, 3 polar
  uint8_t connType = 0;       // 1 step, 2 line, 3 curve
  std::string dataSetName;    // empty: the slot is free
  uint8_t loadOperation = 0;  // 0 none, 1 spec, 2 integ, 3 diff (run once by a load)
  uint8_t loadConversion = 0; // 0 none, 4 db20, 5 deg
  int16_t numSamples = 0;     // N; samples 1..N
  uint8_t numSignals = 0;     // Y signals 0..6
  std::array<std::string, 7> signalNames;  // 0 is X
  std::array<std::string, 7> signalUnits;
  std::array<SymbolDef, 7> symbols;        // 1..6 used for drawing
  std::array<uint8_t, 8> signalMap{};      // Y signal k <- load column signalMap[k]; ends at 0
  Flag xLog = kFalse;
  Flag yLog = kFalse;
  uint8_t markerSignal = 0;   // 0: not placed
  int16_t markerSample = 0;   // 0: not placed
  int16_t zoomSpan = 1000;    // half-width of the view-only zoom box, logical units
  float xScale = 1;           // horizontal magnification of the picture (1 = whole)
  float yScale = 1;
  int16_t viewOriginX = 0;    // viewport origin, picture box pixels
  int16_t viewOriginY = 0;
  int16_t cursorX = 32767;    // last cross-hair of active mode; 32767 = none
  int16_t cursorY = 32767;
  float xMin = kUnsetRange;   // ranges; kUnsetRange = not given
  float xMax = kUnsetRange;
  float yMin = kUnsetRange;
  float yMax = kUnsetRange;
  Flag prepared = kFalse;     // initialised by a multi-window entry during this load
  int16_t charHeight = 0;     // character cell, logical units, at the last drawing
  int16_t charWidth = 0;
  std::array<std::string, 7> equations;
};

// A sample matrix: samples 0..samples and signals 0..signals, stored
// signal-major (all samples of signal 0, then signal 1, ...). Sample 0 is
// present and carries no data. A free slot's matrix is 1 x 1.
struct SampleMatrix {
  int samples = 0;  // upper sample bound
  int signals = 0;  // upper signal bound
  std::vector<float> data = std::vector<float>(1, 0.0f);

  int stride() const { return samples + 1; }
  // Re-dimensions to 0..samples x 0..signals; the contents are not kept.
  void Redim(int newSamples, int newSignals);
  // Re-dimensions keeping what fits (samples of each signal stay in place).
  void RedimPreserve(int newSamples, int newSignals);
  float* column(int signal) { return data.data() + static_cast<size_t>(signal) * stride(); }
  const float* column(int signal) const {
    return data.data() + static_cast<size_t>(signal) * stride();
  }
  float& at(int sample, int signal) { return column(signal)[sample]; }
  float at(int sample, int signal) const { return column(signal)[sample]; }
};

// The application state.
struct AppStateRecord {
  std::string comment;        // comment of the data set last loaded
  std::string date;           // date text of the data set
  std::string time;           // time text of the data set
  uint8_t firstLoadWindow = 0;  // slot of the first window of the running load
  uint8_t loadWindowCount = 0;  // windows the running load creates; 0 outside a load
  uint8_t newWindowState = 0;   // 0 normal, 1 defining a new window, 2 waiting for data
  std::string ddeTopic;
  int16_t symbolRadius = 0;
  int16_t busyCode = 0;       // interlock, see kBusy*
  int16_t panelTop = 0;
  int16_t panelLeft = 0;
  std::array<std::string, kHistorySize + 1> equationHistory;  // 1..25 used
  std::vector<std::string> recentFiles;  // File menu list, newest first, at most kRecentFilesMax
};

// busyCode values (besides the mouse drag counter of plot interaction).
constexpr int16_t kBusyIdle = 0;
constexpr int16_t kBusyLoading = 1;
constexpr int16_t kBusyLoadFailed = 2;
constexpr int16_t kBusyAbort = 9;
constexpr int16_t kBusyDrawing = 33;
constexpr int16_t kBusySizing = 66;

// The pending load.
struct LoadRequestRecord {
  std::string fileType;       // "Spice", "DADiSP", "Vantorel", "Vantorel-ASCII", "Vantorel-Binary"
  std::string path;
  int16_t scanState = 0;      // 0 scanning, 1 data marker, 2 numeric line, 3..5 reader, 99 creating windows
  uint8_t numSignals = 0;
  int16_t numSamples = 0;     // 32767 while unknown
  std::array<std::string, 7> filters;  // 1..6 used
  Flag intervalGiven = kFalse;
  Flag binary = kFalse;
  float interval = 1.0f;
  float xStart = 0.0f;
  std::string firstDataLine;
  Flag mapGiven = kFalse;
};

// User options.
struct AppOptionsRecord {
  std::string editCommand;
  std::string editSendKeys;
  std::string buildCommand;
  std::string buildSendKeys;
  int32_t gridColor = 0;
  int32_t backColor = 0;
  int16_t plotLineWidth = 1;
  uint8_t markerWidth = 1;
  Flag polarAxis = kFalse;
  Flag legendUnits = kFalse;
  uint8_t gridDivisions = 1;
  uint8_t numDigits = 4;
  uint8_t legendChars = 4;
  uint8_t markerKeyCode = 0;
  uint8_t markerType = 0;      // 0 small circle, 1 X,Y cross
  Flag showGrid = kFalse;
  uint8_t symbolSize = 2;      // 2 small, 3 medium, 4 large
  uint8_t splinePoints = 1;
  Flag toolTips = kFalse;
  Flag confirmDelete = kFalse;
};

// Print layout.
struct PrintSettingsRecord {
  float plotHeight = 0;   // computed by printing
  float height = 0;
  float width = 0;
  float top = 0;
  float left = 0;
  Flag fitPage = kFalse;
  Flag blackAndWhite = kFalse;
  int16_t lineWidth = 0;
  float windowGap = 0;
  float physicalMargin = 0;
};

// The control state of one plot window that the logic reads and writes; the
// plot window form mirrors it.
struct WindowControls {
  std::string txtX1, txtX2, txtY1, txtY2;  // range boxes, data units
  bool rangeBoxesVisible = false;
  int rangeBoxWidth = 0;      // twips
  bool plotEnabled = false;   // picPlot enabled (active mode only)
  int picWidth = 0;           // picture box inner size, pixels
  int picHeight = 0;
  double drawnAspect = 0;     // width / height of the target the picture was last drawn for; 0 = not drawn
};
