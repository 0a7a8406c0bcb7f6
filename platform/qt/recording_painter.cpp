#include "core/globals.h"
#include "workbench/replay.h"
#include "platform/qt/recording_painter.h"
#include "platform/qt/line_player.h"
#include "platform/qt/pixel_canvas.h"

#include <QFont>
#include <QFontMetrics>
#include <QPen>
#include <QPolygon>
#include <array>
#include <cmath>
#include <vector>

namespace {
QColor Rgb(int32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// Logical to device coordinates, rounded like the device rounds.
struct Mapper {
  double sx, sy;
  int ox, oy;
  explicit Mapper(const DeviceViewport& v)
      : sx(v.extentX / 2000.0), sy(v.extentY / 2000.0), ox(v.originX), oy(v.originY) {}
  // floor(v + 0.5) without a library call: this runs for every point.
  static int Round(double v) {
    v += 0.5;
    int i = static_cast<int>(v);
    return i > v ? i - 1 : i;
  }
  QPoint operator()(int x, int y) const { return QPoint(ox + Round(x * sx), oy + Round(y * sy)); }
  QRect Box(int l, int t, int r, int b) const { return QRect((*this)(l, t), (*this)(r, b)).normalized(); }
};

// Dash patterns on paper, in inches: dash, gap, dot.
constexpr double kPaperDash = 0.08, kPaperGap = 0.04, kPaperDot = 0.015;

QPen MakePen(const Record& r, const Mapper& map, double paperDpi) {
  if (r.style == kPenNull) return QPen(Qt::NoPen);
  // Pen widths are logical: they scale with the horizontal mapping. Below
  // two pixels the pen is the one-pixel (cosmetic) pen.
  double width = r.v[1] * map.sx;
  QPen pen(Rgb(r.color));
  pen.setWidth(width < 1.5 ? 0 : static_cast<int>(std::floor(width + 0.5)));
  pen.setJoinStyle(Qt::RoundJoin);
  if (paperDpi > 0 && r.style > kPenSolid && r.style < kPenNull) {
    // On paper a line keeps its style at every width: the pattern is laid
    // out in lengths of the page (Qt counts it in pen widths), so dashes
    // and dots stay visible at any printer resolution.
    double w = std::max<double>(pen.width(), std::max(1.0, paperDpi / 300));
    pen.setWidthF(w);
    auto len = [&](double inches) { return std::max(inches * paperDpi, w) / w; };
    const double dash = len(kPaperDash), gap = len(kPaperGap), dot = len(kPaperDot);
    QList<qreal> pattern;
    if (r.style == kPenDash) pattern = {dash, gap};
    if (r.style == kPenDot) pattern = {dot, gap};
    if (r.style == kPenDashDot) pattern = {dash, gap, dot, gap};
    if (r.style == kPenDashDotDot) pattern = {dash, gap, dot, gap, dot, gap};
    pen.setDashPattern(pattern);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
  }
  static const Qt::PenStyle styles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                        Qt::DashDotDotLine};
  // Like the device, styled lines exist only one pixel wide on screen.
  pen.setStyle(r.style < 5 && pen.width() == 0 ? styles[r.style] : Qt::SolidLine);
  pen.setCapStyle(pen.width() == 0 ? Qt::FlatCap : Qt::RoundCap);
  return pen;
}

// Qt angle (sixteenths of a degree, counter-clockwise from 3 o'clock) of
// the radial through p on the ellipse of box: the ellipse's own parameter.
double ArcAngle(const QRect& box, QPoint p) {
  double cx = box.left() + box.width() / 2.0, cy = box.top() + box.height() / 2.0;
  double rx = std::max(box.width() / 2.0, 0.5), ry = std::max(box.height() / 2.0, 0.5);
  return std::atan2(-(p.y() - cy) / ry, (p.x() - cx) / rx) * 180.0 / M_PI;
}
}  // namespace

