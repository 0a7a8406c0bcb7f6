// The Print dialog offscreen, its controls found by name, and real prints
// through QPrinter into PDF files.
#include <gtest/gtest.h>

#include <optional>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPageSize>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include "core/status.h"
#include "forms/main_window.h"
#include "forms/print_dialog.h"
#include "forms/printer_port.h"
#include "forms/twips.h"
#include "plot/plot_fixture.h"
#include "workbench/printing.h"

namespace {

class PrintDialogTest : public PlotTest {
 protected:
  void SetUp() override {
    PlotTest::SetUp();
    port = std::make_unique<QtPrinterPort>();
    port->printer().setOutputFormat(QPrinter::PdfFormat);
    port->printer().setOutputFileName(QString());
    port->printer().setPageSize(QPageSize(QPageSize::Letter));
    port->printer().setPageOrientation(QPageLayout::Portrait);
    InstallPrinterPort(port.get());
    PrintForm = PrintFormState{};
    PrintSettings.height = 9;
    PrintSettings.width = 5;
    PrintSettings.top = 1;
    PrintSettings.left = 1;
    PrintSettings.lineWidth = 2;
    PrintSettings.windowGap = 0.25f;
    PrintSettings.physicalMargin = 0.25f;
    // Slots 1 and 3 in use, 1 current.
    MakeWindow({0, 1, 2, 3}, {{0, 1, 4, 9}});
    SetBoxes("0", "3", "0", "9");
    WindowTable[3] = WindowTable[1];
    WindowForms[3] = WindowForms[1];
    SlotSamples[3] = SlotSamples[1];
    WindowTable[1].dataSetName = "/data/first.dat";
    WindowTable[3].dataSetName = "/data/third.dat";
  }
  void TearDown() override {
    InstallPrinterPort(nullptr);
    port.reset();
    PlotTest::TearDown();
  }
  template <typename T>
  static T* Find(QWidget& dialog, const char* name) {
    T* w = dialog.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  // The number of pages of a PDF file; 0 when it is not a PDF.
  static int PdfPages(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return 0;
    QByteArray bytes = file.readAll();
    if (!bytes.startsWith("%PDF")) return 0;
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?!s)"));
    return static_cast<int>(QString::fromLatin1(bytes).count(page));
  }

