// The Statistics window opened from the real main window, offscreen: it shows
// the report, copies it to the (scripted) clipboard, prints it and closes.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>

#include "core/status.h"
#include "dsp/statistics.h"
#include "forms/main_window.h"
#include "forms/statistics_window.h"
#include "forms/twips.h"
#include "support/gui_fixture.h"
#include "workbench/statistics_report.h"

namespace {

// Fills the global window and sample tables, triggers the main window's menu action and checks the
// resulting form through its child widgets and the fixture's platform double. The expected text
// comes from calling the report builder again on the same globals, so a test must not change those
// tables between opening the form and comparing. Tests first make a window, then open the form,
// and stop if no form came back.
class StatisticsWindowTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    CreateMainWindow();
    main->show();
    AppState.comment = "Bench run";
    LoadRequest.path = "/data/run.dat";
  }
  // Goes in reverse of SetUp: the main window dies first, and its queued events run while the base
  // fixture is still up.
  void TearDown() override {
    main.reset();
    QApplication::processEvents();
    GuiTest::TearDown();
  }
  // Window `slot` with n samples of X = k and Y = k mod 3 - 1.
  void MakeWindow(int slot, int n) {
    PlotWindow& w = WindowTable[slot];
    w.dataSetName = "Run " + std::to_string(slot);
    w.numSamples = static_cast<int16_t>(n);
    w.numSignals = 1;
    w.signalNames = {"Samples", "Signal_1", "", "", "", "", ""};
    SlotSamples[slot].Redim(n, 1);
    // Rows count from 1; column 0 is X and column 1 the signal, so Y runs 0, 1, -1 for k = 1, 2, 3
    // and then repeats.
    for (int k = 1; k <= n; ++k) {
      SlotSamples[slot].at(k, 0) = static_cast<float>(k);
      SlotSamples[slot].at(k, 1) = static_cast<float>(k % 3 - 1);
    }
    EnableWindowCommands(true);
  }
  // ASSERT_NE cannot be used in a function that returns a value, so a missing form is only
  // recorded here and the caller must check for null.
  StatisticsWindow* Open() {
    main->action("mnuDataInfo")->trigger();
    QApplication::processEvents();
    StatisticsWindow* form = StatisticsWidget();
    EXPECT_NE(form, nullptr);
    return form;
  }
  // QPlainTextEdit hands its text back with bare LF line ends, while the report uses CR LF.
  static QString Box(const std::string& text) {
    return QString::fromStdString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  }
};

}  // namespace

TEST_F(StatisticsWindowTest, OpensWithTheReportAndItsControls) {
  MakeWindow(1, 12);
  StatisticsWindow* form = Open();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->findChild<QPlainTextEdit*>("txtInfo")->toPlainText().left(8), "Vantorel");
  EXPECT_EQ(form->objectName(), QStringLiteral("frmInfo"));
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Vantorel - Statistics"));
  auto* txt = form->findChild<QPlainTextEdit*>(QStringLiteral("txtInfo"));
  ASSERT_NE(txt, nullptr);
  EXPECT_EQ(txt->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  std::string expected = BuildStatisticsReport();
  EXPECT_EQ(txt->toPlainText(), Box(expected));
  EXPECT_NE(expected.find("Window#1: Run 1\r\n"), std::string::npos);
  struct Row { const char* name; const char* caption; } buttons[] = {
      {"cmdPrint", "&Print"}, {"cmdCopy", "C&opy"}, {"cmdOK", "&Close"}};
  for (const auto& b : buttons) {
    auto* button = form->findChild<QPushButton*>(QString::fromLatin1(b.name));
    ASSERT_NE(button, nullptr) << b.name;
    EXPECT_EQ(button->text(), QString::fromLatin1(b.caption)) << b.name;
    // With the 600 twips left under the text box, a gap of 100 puts the button tops about 500
    // twips above the form's bottom edge.
    EXPECT_EQ(button->y(), txt->height() + TwipsToPixels(100)) << b.name;
  }
  EXPECT_EQ(txt->height(), form->height() - TwipsToPixels(600));
  EXPECT_EQ(form->findChild<QPushButton*>("cmdOK")->x(), form->width() - TwipsToPixels(1500));
  const auto& h = platform->statusHistory;
  for (const char* status : {" View Statistics ...", " Loading data Statistics form... please wait.",
                             " Data File Statistics"})
    EXPECT_NE(std::find(h.begin(), h.end(), status), h.end()) << status;
  EXPECT_FALSE(platform->busyPointer);
}

// Copy takes the text as the box holds it, lines ending in CR LF; Close
// unloads the form, and the next open builds the report afresh.
TEST_F(StatisticsWindowTest, CopyAndClose) {
  MakeWindow(2, 6);
  StatisticsWindow* form = Open();
  ASSERT_NE(form, nullptr);
  form->findChild<QPushButton*>("cmdCopy")->click();
  EXPECT_EQ(platform->clipboard, BuildStatisticsReport());
  auto* txt = form->findChild<QPlainTextEdit*>("txtInfo");
  txt->appendPlainText(QStringLiteral("my note"));
  form->findChild<QPushButton*>("cmdCopy")->click();
  // CR LF plus the seven characters of the note make 9. Finding the note shows that Copy reads the
  // box, not a stored report.
  EXPECT_EQ(platform->clipboard.substr(platform->clipboard.size() - 9), "\r\nmy note");

  form->findChild<QPushButton*>("cmdOK")->click();
  // processEvents() does not reliably deliver deferred deletions, so they are sent explicitly
  // before the null check.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(StatisticsWidget(), nullptr);
  MakeWindow(3, 4);
  form = Open();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->findChild<QPlainTextEdit*>("txtInfo")->toPlainText().contains("Window#3: Run 3"));
}

// A report longer than a page goes onto several pages of a PDF.
TEST_F(StatisticsWindowTest, PrintsALongReportOnSeveralPages) {
  for (int slot = 1; slot <= 12; ++slot) MakeWindow(slot, 60);
  StatisticsWindow* form = Open();
  ASSERT_NE(form, nullptr);
  const QString path = QString::fromStdString((TempDir() / "stats.pdf").string());
  QPrinter printer;
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(path);
  ASSERT_TRUE(form->PrintReport(printer));
  QFile pdf(path);
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  const QByteArray bytes = pdf.readAll();
  EXPECT_TRUE(bytes.startsWith("%PDF"));
  // The class [^s] keeps the /Pages tree node out of the count; Latin-1 maps each byte to one
  // character, so binary data cannot upset the conversion.
  const auto pages = QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]")).globalMatch(QString::fromLatin1(bytes));
  int count = 0;
  // next() changes the iterator, so the loop advances a copy of the const one.
  for (auto it = pages; it.hasNext(); it.next()) ++count;
  EXPECT_GT(count, 1) << count;
  EXPECT_FALSE(platform->busyPointer);
}
