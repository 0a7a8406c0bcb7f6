#include "plot/draw_context.h"

#include "plot/recording.h"

DrawContext Draw;
FontSpec StatusFont{"Arial", 8.0, false};

void ResetDrawing() {
  Draw = DrawContext{};
  StatusFont = FontSpec{"Arial", 8.0, false};
  for (auto& m : WindowMetafiles) m.reset();
}