  std::unique_ptr<QtPrinterPort> port;
};

TEST_F(PrintDialogTest, ShowsTheWindowsAndTheLayoutAndKeepsTheBoxesInRange) {
  PrintDialog dialog(nullptr);
  dialog.show();
  QApplication::processEvents();
  EXPECT_EQ(dialog.objectName(), QStringLiteral("frmPrint"));
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Vantorel - Print: "));
  EXPECT_TRUE(dialog.font().bold());
  EXPECT_DOUBLE_EQ(dialog.font().pointSizeF(), 8.25);
  EXPECT_EQ(platform->status, " Select Windows to print");

  auto* list = Find<QListWidget>(dialog, "lstWindow");
  ASSERT_EQ(list->count(), 12);
  EXPECT_EQ(list->selectionMode(), QAbstractItemView::ExtendedSelection);
  EXPECT_EQ(list->item(0)->text(), QStringLiteral("01>/data/first.dat"));
  EXPECT_EQ(list->item(1)->text(), QStringLiteral("02>"));
  EXPECT_TRUE(list->item(0)->isSelected());
  EXPECT_FALSE(list->item(1)->isSelected());
  EXPECT_TRUE(list->item(2)->isSelected());
  EXPECT_EQ(Find<QLabel>(dialog, "lblWidth")->text(), QStringLiteral("Width\n(8.5 max)"));
  EXPECT_EQ(Find<QLabel>(dialog, "lblHeight")->text(), QStringLiteral("Height\n(11.0 max)"));
  EXPECT_EQ(Find<QLabel>(dialog, "lblPrinter")->text(), QStringLiteral("PDF\n (Portrait)"));
  EXPECT_EQ(Find<QLabel>(dialog, "lblWhw")->text(), QStringLiteral("h=4.38   w=5.00 in."));
  auto* pic = Find<QWidget>(dialog, "picPage");
  EXPECT_EQ(pic->size(), QSize(TwipsToPixels(850), TwipsToPixels(1100)));
  EXPECT_EQ(pic->property("Tag").toInt(), 2);
  EXPECT_TRUE(Find<QPushButton>(dialog, "cmdPrint")->isEnabled());
  EXPECT_EQ(Find<QPushButton>(dialog, "cmdPrintSet")->text(), QStringLiteral("Print &Setup ..."));
  EXPECT_EQ(Find<QPushButton>(dialog, "cmdPrintCancel")->text(), QStringLiteral("&Close"));

  // Deselecting slot 3 in the list lays out one window.
  list->item(2)->setSelected(false);
  QApplication::processEvents();
  EXPECT_EQ(pic->property("Tag").toInt(), 1);
  EXPECT_EQ(Find<QLabel>(dialog, "lblWhw")->text(), QStringLiteral("h=9.00   w=5.00 in."));

  // An edit under the limit is put back with a beep; Up adds a tenth.
  auto* height = Find<QLineEdit>(dialog, "txtHeight");
  height->setText(QStringLiteral("0.5"));
  Q_EMIT height->textEdited(height->text());
  EXPECT_EQ(height->text(), QStringLiteral("1"));
  EXPECT_EQ(platform->beeps, 1);
  QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
  QApplication::sendEvent(height, &up);
  EXPECT_EQ(height->text(), QStringLiteral(" 1.1"));
  EXPECT_EQ(Find<QLabel>(dialog, "lblWhw")->text(), QStringLiteral("h=1.10   w=5.00 in."));

  // Fit Page disables the size boxes and lays out the printable page.
  auto* fit = Find<QCheckBox>(dialog, "chkFitPage");
  fit->click();
  EXPECT_FALSE(Find<QGroupBox>(dialog, "fraAdjust")->isEnabled());
  EXPECT_FALSE(height->isEnabled());
  EXPECT_EQ(Find<QLabel>(dialog, "lblWhw")->text(), QStringLiteral("h=10.50   w=8.00 in."));
  Find<QCheckBox>(dialog, "chkBandW")->click();

  // Close puts the boxes back into the settings.
  Find<QPushButton>(dialog, "cmdPrintCancel")->click();
  QApplication::processEvents();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_FALSE(PrintForm.loaded);
  EXPECT_FLOAT_EQ(PrintSettings.height, 1.1f);
  EXPECT_EQ(PrintSettings.fitPage, kTrue);
  EXPECT_EQ(PrintSettings.blackAndWhite, kTrue);
}

TEST_F(PrintDialogTest, PrintPutsTheSelectedWindowsOnOnePdfPage) {
  const QString path = QString::fromStdString((TempDir() / "chosen.pdf").string());
  port->printer().setOutputFileName(path);
  PrintDialog dialog(nullptr);
  dialog.show();
  QApplication::processEvents();
  Find<QPushButton>(dialog, "cmdPrint")->click();
  QApplication::processEvents();
  EXPECT_TRUE(platform->boxes.empty());
  EXPECT_EQ(PdfPages(path), 1);
  EXPECT_EQ(platform->status, " Printing complete. File:" + path.toStdString());
  EXPECT_FALSE(dialog.isVisible());
  // The printer keeps the file the user chose.
  EXPECT_EQ(port->printer().outputFileName(), path);
}

// Without a printer the page goes to a PDF file the user picks; the
// proposal is the data file's name with .pdf beside it, and the status says
// where the page went. Cancel prints nothing and says nothing.
TEST_F(PrintDialogTest, WithoutAPrinterThePdfFileIsAskedForBesideTheDataFile) {
  LoadRequest.path = (TempDir() / "run4.dat").string();
  QString proposed;
  std::optional<QString> answer;
  port->askPdfPath = [&](const QString& p) {
    proposed = p;
    return answer;
  };
  PrintWindows();  // cancelled
  EXPECT_EQ(proposed.toStdString(), (TempDir() / "run4.pdf").string());
  EXPECT_EQ(platform->status, "");
  EXPECT_FALSE(QFile::exists(proposed));

  answer = QString::fromStdString((TempDir() / "chosen here.pdf").string());
  QString told;
  port->pdfWritten = [&told](const QString& p) { told = p; };
  PrintWindows();  // as the load pipeline does, the dialog not shown
  EXPECT_EQ(PdfPages(*answer), 1);
  EXPECT_EQ(told, *answer);
  port->pdfWritten = nullptr;
  EXPECT_EQ(platform->status, " Printing complete. File:" + answer->toStdString());
  EXPECT_TRUE(port->printer().outputFileName().isEmpty());

  // With no data file the proposal lies in the documents folder.
  LoadRequest.path.clear();
  EXPECT_TRUE(port->ProposedPdfPath().endsWith(QStringLiteral("/Vantorel.pdf"))) << port->ProposedPdfPath().toStdString();
  port->askPdfPath = nullptr;

  // A file that cannot be written is reported and nothing half-written is left.
  const std::string missing = (TempDir() / "no such folder" / "out.pdf").string();
  port->printer().setOutputFileName(QString::fromStdString(missing));
  platform->QueueAnswer(MsgAnswer::Ok);
  PrintWindows();
  ASSERT_EQ(platform->boxes.size(), 1u);
  EXPECT_EQ(platform->boxes[0].text.rfind("Print error: [", 0), 0u) << platform->boxes[0].text;
  EXPECT_EQ(platform->status, "Error Printing");
  EXPECT_FALSE(QFile::exists(QString::fromStdString(missing)));
}

TEST_F(PrintDialogTest, FilePrintPlotShowsTheDialogModally) {
  auto main = std::make_unique<MainWindow>();
  PlatformServices services = Platform();
  services.mdi = main.get();
  InstallPlatform(services);
  EnableWindowCommands(true);
  QString seen;
  QTimer::singleShot(0, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal) seen = modal->objectName();
    if (modal) modal->close();
  });
  main->action(QStringLiteral("mnuFilePrint"))->trigger();
  EXPECT_EQ(seen, QStringLiteral("frmPrint"));
  const auto& h = platform->statusHistory;
  EXPECT_NE(std::find(h.begin(), h.end(), " Loading Print form ... please wait"), h.end());
  EXPECT_FALSE(PrintForm.loaded);
  main.reset();
  QApplication::processEvents();
}

}  // namespace
