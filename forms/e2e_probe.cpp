#include "forms/e2e_probe.h"

// The records first: they have fields named "signals", a Qt keyword macro.
#include "core/fault.h"
#include "core/globals.h"
#include "plot/draw_context.h"
#include "plot/recording.h"
#include "workbench/replay.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScreen>
#include <QWindow>
#include <cmath>
#include <cstdlib>

#include "forms/main_window.h"
#include "forms/plot_paint.h"
#include "forms/plot_window.h"
#include "forms/status_panel.h"
#include "platform/qt/recording_painter.h"

namespace {

// Set before the server listens and used without a null test, since requests arrive only through
// that server. Not owned here; the server is a child of the same window.
MainWindow* g_main = nullptr;

// The position is in global coordinates and is that of the widget's own area, so for a top-level
// window the system's frame is not included.
QJsonObject Rect(const QWidget* w) {
  const QPoint at = w->mapToGlobal(QPoint(0, 0));
  return QJsonObject{{"x", at.x()}, {"y", at.y()}, {"w", w->width()}, {"h", w->height()}};
}

// Red sits in the lowest byte: 0x0000FF is pure red and 0xFF0000 pure blue. The top byte is
// ignored.
QColor Rgb(int32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// The picture box as the X server shows it now.
QImage ScreenOf(const QWidget* w) {
  // Window 0 stands for the whole screen, so anything lying over the widget is in the picture too.
  // The conversion gives the same pixel format as ExpectedOf, which Compare needs to read both row
  // by row.
  const QPoint at = w->mapToGlobal(QPoint(0, 0));
  QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
  return screen->grabWindow(0, at.x(), at.y(), w->width(), w->height()).toImage().convertToFormat(QImage::Format_RGB32);
}

// The slot's recording replayed afresh onto the picture box's present size:
// what the window should show.
QImage ExpectedOf(int slot, QSize size, bool overlay) {
  QImage image(size, QImage::Format_RGB32);
  const ReplayView& view = PictureViews[static_cast<size_t>(slot)];
  const PlotWindow& w = WindowTable[static_cast<size_t>(slot)];
  // Until the slot has been shown its view has no colour of its own, so the option's background
  // applies. A slot without a recording gives a plain area of this colour.
  QColor back = Rgb(view.shown ? view.backColor : AppOptions.backColor);
  image.fill(back);
  const auto& rec = WindowMetafiles[static_cast<size_t>(slot)];
  if (!rec) return image;
  DeviceViewport v;
  // The same rounding as the program's own viewport.
  v.extentX = ToLong(size.width() * static_cast<double>(w.xScale));
  v.extentY = ToLong(size.height() * static_cast<double>(w.yScale));
  v.originX = w.viewOriginX;
  v.originY = w.viewOriginY;
  QPainter p(&image);
  PlayRecording(p, *rec, v);
  if (view.coverLegend) {
    // The cover is kept in units of 2000 per extent. With an extent of 1000 and an origin of 10, a
    // left edge of 1500 lands at 10 + 1500 * 0.5 = 760. It is filled after the replay because it
    // has to hide part of it.
    const double sx = v.extentX / 2000.0, sy = v.extentY / 2000.0;
    QRectF box(QPointF(v.originX + view.coverLeft * sx, v.originY + view.coverTop * sy),
               QPointF(v.originX + view.coverRight * sx, v.originY + view.coverBottom * sy));
    p.fillRect(box.normalized(), back);
  }
  // The marker, reference and zoom box of active mode, as the window
  // paints them over its picture.
  if (overlay) PaintOverlay(p, slot);
  return image;
}

// Puts the widget's figures next to those of the records, so that a mismatch shows in the answer.
// Keys for the frame are absent when the form has no subwindow; a reader has to allow for that.
QJsonObject SlotState(int slot, PlotWindowForm* form) {
  QJsonObject o;
  o["slot"] = slot;
  o["caption"] = form->subWindow() ? form->subWindow()->windowTitle() : QString();
  if (QMdiSubWindow* sub = form->subWindow()) {
    o["frame"] = Rect(sub);
    o["minimized"] = sub->isMinimized();
    o["visible"] = sub->isVisible();
    o["minWidth"] = sub->minimumWidth();
    o["minHeight"] = sub->minimumHeight();
  }
  o["plot"] = Rect(form->picPlot());
  const WindowControls& controls = WindowForms[static_cast<size_t>(slot)];
  o["plotEnabled"] = controls.plotEnabled;
  // The picture box size the logic works with (should be the widget's).
  o["picSize"] = QJsonObject{{"w", controls.picWidth}, {"h", controls.picHeight}};
  const ReplayView& view = PictureViews[static_cast<size_t>(slot)];
  o["viewport"] = QJsonObject{{"x", view.viewport.originX}, {"y", view.viewport.originY},
                              {"w", view.viewport.extentX}, {"h", view.viewport.extentY}, {"shown", view.shown}};
  const PlotWindow& w = WindowTable[static_cast<size_t>(slot)];
  o["numSamples"] = w.numSamples;
  o["numSignals"] = w.numSignals;
  o["name"] = QString::fromStdString(w.dataSetName);
  o["viewArea"] = w.viewArea;
  o["range"] = QJsonArray{w.xMin, w.xMax, w.yMin, w.yMax};
  o["hasRecording"] = WindowMetafiles[static_cast<size_t>(slot)] != nullptr;
  // The data area of the working context's window, in plot area pixels
  // under its present viewport (the drawing scale is kept for that window only).
  if (slot == CurrentWindow && view.shown) {
    // Converts units of 2000 per extent to whole pixels, rounding down: with origin 0 and extent
    // 801, 1001 gives 400.9 and so 400. floor, unlike a plain cast, also rounds down left of the
    // origin, where -0.5 becomes -1.
    const DeviceViewport& v = view.viewport;
    auto px = [&](int lx) { return static_cast<int>(std::floor(v.originX + lx * v.extentX / 2000.0)); };
    auto py = [&](int ly) { return static_cast<int>(std::floor(v.originY + ly * v.extentY / 2000.0)); };
    // Width and height are differences of rounded edges, not rounded lengths, so x + w falls
    // exactly on the converted right edge.
    o["dataArea"] = QJsonObject{{"x", px(Draw.plotLeft)}, {"y", py(Draw.plotTop)},
                                {"w", px(Draw.plotRight) - px(Draw.plotLeft)},
                                {"h", py(Draw.plotBottom) - py(Draw.plotTop)}};
  }
  return o;
}

QJsonObject State() {
  QJsonObject o;
  o["status"] = g_main->statusPanel()->label()->text();
  o["busyCode"] = AppState.busyCode;
  o["currentWindow"] = CurrentWindow;
  o["activeSlot"] = g_main->ActiveSlot();
  // The key is left out when the action does not exist, as is "focus" below when no widget has the
  // focus.
  if (QAction* a = g_main->action(QStringLiteral("mnuDisplayActive"))) o["active"] = a->isChecked();
  o["mainCaption"] = g_main->windowTitle();
  o["main"] = Rect(g_main);
  o["mdi"] = Rect(g_main->mdiArea()->viewport());
  QJsonArray slots;
  // Slots count from 1. Those without a plot form are skipped, so a window is identified by its
  // "slot" and not by its place in the array.
  for (int s = 1; s <= kMaxSlots; ++s)
    if (PlotWindowForm* f = g_main->plotForm(s)) slots.append(SlotState(s, f));
  o["windows"] = slots;
  QJsonArray tops;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    // Leaves out hidden windows and those at most one pixel wide.
    if (!w->isVisible() || w->width() <= 1) continue;
    QJsonObject t{{"name", w->objectName()}, {"title", w->windowTitle()}, {"class", w->metaObject()->className()},
                  {"rect", Rect(w)}, {"active", w->isActiveWindow()}};
    // The text of an open message box is included so that a test can tell which box is up.
    if (auto* box = qobject_cast<QMessageBox*>(w)) t["text"] = box->text();
    tops.append(t);
  }
  o["topLevels"] = tops;
  if (QWidget* f = QApplication::focusWidget()) o["focus"] = f->objectName();
  return o;
}

QJsonObject Widget(const QString& name) {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    QList<QWidget*> found = top->findChildren<QWidget*>(name);
    if (top->objectName() == name) found.prepend(top);
    for (QWidget* w : found) {
      if (!w->isVisible()) continue;
      QJsonObject o = Rect(w);
      o["enabled"] = w->isEnabled();
      o["class"] = w->metaObject()->className();
      if (auto* e = qobject_cast<QLineEdit*>(w)) o["text"] = e->text();
      if (auto* l = qobject_cast<QLabel*>(w)) o["text"] = l->text();
      if (auto* c = qobject_cast<QComboBox*>(w)) {
        o["text"] = c->currentText();
        QJsonArray items;
        for (int i = 0; i < c->count(); ++i) items.append(c->itemText(i));
        o["items"] = items;
      }
      if (auto* p = qobject_cast<QPlainTextEdit*>(w)) o["text"] = p->toPlainText();
      if (auto* list = qobject_cast<QListWidget*>(w)) o["text"] = list->currentItem() ? list->currentItem()->text() : QString();
      if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        o["text"] = b->text();
        o["checked"] = b->isChecked();
      }
      return o;
    }
  }
  return QJsonObject{{"error", "no visible widget " + name}};
}

