// The zoom history of each plot window: every zoom or pan (zoom box, zoom
// keys, viewport keys, wheel, typed ranges) remembers the ranges and the
// viewport it started from, so that Backspace steps back through them and
// Shift+Backspace forward again. Rescale Now and a new load forget it.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// What a zoom or pan changes: the range boxes (the source of every full
// drawing, in data units) and the magnification and origin of the view.
struct ZoomState {
  std::array<std::string, 4> boxes;  // txtX1, txtX2, txtY1, txtY2
  float xScale = 1, yScale = 1;
  int16_t viewOriginX = 0, viewOriginY = 0;
  bool operator==(const ZoomState&) const = default;
};

// The present state of a slot.
ZoomState CurrentZoomState(int slot);

// Brackets one zoom or pan of a slot: when the slot's state at the end
// differs from the state at the start, the start is pushed on the way back
// and the way forward is forgotten. Nested steps count once (the outermost).
class ZoomStep {
 public:
  explicit ZoomStep(int slot);
  ~ZoomStep();
  ZoomStep(const ZoomStep&) = delete;
  ZoomStep& operator=(const ZoomStep&) = delete;

 private:
  int slot_;
  bool outer_;
  ZoomState before_;
};

// The range boxes of a slot were shown for typing (Set X & Y): the state now
// is pushed once the typed range has been drawn.
void NoteRangeEdit(int slot);

// Back (Backspace, Action menu Previous Zoom) and forward (Shift+Backspace)
// one step on the current window. Without a step to go to, the status line
// says so and nothing changes.
void ZoomBack();
void ZoomForward();
// The same for the window of a picture box (its keys): the window becomes
// the working context first. Nothing while an operation runs.
void ZoomBackIn(int slot);
void ZoomForwardIn(int slot);

// The way back and forward of a slot are forgotten (Rescale Now, a new load,
// the window unloaded).
void ClearZoomHistory(int slot);
void ResetZoomHistory();

// Steps available back and forward (for the menus and tests).
size_t ZoomBackDepth(int slot);
size_t ZoomForwardDepth(int slot);

extern const char* const kNoPreviousZoomText;  // "No previous zoom"
extern const char* const kNoNextZoomText;      // "No next zoom"
