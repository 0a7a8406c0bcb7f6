// Another program pasting from the X clipboard: lists the formats on offer
// and saves the image (PNG) and the SVG drawing, as an image editor or an
// office program would take them. Usage: clipboard_dump IMAGE.png DRAWING.svg
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: clipboard_dump IMAGE.png DRAWING.svg\n");
    return 2;
  }
  QGuiApplication app(argc, argv);
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (!data) return 1;
  for (const QString& f : data->formats()) std::printf("%s\n", f.toUtf8().constData());
  if (data->hasImage()) qvariant_cast<QImage>(data->imageData()).save(QString::fromLocal8Bit(argv[1]), "PNG");
  const QByteArray svg = data->data(QStringLiteral("image/svg+xml"));
  if (!svg.isEmpty()) {
    QFile out(QString::fromLocal8Bit(argv[2]));
    if (out.open(QIODevice::WriteOnly)) out.write(svg);
  }
  return 0;
}
