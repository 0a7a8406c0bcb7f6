#include "forms/plot_paint.h"

#include "core/globals.h"

void PaintPlotArea(QPainter& painter, int slot, QSize size) {
  int32_t c = AppOptions.backColor;
  QColor back(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
  if (slot < 1 || slot > kMaxSlots || !SlotInUse(slot)) back = Qt::white;
  painter.fillRect(QRect(QPoint(0, 0), size), back);
}
