// A plot window in slot 1 built from given samples, with a 1000 x 800
// picture box, and helpers to read its recording.
#pragma once
#include <sstream>
#include <string>
#include <vector>

#include "core/window_data.h"
#include "plot/draw_context.h"
#include "workbench/draw_plot.h"
#include "plot/recording.h"
#include "plot/scaling.h"
#include "support/fixture.h"

class PlotTest : public VtTest {
 protected:
  void SetUp() override {
    VtTest::SetUp();
    ResetDrawing();
    AppOptions.numDigits = 7;
    AppOptions.legendChars = 12;
    AppOptions.gridDivisions = 10;
    AppOptions.symbolSize = 2;
    AppOptions.splinePoints = 3;
    AppOptions.plotLineWidth = 1;
    AppOptions.gridColor = 0x808080;
    AppOptions.backColor = 0xFFFFFF;
  }

  // Slot 1 with X = xs and one Y signal per entry of ys, no symbols.
  void MakeWindow(const std::vector<float>& xs, const std::vector<std::vector<float>>& ys, int plotType = 1,
                  int connType = 2) {
    PlotWindow& w = WindowTable[1];
    InitWindowRecord(0, 1);
    w.dataSetName = "test set";
    w.viewArea = 4;
    w.plotType = static_cast<uint8_t>(plotType);
    w.connType = static_cast<uint8_t>(connType);
    w.numSamples = static_cast<int16_t>(xs.size());
    w.numSignals = static_cast<uint8_t>(ys.size());
    for (int k = 1; k <= 6; ++k) w.symbols[static_cast<size_t>(k)] = SymbolDef{0, 8, 0x0000FF};
    SampleMatrix& m = SlotSamples[1];
    m.Redim(static_cast<int>(xs.size()), static_cast<int>(ys.size()));
    for (size_t j = 0; j < xs.size(); ++j) {
      m.at(static_cast<int>(j) + 1, 0) = xs[j];
      for (size_t s = 0; s < ys.size(); ++s) m.at(static_cast<int>(j) + 1, static_cast<int>(s) + 1) = ys[s][j];
    }
    CurrentWindow = 1;
    LoadWorkArray(1);
    WindowForms[1].picWidth = 1000;
    WindowForms[1].picHeight = 800;
  }

  // The range boxes of slot 1.
  void SetBoxes(const std::string& x1, const std::string& x2, const std::string& y1, const std::string& y2) {
    WindowControls& f = WindowForms[1];
    f.txtX1 = x1;
    f.txtX2 = x2;
    f.txtY1 = y1;
    f.txtY2 = y2;
  }

  const Recording& Rec() const { return *WindowMetafiles[1]; }
  std::vector<std::string> DumpLines() const {
    std::vector<std::string> lines;
    std::istringstream in(Rec().Dump());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // Records of the signal loop: everything after the last pen made.
  std::vector<const Record*> SignalRecords() const {
    decoded_ = Rec().Decoded();
    const auto& r = decoded_;
    size_t start = 0;
    for (size_t i = 0; i < r.size(); ++i)
      if (r[i].type == RecordType::CreatePen) start = i + 1;
    std::vector<const Record*> out;
    for (size_t i = start; i < r.size(); ++i)
      if (r[i].type != RecordType::SelectObject && r[i].type != RecordType::DeleteObject) out.push_back(&r[i]);
    return out;
  }
  // The records that SignalRecords points into.
  mutable std::vector<Record> decoded_;
  bool StatusSeen(const std::string& text) const {
    for (const auto& s : platform->statusHistory)
      if (s == text) return true;
    return false;
  }
};
