/*
 * Draws each tool bar icon in code on one 20 by 20 pixel transparent canvas, so no image files are
 * needed. The button name picks one branch, which paints its shapes in fixed pixel coordinates,
 * and the finished canvas becomes the icon. Later shapes cover earlier ones, so the order of the
 * draw calls within a branch matters.
 */
#include "forms/tool_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

constexpr int kSize = 20;

// A new pixmap holds undefined pixels until it is filled; the transparent fill lets the button's
// own background show around the shapes.
QPixmap Blank() {
  QPixmap pm(kSize, kSize);
  pm.fill(Qt::transparent);
  return pm;
}

void Page(QPainter& p, QColor fill = Qt::white) {
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(fill);
  p.drawRect(4, 2, 12, 16);
}

// One S-shaped cubic: it starts and ends at mid-height, pulled to the top a third of the way along
// and to the bottom at two thirds. QRect(4, 5, 12, 10) gives (4, 9) to (15, 9), with control
// points (8, 5) and (12, 14).
void Curve(QPainter& p, QRect r, QColor c) {
  QPainterPath path;
  path.moveTo(r.left(), r.center().y());
  path.cubicTo(r.left() + r.width() / 3.0, r.top(), r.left() + 2 * r.width() / 3.0, r.bottom(), r.right(),
               r.center().y());
  p.setPen(QPen(c, 1.5));
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
}

}  // namespace

// An unknown name matches no branch and gives a fully transparent icon, not a null one.
QIcon ToolIcon(const QString& name) {
  QPixmap pm = Blank();
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  if (name == "tbcFileOpen") {
    p.setPen(Qt::black);
    p.setBrush(QColor(240, 200, 80));
    p.drawRect(2, 6, 16, 11);
    p.drawRect(2, 4, 6, 3);
  } else if (name == "tbcFileSaveAs") {
    p.setPen(Qt::black);
    p.setBrush(QColor(60, 90, 170));
    p.drawRect(3, 3, 14, 14);
    p.setBrush(Qt::white);
    p.drawRect(6, 3, 8, 5);
    p.drawRect(6, 11, 8, 6);
  } else if (name == "tbcPrint") {
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawRect(6, 2, 8, 6);
    p.setBrush(QColor(160, 160, 160));
    // Covers the lower edge of the upper sheet; the second sheet is then drawn over this body.
    p.drawRect(2, 8, 16, 7);
    p.setBrush(Qt::white);
    p.drawRect(6, 13, 8, 5);
  } else if (name == "tbcStats") {
    p.setPen(Qt::black);
    p.setBrush(QColor(80, 160, 80));
    // The three bars share the base line y = 17: 10 + 7, 5 + 12 and 8 + 9.
    p.drawRect(3, 10, 3, 7);
    p.drawRect(8, 5, 3, 12);
    p.drawRect(13, 8, 3, 9);
  } else if (name == "tbcHeader") {
    Page(p);
    p.drawLine(6, 6, 14, 6);
    p.drawLine(6, 9, 14, 9);
    p.drawLine(6, 12, 11, 12);
  } else if (name == "tbcEval") {
    p.setPen(QPen(QColor(20, 20, 140), 1));
    QFont f = p.font();
    // Sized in pixels, not points, so the text keeps its fit in the canvas at any screen DPI.
    f.setPixelSize(11);
    f.setItalic(true);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(0, 0, kSize, kSize), Qt::AlignCenter, QStringLiteral("f(x)"));
  } else if (name == "tbcSymbols") {
    p.setPen(QPen(Qt::red, 1.5));
    p.drawEllipse(QPointF(6, 6), 3, 3);
    p.setPen(QPen(Qt::blue, 1.5));
    p.drawRect(11, 3, 6, 6);
    p.setPen(QPen(QColor(0, 128, 0), 1.5));
    p.drawLine(3, 17, 9, 11);
    p.drawLine(3, 11, 9, 17);
    p.setPen(QPen(Qt::black, 1.5));
    p.drawPolygon(QPolygonF({QPointF(14, 11), QPointF(18, 17), QPointF(10, 17)}));
  } else if (name == "tbcModeView") {
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(QColor(200, 230, 255));
    p.drawEllipse(QPointF(8, 8), 5, 5);
    p.drawLine(12, 12, 18, 18);
  } else if (name == "tbcModeDraw") {
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawRect(2, 3, 16, 14);
    Curve(p, QRect(4, 5, 12, 10), Qt::blue);
  } else if (name == "tbcRedraw") {
    p.setPen(QPen(QColor(0, 110, 0), 2));
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock: from
    // 30 to 310 degrees, leaving an 80 degree gap on the right. The arrow head sits on the 30
    // degree end.
    p.drawArc(QRectF(4, 4, 12, 12), 30 * 16, 280 * 16);
    p.setBrush(QColor(0, 110, 0));
    p.drawPolygon(QPolygonF({QPointF(15, 2), QPointF(17, 8), QPointF(11, 7)}));
  } else if (name == "tbcRescale") {
    p.setPen(QPen(Qt::black, 1.5));
    p.drawRect(5, 5, 10, 10);
    p.drawLine(1, 1, 5, 5);
    p.drawLine(19, 1, 15, 5);
    p.drawLine(1, 19, 5, 15);
    p.drawLine(19, 19, 15, 15);
  } else if (name == "tbcTitleHorz") {
    p.setPen(Qt::black);
    p.setBrush(QColor(180, 200, 240));
    p.drawRect(2, 2, 16, 7);
    p.drawRect(2, 11, 16, 7);
  }
  // Painting must end before the pixmap is copied into the icon.
  p.end();
  return QIcon(pm);
}
