// Legend labels, the legend beside the data area, the title and the X label.
#include "core/globals.h"
#include "core/numbers.h"
#include "plot/draw_context.h"
#include "plot/draw_parts.h"
#include "plot/legend.h"
#include "plot/fonts.h"
#include "plot/recording.h"
#include "plot/symbols.h"

void BuildLegendLabels() {
  if (CurrentWindow < 1 || CurrentWindow > kMaxSlots) return;
  const PlotWindow& w = WindowTable[CurrentWindow];
  for (int i = 0; i <= w.numSignals && i <= kMaxSignals; ++i) {
    size_t k = static_cast<size_t>(i);
    const std::string& name = w.signalNames[k];
    std::string eq = w.equations[k];
    // "Data ..." marks loaded data: the rest of the equation names it.
    if (ToLower(eq).find("data") != std::string::npos) eq = Trim(eq.size() > 4 ? eq.substr(4) : "");
    bool defaultName = name.find("Signal_") != std::string::npos || name.find("Samples") != std::string::npos;
    std::string label = !eq.empty() && defaultName ? eq : name;
    if (AppOptions.legendUnits && !w.signalUnits[k].empty()) label += " {" + w.signalUnits[k] + "}";
    Draw.legendLabels[k] = label;
  }
}

void DrawLegend() {
  const PlotWindow& w = WindowTable[CurrentWindow];
  Recording& rec = *Draw.metafileDC;
  double cw = Draw.charWidth, ch = Draw.charHeight;
  int l = AppOptions.legendChars;
  int x0 = Lg(Draw.plotRight + cw);
  int y = Lg(Draw.plotTop + ch / 2);
  for (int i = 1; i <= w.numSignals; ++i) {
    const SymbolDef& sym = w.symbols[static_cast<size_t>(i)];
    // A line sample in the signal's style ("none" draws nothing) ...
    UseSignalPen(i, sym.lineType);
    rec.MoveTo(x0, y);
    rec.LineTo(Lg(x0 + (l - 2) * cw), y);
    // ... its symbol in a solid pen ...
    UseSignalPen(i, kPenSolid);
    DrawSymbol(i, Lg(x0 + (l - 2) / 2.0 * cw), y, Lg(cw / 2), Lg(-ch / 3));
    // ... and its label, on two lines when it is longer than L - 1.
    y = Lg(y + ch / 3);
    const std::string& label = Draw.legendLabels[static_cast<size_t>(i)];
    size_t first = static_cast<size_t>(l - 1);
    rec.TextOut(x0, y, label.substr(0, first));
    if (label.size() > first) {
      y = Lg(y + ch);
      rec.TextOut(x0, y, label.substr(first));
    }
    y = Lg(y + 2 * ch);
  }
  rec.TextOut(Draw.plotLeft, 0, w.dataSetName.empty() ? AppState.ddeTopic : w.dataSetName);
  // A round polar plot stands anywhere in the picture: its X label is
  // centred under it. Other plots keep the label where they always had it.
  double labelX = (Draw.plotRight - Draw.plotLeft) / 2.0;
  if (WindowTable[CurrentWindow].plotType == 3)
    labelX = (Draw.plotLeft + Draw.plotRight) / 2.0 - TextWidthOf(Draw.legendLabels[0]) / 2;
  rec.TextOut(Lg(labelX), Lg(Draw.plotBottom + 1.25 * ch), Draw.legendLabels[0]);
}
