#include "plot/symbols.h"

#include "core/globals.h"
#include "plot/draw_context.h"
#include "plot/recording.h"

void DrawSymbol(int signal, int x, int y, int r, int s) {
  Recording& rec = *Draw.metafileDC;
  const SymbolDef& sym = WindowTable[CurrentWindow].symbols[static_cast<size_t>(signal)];
  // 0 point: one pixel in the signal's colour; 1..7 the outlines and lines
  // of ExpandSymbol; 8 none.
  if (sym.pointType == 0)
    rec.SetPixel(x, y, sym.color);
  else
    rec.Symbol(sym.pointType, x, y, r, s);
}
