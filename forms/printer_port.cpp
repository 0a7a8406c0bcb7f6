#include "forms/printer_port.h"

#include <QFile>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "core/fault.h"
#include "core/globals.h"
#include "files/atomic_file.h"
#include "workbench/metafile_export.h"
#include "platform/platform.h"
#include "platform/qt/recording_painter.h"

QtPrinterPort::QtPrinterPort() {
  // Without any printer the page goes to a PDF file.
  if (QPrinterInfo::defaultPrinter().isNull() && printer_.printerName().isEmpty())
    printer_.setOutputFormat(QPrinter::PdfFormat);
}

QtPrinterPort::~QtPrinterPort() {
  if (painter_.isActive()) AbortDocument();
}

QString QtPrinterPort::ProposedPdfPath() const {
  // During a PDF job this name is the temporary file, so StartDocument asks for the proposal
  // before it redirects the printer.
  if (!printer_.outputFileName().isEmpty()) return printer_.outputFileName();
  std::string documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
  return QString::fromStdString(ProposeOutputPath(LoadRequest.path, ".pdf", documents));
}

PrinterPage QtPrinterPort::Page() {
  PrinterPage page;
  const QPageLayout layout = printer_.pageLayout();
  // The full rectangle follows the orientation: an 8.5 by 11 inch sheet turned to landscape gives
  // 11 by 8.5.
  const QRectF paper = layout.fullRect(QPageLayout::Inch);
  page.widthInches = paper.width();
  page.heightInches = paper.height();
  page.dpi = printer_.resolution();
  page.portrait = layout.orientation() == QPageLayout::Portrait;
  if (printer_.outputFormat() == QPrinter::PdfFormat)
    page.driverName = "PDF";
  else
    page.driverName = printer_.printerName().toStdString();
  return page;
}

void QtPrinterPort::Setup() {
  QPrintDialog dialog(&printer_, parent_);
  dialog.setObjectName(QStringLiteral("dlgCommonDialog"));
  dialog.setWindowTitle(QStringLiteral("Print Setup"));
  dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
  dialog.exec();
}

void QtPrinterPort::StartDocument() {
  // An open job is aborted before chosenFile_ is read; otherwise the temporary name would be
  // remembered as the printer's own.
  if (painter_.isActive()) AbortDocument();
  target_.clear();
  chosenFile_ = printer_.outputFileName();
  if (printer_.outputFormat() == QPrinter::PdfFormat) {
    QString proposal = ProposedPdfPath();
    if (askPdfPath) {
      std::optional<QString> chosen = askPdfPath(proposal);
      // Cancelling leaves here with target_ empty and the printer's file name untouched.
      if (!chosen || chosen->isEmpty()) throw PrintCancelled{};
      target_ = *chosen;
    } else {
      target_ = proposal;
    }
    tempDir_ = std::make_unique<QTemporaryDir>();
    if (!tempDir_->isValid()) throw Fault(FaultCode::PathFileAccess);
    printer_.setOutputFileName(tempDir_->filePath(QStringLiteral("page.pdf")));
  }
  // Positions are taken from the paper's corner: the layout has placed the
  // printable area on it already.
  printer_.setFullPage(true);
  if (!painter_.begin(&printer_)) {
    Finish();
    throw Fault(FaultCode::DeviceIo, "The printer could not be opened");
  }
}

void QtPrinterPort::Play(const Recording& recording, const DeviceViewport& viewport) {
  if (!painter_.isActive()) throw Fault(FaultCode::DeviceIo);
  painter_.save();
  PlayRecording(painter_, recording, viewport, true);
  painter_.restore();
}

std::string QtPrinterPort::EndDocument() {
  if (!painter_.isActive()) throw Fault(FaultCode::DeviceIo);
  // The painter must end first, because the PDF is complete only then and can be read back.
  bool ok = painter_.end();
  std::string note;
  if (ok && !target_.isEmpty()) {
    QFile page(printer_.outputFileName());
    if (!page.open(QIODevice::ReadOnly)) {
      Finish();
      throw Fault(FaultCode::DeviceIo);
    }
    QByteArray bytes = page.readAll();
    page.close();
    std::string path = target_.toStdString();
    try {
      AtomicFile file(path);
      file.Write(bytes.constData(), static_cast<size_t>(bytes.size()));
      file.Commit();
    } catch (...) {
      // The temporary folder and the redirected name are cleared on failure too, before the error
      // goes on to the caller.
      Finish();
      throw;
    }
    note = ". File:" + path;
  }
  // Copied because Finish clears target_; pdfWritten then runs with the job already closed.
  const QString written = ok ? target_ : QString();
  Finish();
  if (!ok) throw Fault(FaultCode::DeviceIo);
  if (!written.isEmpty() && pdfWritten) pdfWritten(written);
  return note;
}

void QtPrinterPort::AbortDocument() {
  if (painter_.isActive()) {
    // The abort comes before end(), which would otherwise complete the job.
    printer_.abort();
    painter_.end();
  }
  Finish();
}

void QtPrinterPort::Finish() {
  // A paper job never redirected the output name, so there is nothing to put back.
  if (!target_.isEmpty()) printer_.setOutputFileName(chosenFile_);
  tempDir_.reset();
  target_.clear();
}

QtPrinterPort& ProgramPrinter() {
  // Kept to the end of the process: a QPrinter must not outlive Qt's
  // shutdown in a static destructor.
  static QtPrinterPort* port = new QtPrinterPort;
  return *port;
}