// Counts the pixels in which the screen differs from the replay and gives the smallest box around
// them. The corners are inclusive: a single wrong pixel at (5, 7) gives [5, 7, 5, 7].
QJsonObject Compare(int slot, const QString& dir, bool overlay) {
  PlotWindowForm* form = g_main->plotForm(slot);
  if (!form) return QJsonObject{{"error", QStringLiteral("no window %1").arg(slot)}};
  QWidget* pic = form->picPlot();
  QImage screen = ScreenOf(pic);
  QImage expected = ExpectedOf(slot, pic->size(), overlay);
  long diff = 0;
  // Starts inside out, so the first differing pixel sets all four edges. Without a difference the
  // values mean nothing, and the box is left out of the answer.
  int minX = pic->width(), minY = pic->height(), maxX = -1, maxY = -1;
  // Only the area common to both images is compared, which keeps the row pointers within bounds if
  // the grab has another size. A difference in size is not itself counted.
  for (int y = 0; y < std::min(screen.height(), expected.height()); ++y) {
    const auto* a = reinterpret_cast<const QRgb*>(screen.constScanLine(y));
    const auto* b = reinterpret_cast<const QRgb*>(expected.constScanLine(y));
    for (int x = 0; x < std::min(screen.width(), expected.width()); ++x) {
      // The mask drops the top byte, which carries no colour in this format.
      if ((a[x] & 0xFFFFFF) == (b[x] & 0xFFFFFF)) continue;
      ++diff;
      minX = std::min(minX, x), minY = std::min(minY, y), maxX = std::max(maxX, x), maxY = std::max(maxY, y);
    }
  }
  // No directory, or "-", means that no images are saved.
  if (!dir.isEmpty() && dir != QLatin1String("-")) {
    QDir().mkpath(dir);
    screen.save(QStringLiteral("%1/slot-%2-screen.png").arg(dir).arg(slot));
    expected.save(QStringLiteral("%1/slot-%2-expected.png").arg(dir).arg(slot));
  }
  QJsonObject o{{"slot", slot}, {"diff", static_cast<double>(diff)}, {"w", pic->width()}, {"h", pic->height()}};
  if (diff) o["box"] = QJsonArray{minX, minY, maxX, maxY};
  return o;
}

