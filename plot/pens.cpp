// Pens of a drawing: one pen at a time is kept; making the next deletes it.
#include "core/fault.h"
#include "core/globals.h"
#include "plot/draw_context.h"
#include "plot/draw_parts.h"
#include "plot/recording.h"

bool Printing() { return OutputTarget == -1; }
bool PrintingBlackAndWhite() { return Printing() && PrintSettings.blackAndWhite; }

// Handle 0 means no pen. The handle is forgotten even without a recording, so it cannot be deleted
// later from another one.
void DropPen() {
  if (Draw.currentPen != 0 && Draw.metafileDC) Draw.metafileDC->DeleteObject(Draw.currentPen);
  Draw.currentPen = 0;
}

// Needs an open recording in Draw.metafileDC. The new pen is selected at once and stays current
// until the next UsePen or DropPen.
void UsePen(int style, int width, int32_t color) {
  DropPen();
  Draw.currentPen = Draw.metafileDC->CreatePen(style, width, color);
  Draw.metafileDC->SelectObject(Draw.currentPen);
}

int SignalPenWidth() { return Printing() ? PrintSettings.lineWidth : AppOptions.plotLineWidth; }

int32_t SignalPenColor(int signal) {
  // Black replaces the signal colours on paper only; on other targets the setting has no effect.
  if (PrintingBlackAndWhite()) return kBlack;
  return WindowTable[CurrentWindow].symbols[static_cast<size_t>(signal)].color;
}

void UseSignalPen(int signal, int style) { UsePen(style, SignalPenWidth(), SignalPenColor(signal)); }
