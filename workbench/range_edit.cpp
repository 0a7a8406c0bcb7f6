#include "workbench/range_edit.h"

#include "core/globals.h"
#include "core/numbers.h"
#include "platform/platform.h"
#include "plot/range_boxes.h"
#include "workbench/zoom_history.h"

void ShowRangeBoxes(bool show) {
  if (CurrentWindow < 1 || CurrentWindow > kMaxSlots) return;
  WindowControls& f = WindowForms[CurrentWindow];
  f.rangeBoxesVisible = show;
  if (!show) return;
  NoteRangeEdit(CurrentWindow);  // a typed range is a zoom that can be undone
  double twipsPerPixel = 1440.0 / PText().ScreenDpi();
  int width = static_cast<int>(Nearest(f.picWidth * twipsPerPixel));
  int height = static_cast<int>(Nearest(f.picHeight * twipsPerPixel));
  RangeBoxPlaces& p = RangeBoxLayout[CurrentWindow];
  p.left = {f.rangeBoxWidth / 2, width - f.rangeBoxWidth - 20, 70, 70};
  p.top = {height - 240, height - 240, height - 430, 70};
}

void ToggleRangeBoxes() {
  if (CurrentWindow < 1 || CurrentWindow > kMaxSlots) return;
  ShowRangeBoxes(!WindowForms[CurrentWindow].rangeBoxesVisible);
}