// The first word is the command and the remainder its arguments. Mistakes come back as an object
// with "error", so each request gets an answer.
QJsonObject Answer(const QString& line) {
  const QString cmd = line.section(QLatin1Char(' '), 0, 0);
  const QString rest = line.section(QLatin1Char(' '), 1);
  if (cmd == QLatin1String("state")) return State();
  if (cmd == QLatin1String("widget")) return Widget(rest.trimmed());
  if (cmd == QLatin1String("compare")) {
    // compare SLOT [DIR] [bare]: bare leaves the figures of active mode out.
    QStringList words = rest.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Needs more than one word, so the slot's place is never taken for the flag. "compare 2 out
    // bare" gives slot 2, directory "out" and no overlay; "compare 2 bare" gives an empty
    // directory and saves nothing.
    const bool bare = words.size() > 1 && words.last() == QLatin1String("bare");
    if (bare) words.removeLast();
    return Compare(words.value(0).toInt(), words.value(1), !bare);
  }
  if (cmd == QLatin1String("grab")) {
    int slot = rest.section(QLatin1Char(' '), 0, 0).toInt();
    PlotWindowForm* form = g_main->plotForm(slot);
    if (!form) return QJsonObject{{"error", QStringLiteral("no window %1").arg(slot)}};
    // The path is the whole remainder of the line and may contain blanks, unlike the directory of
    // compare, which is split at them.
    bool ok = ScreenOf(form->picPlot()).save(rest.section(QLatin1Char(' '), 1));
    return QJsonObject{{"saved", ok}};
  }
  return QJsonObject{{"error", "unknown command " + cmd}};
}

}  // namespace

// Does nothing unless the variable is set and not empty.
void StartE2eProbe(MainWindow* main) {
  const char* path = std::getenv("VT_E2E_PROBE");
  if (!path || !*path) return;
  g_main = main;
  auto* server = new QLocalServer(main);
  // Restricts the socket to the same user; it must be set before listen to take effect.
  server->setSocketOptions(QLocalServer::UserAccessOption);
  // A socket file left by a run that crashed would make listen fail on Unix.
  QLocalServer::removeServer(QString::fromLocal8Bit(path));
  if (!server->listen(QString::fromLocal8Bit(path))) return;
  QObject::connect(server, &QLocalServer::newConnection, server, [server] {
    // One signal may stand for several waiting connections, so the queue is emptied each time.
    while (QLocalSocket* s = server->nextPendingConnection()) {
      QObject::connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
      QObject::connect(s, &QLocalSocket::readyRead, s, [s] {
        // A read may bring several requests or part of one. Each complete line is answered in
        // turn, and an unfinished one stays in the socket's buffer until its end arrives.
        while (s->canReadLine()) {
          QString line = QString::fromUtf8(s->readLine()).trimmed();
          // Compact JSON contains no line breaks, so the added one reliably marks the end of the
          // answer.
          s->write(QJsonDocument(Answer(line)).toJson(QJsonDocument::Compact) + '\n');
          s->flush();
        }
      });
    }
  });
}
