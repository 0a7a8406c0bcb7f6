// Export Picture and Copy Picture offscreen: the files and the clipboard
// hold what the plot window shows, pixel for pixel where the device allows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QSvgRenderer>
#include <optional>

#include "workbench/load_pipeline.h"
#include "forms/export_picture_dialog.h"
#include "forms/main_window.h"
#include "forms/plot_window.h"
#include "support/gui_fixture.h"

namespace {

// Each test starts with one data file loaded into window 1 of a new main window. The question for
// a path, which a user would meet as a dialog, goes to the function made by Answer. It also
// records the name proposed, so a test can check both the proposal and the file written.
class ExportPictureTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    CreateMainWindow();
    main->show();
    LoadRequest.path = DataPath("output/log_symbols.dat");
    LoadRequest.fileType = "Vantorel";
    AppState.firstLoadWindow = 1;
    RunLoadPipeline("loadfile");
    // Events left over from the load run before the plot area is looked up and grabbed.
    QApplication::processEvents();
    CurrentWindow = 1;
    // A fatal failure in SetUp keeps the test body from running, so no test uses a null pic.
    ASSERT_NE(main->plotForm(1), nullptr);
    pic = main->plotForm(1)->picPlot();
  }
  // The picture box as the user sees it.
  QImage Shown() { return pic->grab().toImage().convertToFormat(QImage::Format_RGB32); }
  // The returned function holds this and must not outlive the fixture; path is copied into it. An
  // empty optional stands for a cancelled dialog.
  PictureAskPath Answer(std::optional<QString> path) {
    return [this, path](const QString& proposal, const QString&) {
      proposed = proposal;
      return path;
    };
  }
  QString Temp(const char* name) { return QString::fromStdString((TempDir() / name).string()); }
  // Share of pixels that differ by more than a little in any channel.
  static double Differing(const QImage& a, const QImage& b) {
    // Pictures of unequal size count as wholly different, which also keeps the loop below inside
    // both images.
    if (a.size() != b.size()) return 1;
    long n = 0;
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x) {
        QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
        // A channel may be off by 64 of 255: 100 against 164 still agrees, 100 against 165 does
        // not. This leaves room for edges that are smoothed differently.
        if (std::abs(p.red() - q.red()) > 64 || std::abs(p.green() - q.green()) > 64 ||
            std::abs(p.blue() - q.blue()) > 64)
          ++n;
      }
    // For a picture of 400 by 300, or 120,000 pixels, a share below 0.02 means fewer than 2,400
    // differing pixels.
    return static_cast<double>(n) / (a.width() * a.height());
  }
  PlotArea* pic = nullptr;
  QString proposed;
};

}  // namespace

TEST_F(ExportPictureTest, PngAndSvgShowTheWindow) {
  const QImage shown = Shown();
  ASSERT_FALSE(shown.isNull());
  const QSize size = shown.size();
  // PNG at the window's size is the window, pixel for pixel.
  ExportPicture(false, 0, size, Answer(Temp("plot.png")));
  // The proposal is the data file's path with the extension changed; the answer sends the picture
  // to the temporary folder instead.
  EXPECT_EQ(proposed.toStdString(), DataPath("output/log_symbols.png"));
  EXPECT_EQ(platform->status, " Picture created. File:" + Temp("plot.png").toStdString());
  QImage png(Temp("plot.png"));
  ASSERT_FALSE(png.isNull());
  EXPECT_EQ(png.convertToFormat(QImage::Format_RGB32), shown);
  // Twice the size: the same drawing, scaled.
  ExportPicture(false, 0, size * 2, Answer(Temp("big.png")));
  QImage big(Temp("big.png"));
  EXPECT_EQ(big.size(), size * 2);
  // Scaling down blends neighbouring pixels, so the limit is wider than the one for SVG below.
  EXPECT_LT(Differing(big.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32), shown), 0.08);
  // SVG drawn back by an SVG renderer agrees with the window.
  ExportPicture(false, 1, size, Answer(Temp("plot.svg")));
  QSvgRenderer svg(Temp("plot.svg"));
  ASSERT_TRUE(svg.isValid());
  QImage drawn(size, QImage::Format_RGB32);
  // A new QImage has undefined content, and the renderer paints only what the SVG holds.
  drawn.fill(Qt::white);
  {
    // The block ends the painter before the image is compared.
    QPainter p(&drawn);
    svg.render(&p);
  }
  EXPECT_LT(Differing(drawn, shown), 0.02);
}

TEST_F(ExportPictureTest, PdfUsesThePrintLayoutAndCancelWritesNothing) {
  PrintSettings.height = 9;
  PrintSettings.width = 5;
  PrintSettings.top = 1;
  PrintSettings.left = 1;
  PrintSettings.lineWidth = 2;
  // QSize() holds no usable size, so the page has to go by the layout set above.
  ExportPicture(true, 2, QSize(), Answer(Temp("page.pdf")));
  EXPECT_EQ(proposed.toStdString(), DataPath("output/log_symbols.pdf"));
  QFile pdf(Temp("page.pdf"));
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  EXPECT_TRUE(pdf.read(5) == "%PDF-");
  EXPECT_EQ(platform->status, " Picture created. File:" + Temp("page.pdf").toStdString());

  // The status still holds the message about the PDF, so an empty one afterwards shows that
  // cancelling clears it.
  ExportPicture(false, 0, QSize(100, 100), Answer(std::nullopt));
  EXPECT_EQ(platform->status, "");
}

TEST_F(ExportPictureTest, CtrlCCopiesThePictureAsImageAndSvg) {
  const QImage shown = Shown();
  // Emptied first, so that a picture copied earlier cannot satisfy the checks below.
  QApplication::clipboard()->clear();
  QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
  QApplication::sendEvent(pic, &copy);
  const QMimeData* data = QApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  ASSERT_TRUE(data->hasImage());
  EXPECT_EQ(qvariant_cast<QImage>(data->imageData()).convertToFormat(QImage::Format_RGB32), shown);
  EXPECT_TRUE(data->data(QStringLiteral("image/svg+xml")).contains("<svg"));
  EXPECT_EQ(platform->status, " Picture of window # 1 copied");
  EXPECT_EQ(main->action(QStringLiteral("mnuActiveCopyPicture"))->text(), QStringLiteral("Co&py Picture\tCtrl+C"));
}
