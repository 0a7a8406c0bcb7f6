#include "forms/plot_paint.h"

#include <QApplication>
#include <QMdiSubWindow>

#include "core/globals.h"
#include "platform/qt/recording_painter.h"

namespace {
// The object name of the active form, as the paint rules need it.
std::string ActiveFormName() {
  QWidget* w = QApplication::activeWindow();
  if (!w) return "frmMain";
  QWidget* focus = QApplication::focusWidget();
  for (QWidget* p = focus; p; p = p->parentWidget())
    if (p->objectName().startsWith(QStringLiteral("frm"))) return p->objectName().toStdString();
  return w->objectName().toStdString();
}
}  // namespace

void PaintPlotArea(QPainter& painter, int slot, QSize size) {
  if (slot >= 1 && slot <= kMaxSlots && SlotInUse(slot)) PaintPlot(slot, ActiveFormName());
  ReplayMetafile(painter, slot, size);
}
