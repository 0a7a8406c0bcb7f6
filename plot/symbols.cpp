#include "plot/symbols.h"

#include "core/globals.h"
#include "plot/draw_context.h"
#include "plot/recording.h"

void DrawSymbol(int signal, int x, int y, int r, int s) {
  Recording& rec = *Draw.metafileDC;
  const SymbolDef& sym = WindowTable[CurrentWindow].symbols[static_cast<size_t>(signal)];
  auto cross = [&] {
    rec.MoveTo(x - r, y);
    rec.LineTo(x + r, y);
    rec.MoveTo(x, y - s);
    rec.LineTo(x, y + s);
  };
  auto mark = [&] {
    rec.MoveTo(x - r, y - s);
    rec.LineTo(x + r, y + s);
    rec.MoveTo(x + r, y - s);
    rec.LineTo(x - r, y + s);
  };
  switch (sym.pointType) {
    case 0: rec.SetPixel(x, y, sym.color); break;
    case 1: rec.Rectangle(x - r, y - s, x + r, y + s); break;
    case 2: rec.Ellipse(x - r, y - s, x + r, y + s); break;
    case 3:  // triangle, apex up
      rec.MoveTo(x - r, y - s);
      rec.LineTo(x, y + s);
      rec.LineTo(x + r, y - s);
      rec.LineTo(x - r, y - s);
      break;
    case 4:  // diamond
      rec.MoveTo(x, y - s);
      rec.LineTo(x - r, y);
      rec.LineTo(x, y + s);
      rec.LineTo(x + r, y);
      rec.LineTo(x, y - s);
      break;
    case 5: cross(); break;
    case 6: mark(); break;
    case 7:
      cross();
      mark();
      break;
    default: break;  // 8 none
  }
}
