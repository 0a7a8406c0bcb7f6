#include "forms/plot_paint.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QPen>

#include "core/globals.h"
#include "platform/qt/recording_painter.h"
#include "workbench/overlay.h"

namespace {
// The object name of the active form, as the paint rules need it.
std::string ActiveFormName() {
  // The nearest ancestor of the focus widget whose name starts with "frm" wins over the active
  // window, so focus in a plot area gives "frmChild". Without an active window the answer is
  // "frmMain".
  QWidget* w = QApplication::activeWindow();
  if (!w) return "frmMain";
  QWidget* focus = QApplication::focusWidget();
  for (QWidget* p = focus; p; p = p->parentWidget())
    if (p->objectName().startsWith(QStringLiteral("frm"))) return p->objectName().toStdString();
  return w->objectName().toStdString();
}

QColor Rgb(int32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
}  // namespace

void PaintPlotArea(QPainter& painter, int slot, QSize size) {
  // The range is tested before SlotInUse sees the number. The replay below runs for an unused slot
  // too.
  if (slot >= 1 && slot <= kMaxSlots && SlotInUse(slot)) PaintPlot(slot, ActiveFormName());
  ReplayMetafile(painter, slot, size);
}

void PaintOverlay(QPainter& painter, int slot) {
  if (slot < 1 || slot > kMaxSlots) return;
  const std::vector<OverlayItem>& items = OverlayOf(slot);
  const ReplayView& view = PictureViews[static_cast<size_t>(slot)];
  if (items.empty() || !view.shown) return;
  const DeviceViewport& v = view.viewport;
  // Figures use 2000 units across the viewport: with origin 10 and extent 500, x = 1000 lands at
  // 10 + 1000 * 0.25 = 260.
  const double sx = v.extentX / 2000.0, sy = v.extentY / 2000.0;
  auto at = [&](double x, double y) { return QPointF(v.originX + x * sx, v.originY + y * sy); };
  painter.save();
  // XOR needs whole pixels, so edges are not blended.
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  painter.setBrush(Qt::NoBrush);
  for (const OverlayItem& item : items) {
    QPen pen(Rgb(item.color));
    // Pen width 0 is Qt's cosmetic pen, one pixel wide under any transform; widths up to 1 use it.
    pen.setWidth(item.width > 1 ? item.width : 0);
    pen.setStyle(item.dashed ? Qt::DashLine : Qt::SolidLine);
    painter.setPen(pen);
    switch (item.shape) {
      case OverlayShape::Line: painter.drawLine(at(item.x1, item.y1), at(item.x2, item.y2)); break;
      case OverlayShape::Box: painter.drawRect(QRectF(at(item.x1, item.y1), at(item.x2, item.y2)).normalized()); break;
      // Here x1, y1 is the centre, and the radii scale by axis, so equal radii look oval when the
      // extents differ.
      case OverlayShape::Ellipse:
        painter.drawEllipse(at(item.x1, item.y1), item.rx * sx, item.ry * sy);
        break;
    }
  }
  painter.restore();
}

int PlotKeyCode(const QKeyEvent* e) {
  const int k = e->key();
  switch (k) {
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    // Both keys give one code, so "+" works with or without Shift.
    case Qt::Key_Equal:
    case Qt::Key_Plus: return 187;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Space: return 32;
    default: break;
  }
  // Qt numbers these keys in sequence, so an offset is enough: C gives 67, 3 gives 51 and F5 gives
  // 116.
  if (k >= Qt::Key_A && k <= Qt::Key_Z) return 65 + (k - Qt::Key_A);
  if (k >= Qt::Key_0 && k <= Qt::Key_9) return 48 + (k - Qt::Key_0);
  if (k >= Qt::Key_F1 && k <= Qt::Key_F12) return 112 + (k - Qt::Key_F1);
  // PlotArea::keyPressEvent hands a key with code 0 on to QWidget.
  return 0;
}

// The values are separate bits, so Shift with Alt gives 5.
int PlotShiftState(Qt::KeyboardModifiers m) {
  return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}
