// Showing a window's recorded picture in its picture box. The logic here
// decides what a paint shows and how (viewport, background, legend cover);
// the picture box's paint handler then plays the recording with
// ReplayMetafile(QPainter&, slot, size) of platform/qt/recording_painter.h.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "core/records.h"
#include "plot/scaling.h"

// How a slot's recording is shown: set by each replay.
struct ReplayView {
  bool shown = false;           // a replay has set the view up; before it only the background shows
  DeviceViewport viewport;      // the 2000 x 2000 window onto the picture box, pixels
  int32_t backColor = 0xFFFFFF;  // RGB
  bool coverLegend = false;     // view area 2: the legend area is covered with backColor
  int16_t coverLeft = 0, coverTop = 0, coverRight = 0, coverBottom = 0;  // logical
  int picWidth = 0, picHeight = 0;  // picture box size the viewport was set up for, pixels
};
extern std::array<ReplayView, kMaxSlots + 1> PictureViews;
void ResetPictureViews();

// Shows the current window's recorded picture under the present viewport:
// the view is set up and the picture box asked to repaint (unless it is
// painting already). Replays forget the marker and the reference.
void ReplayMetafile();
// The current window under a new magnification and origin (a view-only
// zoom or pan): the viewport is set and the picture replayed, not drawn.
void ShowWindowView(float xScale, float yScale, int16_t originX, int16_t originY);

// The paint of a slot's picture box, before it plays the recording.
// activeForm is the name of the active form ("frmChild", "frmMain",
// "frmControl", ...). A repaint that a replay asked for only shows the
// picture; any other follows the paint rules: nothing while the range
// boxes are shown or before the window's first scaling, a full drawing in
// redraw mode, a replay under the window's view area in view mode.
void PaintPlot(int slot, const std::string& activeForm);
// True while a replay asked for a paint that has not come yet.
bool ReplayPending(int slot);
// The picture box of `slot` took a new size (pixels). True when it is to
// be repainted now. While work runs it is not: the window is noted and
// shown anew, under the paint rules, once the work has ended.
bool PictureBoxResized(int slot, int width, int height);
// True while the picture of `slot` waits to be shown anew at its present size.
bool PictureStale(int slot);
// Asks every window whose picture went stale (painted during work or while
// another form was active) to repaint: when the work ends, and when the
// main window is active again.
void ShowStalePictures();