void PlayRecording(QPainter& painter, const Recording& rec, const DeviceViewport& viewport, bool paper,
                   ReplayDetail detail) {
  Mapper map(viewport);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setBrush(Qt::NoBrush);
  QPen pen(Qt::black);
  pen.setWidth(0);
  QFont font(QString::fromStdString(rec.fontName.empty() ? std::string("Arial") : rec.fontName));
  font.setPixelSize(std::max(1, static_cast<int>(std::floor(rec.fontHeight * map.sy + 0.5))));
  painter.setFont(font);
  const int ascent = QFontMetrics(font, painter.device()).ascent();
  const double paperDpi = paper ? painter.device()->logicalDpiX() : 0;

  PixelCanvas canvas(painter);
  LinePlayer lines(painter, canvas, detail);
  lines.SetPen(pen);
  std::vector<QPen> pens(1);  // by handle; fonts keep an empty slot
  for (const Record& r : rec.records()) {
    switch (r.type) {
      case RecordType::LineTo: lines.LineTo(map(r.v[0], r.v[1])); break;
      case RecordType::MoveTo: lines.MoveTo(map(r.v[0], r.v[1])); break;
      case RecordType::CreatePen:
      case RecordType::CreateFont: {
        size_t h = static_cast<size_t>(r.v[0]);
        if (pens.size() <= h) pens.resize(h + 1, QPen(Qt::NoPen));
        if (r.type == RecordType::CreatePen) pens[h] = MakePen(r, map, paperDpi);
        break;
      }
      case RecordType::SelectObject: {
        size_t h = static_cast<size_t>(r.v[0]);
        if (h < pens.size() && h > 0) lines.SetPen(pen = pens[h]);
        break;
      }
      case RecordType::Rectangle:
      case RecordType::Ellipse: {
        const bool rect = r.type == RecordType::Rectangle;
        QRect box = map.Box(r.v[0], r.v[1], r.v[2], r.v[3]);
        if (rect ? lines.CanvasRectangle(box) : lines.OrderFreeShape(LinePlayer::Shape::Ellipse, box)) break;
        lines.Flush();
        if (rect)
          painter.drawRect(box);
        else
          painter.drawEllipse(box);
        break;
      }
      case RecordType::Arc: {
        lines.Flush();
        QRect box = map.Box(r.v[0], r.v[1], r.v[2], r.v[3]);
        double a0 = ArcAngle(box, map(r.v[4], r.v[5]));
        double span = ArcAngle(box, map(r.v[6], r.v[7])) - a0;
        if (span <= 0) span += 360;  // always counter-clockwise
        painter.drawArc(box, static_cast<int>(std::lround(a0 * 16)), static_cast<int>(std::lround(span * 16)));
        break;
      }
      case RecordType::SetPixel:
        if (lines.OrderFreePixel(map(r.v[0], r.v[1]), Rgb(r.color).rgb())) break;
        lines.Flush();
        painter.setPen(Rgb(r.color));
        painter.drawPoint(map(r.v[0], r.v[1]));
        painter.setPen(pen);
        break;
      case RecordType::TextOut: {
        lines.Flush();
        QPoint anchor = map(r.v[0], r.v[1]);
        painter.setPen(Qt::black);
        painter.drawText(QPoint(anchor.x(), anchor.y() + ascent), QString::fromStdString(rec.TextOf(r)));
        painter.setPen(pen);
        break;
      }
      default: break;  // raster operation (always copy pen here), delete
    }
  }
  lines.Flush();
  painter.restore();
}

namespace {
// The picture last played into a plot area, kept so that a repaint of the
// same picture at the same size (a status update flushing the screen, the
// marker moved over it, the windows enabled or disabled after a load) is a
// copy, not another replay.
struct PictureCache {
  uint64_t lastUse = 0;  // when it was last shown, for packing the oldest
  uint64_t serial = 0;
  size_t records = 0;
  QSize size;
  DeviceViewport viewport;
  int32_t backColor = 0;
  bool cover = false;
  int16_t coverBox[4] = {0, 0, 0, 0};
  QImage image;   // the picture's pixels as shown, or
  QImage packed;  // those of an older one as 8-bit indices into its colours
  bool Kept() const { return !image.isNull() || !packed.isNull(); }
  bool Matches(const Recording& rec, QSize s, const ReplayView& v) const {
    return Kept() && serial == rec.serial() && records == rec.records().size() && size == s &&
           viewport.originX == v.viewport.originX && viewport.originY == v.viewport.originY &&
           viewport.extentX == v.viewport.extentX && viewport.extentY == v.viewport.extentY &&
           backColor == v.backColor && cover == v.coverLegend && coverBox[0] == v.coverLeft &&
           coverBox[1] == v.coverTop && coverBox[2] == v.coverRight && coverBox[3] == v.coverBottom;
  }
  void Remember(const Recording& rec, QSize s, const ReplayView& v) {
    serial = rec.serial();
    records = rec.records().size();
    size = s;
    viewport = v.viewport;
    backColor = v.backColor;
    cover = v.coverLegend;
    coverBox[0] = v.coverLeft;
    coverBox[1] = v.coverTop;
    coverBox[2] = v.coverRight;
    coverBox[3] = v.coverBottom;
  }
};
std::array<PictureCache, kMaxSlots + 1> g_pictures;
uint64_t g_uses = 0;
int g_replays = 0;

// Only the pictures shown last keep their pixels whole: the window being
// worked in (its marker and zoom box repaint it all the time) and the one
// before it. The others are packed to a byte a pixel (a plot has a few
// dozen colours), a quarter of the memory, and unpacked when shown again;
// one of more than 256 colours is dropped instead and played again when
// needed. Twelve tiled windows would otherwise keep a screenful of pixels
// that the screen itself holds already. Packed pictures beyond
// kPackedPictureBytes (large windows hidden behind each other) are dropped,
// the oldest first.
void MakeRoomForPicture(size_t slot) {
  for (;;) {
    int whole = 0;
    size_t oldest = 0;
    for (size_t s = 1; s < g_pictures.size(); ++s) {
      if (s == slot || g_pictures[s].image.isNull()) continue;
      ++whole;
      if (oldest == 0 || g_pictures[s].lastUse < g_pictures[oldest].lastUse) oldest = s;
    }
    if (whole < kWholePictures) break;
    PictureCache& c = g_pictures[oldest];
    c.packed = PackPicture(c.image);
    c.image = QImage();
    if (c.packed.isNull()) c = PictureCache{};
  }
  for (;;) {
    size_t packed = 0;
    size_t oldest = 0;
    for (size_t s = 1; s < g_pictures.size(); ++s) {
      if (s == slot || g_pictures[s].packed.isNull()) continue;  // the slot's own is shown now
      packed += static_cast<size_t>(g_pictures[s].packed.sizeInBytes());
      if (oldest == 0 || g_pictures[s].lastUse < g_pictures[oldest].lastUse) oldest = s;
    }
    if (packed <= kPackedPictureBytes || oldest == 0) return;
    g_pictures[oldest] = PictureCache{};
  }
}

void PlayPicture(QPainter& painter, const Recording& rec, const ReplayView& view, QSize size) {
  ++g_replays;
  QColor back = Rgb(view.backColor);
  painter.fillRect(QRect(QPoint(0, 0), size), back);
  PlayRecording(painter, rec, view.viewport, false, ReplayDetail::Screen);
  if (view.coverLegend) {
    Mapper map(view.viewport);
    painter.fillRect(map.Box(view.coverLeft, view.coverTop, view.coverRight, view.coverBottom), back);
  }
}
}  // namespace

