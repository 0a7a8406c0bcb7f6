// The figures of active mode that lie over a plot picture and are never
// part of its recording: the marker (cross-hair or circle), the reference
// connector and the zoom box. They behave like XOR drawing on the picture
// box: drawing a figure that is already there removes it, and every replay
// of the recording forgets them all. The picture box paints them on top of
// the replayed picture in XOR.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "core/records.h"

enum class OverlayShape { Line, Ellipse, Box };

struct OverlayItem {
  OverlayShape shape = OverlayShape::Line;
  // Line: from (x1, y1) to (x2, y2). Box: corners (x1, y1) and (x2, y2).
  // Ellipse: centre (x1, y1); rx, ry its radii. All logical units.
  int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  float rx = 0, ry = 0;
  int32_t color = 0xFFFFFF;  // colour value 0x00BBGGRR, as in recordings
  int width = 1;             // pen width, pixels
  bool dashed = false;
  bool operator==(const OverlayItem&) const = default;
};

// The figures now over each slot's picture, in drawing order.
const std::vector<OverlayItem>& OverlayOf(int slot);
// Draws a figure in XOR: it is added, or removed when it is already there.
// A line of no length draws nothing.
void XorDraw(int slot, const OverlayItem& item);
// A replay: the picture is drawn anew and no figure lies over it.
void ClearOverlay(int slot);
void ResetOverlays();
