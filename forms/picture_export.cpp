#include "forms/picture_export.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPainter>
#include <QSaveFile>
#include <QSvgGenerator>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "core/globals.h"
#include "forms/printer_port.h"
#include "workbench/printing.h"
#include "workbench/replay.h"
#include "platform/platform.h"
#include "platform/qt/recording_painter.h"

namespace {
// Red sits in the low byte and blue in the third, so 0x0000FF is red and 0xFF0000 is blue.
QColor Rgb(int32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

int Scaled(int v, double s) { return static_cast<int>(std::lround(v * s)); }

// The share of the picture that slot number i of n takes.
QRect StackedRect(QSize size, size_t i, size_t n) {
  // Both edges come from the same formula, so neighbouring shares meet without a gap and the last
  // one ends at the full height. A height of 100 for 3 slots gives shares of 33, 33 and 34.
  int top = static_cast<int>(size.height() * i / n);
  int bottom = static_cast<int>(size.height() * (i + 1) / n);
  return QRect(0, top, size.width(), bottom - top);
}

void PaintStacked(QPainter& painter, const std::vector<int>& slots, QSize size) {
  for (size_t i = 0; i < slots.size(); ++i) PaintWindowPicture(painter, slots[i], StackedRect(size, i, slots.size()));
}
}  // namespace

// Only the part after the last dot counts, so "a.b.PNG" gives Png and a name without a dot gives
// Unknown.
PictureFormat PictureFormatOf(const QString& path) {
  const QString ext = QFileInfo(path).suffix().toLower();
  if (ext == QLatin1String("png")) return PictureFormat::Png;
  if (ext == QLatin1String("svg")) return PictureFormat::Svg;
  if (ext == QLatin1String("pdf")) return PictureFormat::Pdf;
  if (ext == QLatin1String("wmf")) return PictureFormat::Wmf;
  return PictureFormat::Unknown;
}

std::vector<int> SlotsWithPictures() {
  std::vector<int> slots;
  for (int k = 1; k <= kMaxSlots; ++k)
    if (SlotInUse(k)) slots.push_back(k);
  return slots;
}

QSize WindowPictureSize(int slot) {
  // A slot out of range gets 1 x 1, as does an empty box, so callers can divide by the size.
  if (slot < 1 || slot > kMaxSlots) return QSize(1, 1);
  const WindowControls& f = WindowForms[slot];
  return QSize(std::max(1, f.picWidth), std::max(1, f.picHeight));
}

void PaintWindowPicture(QPainter& painter, int slot, const QRect& target) {
  if (slot < 1 || slot > kMaxSlots) return;
  const ReplayView& view = PictureViews[static_cast<size_t>(slot)];
  const Recording* rec = WindowMetafiles[static_cast<size_t>(slot)].get();
  const QColor back = Rgb(view.shown ? view.backColor : AppOptions.backColor);
  // The fill comes before the early return, so a slot without a picture still covers its share of
  // the target.
  painter.fillRect(target, back);
  if (!view.shown || !rec) return;
  // The view was set up for the picture box; the target may be larger or
  // smaller, so its viewport scales with it.
  const QSize box = WindowPictureSize(slot);
  // The axes scale separately. With a box 400 wide and a target 800 wide, sx is 2: an origin of 10
  // lands 20 right of the target's edge and an extent of 380 becomes 760.
  const double sx = static_cast<double>(target.width()) / box.width();
  const double sy = static_cast<double>(target.height()) / box.height();
  DeviceViewport v;
  v.originX = target.x() + Scaled(view.viewport.originX, sx);
  v.originY = target.y() + Scaled(view.viewport.originY, sy);
  v.extentX = Scaled(view.viewport.extentX, sx);
  v.extentY = Scaled(view.viewport.extentY, sy);
  painter.save();
  // The clip keeps a recording from drawing over its neighbours in a stacked picture.
  painter.setClipRect(target);
  PlayRecording(painter, *rec, v);
  // The cover's corners are in units of 2000 across the viewport, so with an extent of 760 a value
  // of 1000 lies 380 from the origin. It is painted after the recording because it has to hide
  // part of it.
  if (view.coverLegend) {
    auto x = [&](int lx) { return v.originX + Scaled(lx, v.extentX / 2000.0); };
    auto y = [&](int ly) { return v.originY + Scaled(ly, v.extentY / 2000.0); };
    painter.fillRect(QRect(QPoint(x(view.coverLeft), y(view.coverTop)), QPoint(x(view.coverRight), y(view.coverBottom)))
                         .normalized(),
                     back);
  }
  painter.restore();
}

QImage RenderPictureImage(const std::vector<int>& slots, QSize size) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  PaintStacked(painter, slots, size);
  painter.end();
  return image;
}

QByteArray RenderPictureSvg(const std::vector<int>& slots, QSize size) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator svg;
  svg.setOutputDevice(&buffer);
  svg.setSize(size);
  // A view box equal to the size makes one drawing unit one pixel of the picture.
  svg.setViewBox(QRect(QPoint(0, 0), size));
  svg.setTitle(QStringLiteral("Vantorel"));
  QPainter painter(&svg);
  PaintStacked(painter, slots, size);
  // The generator writes the document out when painting ends, so this must come before bytes is
  // returned.
  painter.end();
  return bytes;
}

bool WritePictureFile(const std::vector<int>& slots, QSize size, const QString& path, PictureFormat format,
                      QString& error) {
  // QSaveFile collects the data in a temporary file, and a file already at path is replaced only
  // by commit().
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    error = file.errorString();
    return false;
  }
  // Only Png and Svg have a branch; for another format ok stays false and the call ends with an
  // error.
  bool ok = false;
  if (format == PictureFormat::Png)
    ok = RenderPictureImage(slots, size).save(&file, "PNG");
  else if (format == PictureFormat::Svg)
    ok = file.write(RenderPictureSvg(slots, size)) >= 0;
  if (!ok) {
    file.cancelWriting();
    error = file.errorString().isEmpty() ? QStringLiteral("the picture could not be written") : file.errorString();
    return false;
  }
  if (!file.commit()) {
    error = file.errorString();
    return false;
  }
  return true;
}

bool WritePicturePdf(const std::vector<int>& slots, const QString& path) {
  // The port in use is remembered and put back below, because pdf is a local that must not stay
  // installed after the return.
  PrinterPort* before = InstalledPrinterPort();
  QtPrinterPort pdf;
  pdf.printer().setOutputFormat(QPrinter::PdfFormat);
  pdf.printer().setOutputFileName(path);
  InstallPrinterPort(&pdf);
  // The dialog's state with just these windows selected, as if the user
  // had picked them in its list.
  PrintForm = PrintFormState{};
  LoadPrintForm();
  // Each slot's flag is overwritten after the load, and before the preview and the print that work
  // from the selection.
  for (int k = 1; k <= kMaxSlots; ++k)
    PrintForm.selected[static_cast<size_t>(k)] = std::find(slots.begin(), slots.end(), k) != slots.end();
  DrawPagePreview();
  PrintWindows();
  InstallPrinterPort(before);
  // The outcome is read from the status text, so the wording must match what PrintWindows reports,
  // and no other message may come in between.
  const bool ok = PUi().StatusCaption().find("Printing complete") != std::string::npos;
  PrintForm = PrintFormState{};
  return ok;
}