int ReplayCount() { return g_replays; }

int KeptPictures() {
  int n = 0;
  for (const PictureCache& c : g_pictures) n += c.Kept() ? 1 : 0;
  return n;
}

size_t KeptPictureBytes() {
  size_t bytes = 0;
  for (const PictureCache& c : g_pictures)
    bytes += static_cast<size_t>(c.image.sizeInBytes() + c.packed.sizeInBytes());
  return bytes;
}

QImage PackPicture(const QImage& rgb) {
  if (rgb.format() != QImage::Format_RGB32 || rgb.isNull()) return QImage();
  QImage out(rgb.size(), QImage::Format_Indexed8);
  QList<QRgb> colors;
  // Open addressing over twice the most colours a table holds.
  constexpr int kSlots = 512;
  std::array<QRgb, kSlots> keys{};
  std::array<int16_t, kSlots> index;
  index.fill(-1);
  for (int y = 0; y < rgb.height(); ++y) {
    const QRgb* src = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    uchar* dst = out.scanLine(y);
    QRgb last = 0;
    uchar lastIndex = 0;
    bool any = false;
    for (int x = 0; x < rgb.width(); ++x) {
      const QRgb c = src[x];
      if (!any || c != last) {
        size_t h = (c * 2654435761u) >> 23 & (kSlots - 1);
        while (index[h] >= 0 && keys[h] != c) h = (h + 1) & (kSlots - 1);
        if (index[h] < 0) {
          if (colors.size() == 256) return QImage();
          keys[h] = c;
          index[h] = static_cast<int16_t>(colors.size());
          colors.push_back(c);
        }
        last = c;
        lastIndex = static_cast<uchar>(index[h]);
        any = true;
      }
      dst[x] = lastIndex;
    }
  }
  out.setColorTable(colors);
  return out;
}

QImage UnpackPicture(const QImage& packed) { return packed.convertToFormat(QImage::Format_RGB32); }

void ForgetPictures() {
  for (PictureCache& c : g_pictures) c = PictureCache{};
}

void ReplayMetafile(QPainter& painter, int slot, QSize size) {
  bool valid = slot >= 1 && slot <= kMaxSlots;
  const ReplayView* view = valid ? &PictureViews[static_cast<size_t>(slot)] : nullptr;
  const Recording* rec = valid ? WindowMetafiles[static_cast<size_t>(slot)].get() : nullptr;
  if (!view || !view->shown || !rec) {
    painter.fillRect(QRect(QPoint(0, 0), size), Rgb(view && view->shown ? view->backColor : AppOptions.backColor));
    if (valid) g_pictures[static_cast<size_t>(slot)] = PictureCache{};  // nothing kept for a window without a picture
    return;
  }
  QPaintDevice* device = painter.device();
  if (!device || device->devType() != QInternal::Widget || device->devicePixelRatio() != 1.0) {
    // Images, printers: played as they are.
    PlayPicture(painter, *rec, *view, size);
    return;
  }
  // The screen: played once into an image of the picture box, shown from it
  // until the picture, its view or the box's size changes.
  PictureCache& cache = g_pictures[static_cast<size_t>(slot)];
  cache.lastUse = ++g_uses;
  const bool same = cache.Matches(*rec, size, *view);
  if (cache.image.isNull()) MakeRoomForPicture(static_cast<size_t>(slot));
  if (same && cache.image.isNull()) cache.image = UnpackPicture(cache.packed);
  cache.packed = QImage();
  if (!same) {
    if (cache.image.size() != size) cache.image = QImage(size, QImage::Format_RGB32);
    QPainter p(&cache.image);
    PlayPicture(p, *rec, *view, size);
    cache.Remember(*rec, size, *view);
  }
  painter.drawImage(0, 0, cache.image);
}
