#include "forms/statistics_window.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

#include "core/report.h"
#include "core/status.h"
#include "dsp/statistics.h"
#include "forms/main_window.h"
#include "forms/status_panel.h"
#include "forms/twips.h"
#include "platform/platform.h"
#include "workbench/statistics_report.h"

namespace {

// Becomes null when the window is destroyed, which WA_DeleteOnClose brings about after closing, so
// a later ShowStatistics makes a new window instead of using a dangling pointer.
QPointer<StatisticsWindow> g_form;

// The report's lines end with CR LF; the text box keeps plain line feeds.
QString ToBox(const std::string& text) {
  return QString::fromStdString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

}  // namespace

StatisticsWindow::StatisticsWindow(MainWindow* main) : QWidget(main, Qt::Window), main_(main) {
  setObjectName(QStringLiteral("frmInfo"));
  setWindowTitle(QStringLiteral("Vantorel - Statistics"));
  setAttribute(Qt::WA_DeleteOnClose);  // Close unloads the form
  PUi().SetBusyPointer(true);
  SetStatusText("Loading data Statistics form... please wait.");

  txtInfo_ = new QPlainTextEdit(this);
  txtInfo_->setObjectName(QStringLiteral("txtInfo"));
  txtInfo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  txtInfo_->setPlainText(QStringLiteral("Processing - Please wait...\n"));
  cmdPrint_ = new QPushButton(QStringLiteral("&Print"), this);
  cmdPrint_->setObjectName(QStringLiteral("cmdPrint"));
  cmdCopy_ = new QPushButton(QStringLiteral("C&opy"), this);
  cmdCopy_->setObjectName(QStringLiteral("cmdCopy"));
  cmdOK_ = new QPushButton(QStringLiteral("&Close"), this);
  cmdOK_->setObjectName(QStringLiteral("cmdOK"));
  connect(cmdPrint_, &QPushButton::clicked, this, &StatisticsWindow::PrintCommand);
  connect(cmdCopy_, &QPushButton::clicked, this, &StatisticsWindow::CopyReport);
  connect(cmdOK_, &QPushButton::clicked, this, &QWidget::close);

  if (main_) {
    const QRect frame = main_->frameGeometry();
    move(frame.left(), frame.top() + TwipsToPixels(320));
    txtInfo_->setFont(main_->statusPanel()->label()->font());
  }
  resize(TwipsToPixels(7200), TwipsToPixels(5760));
  // Resizing a hidden widget puts off its resize event until it is shown, so the first layout is
  // done here by hand.
  ApplyLayout();
  PUi().SetBusyPointer(false);
}

// txtInfo fills the width and the height less 600 twips; the buttons sit
// 100 twips below it, Close 1500 twips from the right edge.
void StatisticsWindow::ApplyLayout() {
  if (isMinimized()) return;
  // The clamp keeps the box from getting a negative height when the window is lower than 600
  // twips.
  const int textHeight = std::max(0, height() - TwipsToPixels(600));
  txtInfo_->setGeometry(0, 0, width(), textHeight);
  const int top = textHeight + TwipsToPixels(100);
  const int w = TwipsToPixels(1200), h = TwipsToPixels(375);
  cmdPrint_->setGeometry(TwipsToPixels(100), top, w, h);
  cmdCopy_->setGeometry(TwipsToPixels(1500), top, w, h);
  // The button is 1200 twips wide, so 300 twips stay free to its right.
  cmdOK_->setGeometry(width() - TwipsToPixels(1500), top, w, h);
}

void StatisticsWindow::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  ApplyLayout();
}

// The base class handles the event first and its result is returned unchanged; building the report
// is only a side effect of activation.
bool StatisticsWindow::event(QEvent* e) {
  bool handled = QWidget::event(e);
  if (e->type() == QEvent::WindowActivate) BuildReport();
  return handled;
}

void StatisticsWindow::ShowText(const std::string& text) {
  txtInfo_->setPlainText(ToBox(text));
  // Paints at once, since the event loop may not run again until the report is finished.
  txtInfo_->repaint();
}

void StatisticsWindow::BuildReport() {
  // The report loads every window into WorkArray: never while a load or a
  // drawing works on it; the next activation builds it.
  if (building_ || !StatisticsMayRun()) return;
  // An activation that arrives during the build finds this set and returns, which leaves the text
  // in the box as it is.
  building_ = true;
  std::string report = BuildStatisticsReport([this](const std::string& shown) { ShowText(shown); });
  txtInfo_->setPlainText(ToBox(report));
  building_ = false;
}

std::string StatisticsWindow::ReportText() const {
  return txtInfo_->toPlainText().replace(QStringLiteral("\n"), QStringLiteral("\r\n")).toStdString();
}

void StatisticsWindow::CopyReport() { PSystem().SetClipboardText(ReportText()); }

void StatisticsWindow::PrintCommand() {
  QPrinter printer;
  QPrintDialog dialog(&printer, this);
  if (dialog.exec() != QDialog::Accepted) return;
  PrintReport(printer);
}

bool StatisticsWindow::PrintReport(QPrinter& printer) {
  PUi().SetBusyPointer(true);
  QPainter p;
  if (!p.begin(&printer)) {
    PUi().SetBusyPointer(false);
    ReportOperationError("The printer could not be opened", "Printing statistics");
    return false;
  }
  if (main_) p.setFont(main_->statusPanel()->label()->font());
  const QFontMetrics fm = p.fontMetrics();
  // A twip is 1/1440 inch, so at 600 dots per inch one pixel is 2.4 twips. Page height and line
  // spacing are converted with the same factor, so the pagination agrees with the pixel steps used
  // for drawing below.
  const double twipsPerPixel = 1440.0 / printer.logicalDpiY();
  const auto pages = PaginateReport(ReportText(), p.viewport().height() * twipsPerPixel,
                                    fm.lineSpacing() * twipsPerPixel);
  for (size_t i = 0; i < pages.size(); ++i) {
    // begin() has already opened the first page; a call for page 0 would put an empty sheet in
    // front.
    if (i > 0) printer.newPage();
    // drawText takes the baseline, so the first line starts one ascent down to keep its top on the
    // page.
    int y = fm.ascent();
    for (const std::string& line : pages[i]) {
      p.drawText(0, y, QString::fromStdString(line));
      y += fm.lineSpacing();
    }
  }
  p.end();
  PUi().SetBusyPointer(false);
  return true;
}

void ShowStatistics(MainWindow* main) {
  if (!g_form) g_form = new StatisticsWindow(main);
  g_form->show();
  g_form->raise();
  g_form->activateWindow();
}

StatisticsWindow* StatisticsWidget() { return g_form; }
