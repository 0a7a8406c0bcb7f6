/*
 * Defines the drawing state the plot code shares and resets it; a reset during a drawing would
 * null Draw.metafileDC under the running steps.
 */
#include "plot/draw_context.h"

#include "plot/recording.h"
#include "plot/replay.h"
#include "plot/wheel_zoom.h"
#include "plot/zoom_history.h"

DrawContext Draw;
FontSpec StatusFont{"Arial", 8.0, false};

void ResetDrawing() {
  Draw = DrawContext{};
  StatusFont = FontSpec{"Arial", 8.0, false};
  for (auto& m : WindowMetafiles) m.reset();
  ResetPictureViews();
  ResetZoomHistory();
  ResetWheelZoom();
}
