#include "workbench/overlay.h"

#include <algorithm>

#include "platform/platform.h"
#include "workbench/replay.h"
#include "core/status.h"

namespace {
std::array<std::vector<OverlayItem>, kMaxSlots + 1> g_overlays;

bool ValidSlot(int slot) { return slot >= 1 && slot <= kMaxSlots; }

// The picture box shows the change; inside its own paint it is painting
// the figures already.
void Show(int slot) {
  if (!PaintInProgress()) PMdi().RepaintOverlay(slot);
}
}  // namespace

const std::vector<OverlayItem>& OverlayOf(int slot) {
  static const std::vector<OverlayItem> none;
  return ValidSlot(slot) ? g_overlays[static_cast<size_t>(slot)] : none;
}

void XorDraw(int slot, const OverlayItem& item) {
  if (!ValidSlot(slot)) return;
  if (item.shape == OverlayShape::Line && item.x1 == item.x2 && item.y1 == item.y2) return;
  auto& items = g_overlays[static_cast<size_t>(slot)];
  auto it = std::find(items.begin(), items.end(), item);
  if (it != items.end())
    items.erase(it);
  else
    items.push_back(item);
  Show(slot);
}

void ClearOverlay(int slot) {
  if (!ValidSlot(slot) || g_overlays[static_cast<size_t>(slot)].empty()) return;
  g_overlays[static_cast<size_t>(slot)].clear();
  Show(slot);
}

void ResetOverlays() {
  for (auto& items : g_overlays) items.clear();
}
