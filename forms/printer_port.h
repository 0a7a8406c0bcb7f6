// The printer of printing: a QPrinter, the default printer when there is
// one, else a PDF file that the user chooses (proposed: the data file's name
// with .pdf in its folder, else in the documents folder). A PDF is written
// whole or not at all: the page goes to a temporary file first and is put
// in place when the document ends.
#pragma once
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "workbench/printing.h"

class QTemporaryDir;
class QWidget;

class QtPrinterPort : public PrinterPort {
 public:
  QtPrinterPort();
  ~QtPrinterPort() override;

  // The parent of the setup dialog.
  void setParent(QWidget* parent) { parent_ = parent; }
  QPrinter& printer() { return printer_; }
  // The PDF file proposed when the page goes to a file: the name the
  // printer setup chose, else the data file's name with .pdf in its folder,
  // else in the documents folder.
  QString ProposedPdfPath() const;
  // Asks for the PDF file, given the proposal; nothing = cancelled. Without
  // it the proposal is used as it is.
  std::function<std::optional<QString>(const QString& proposal)> askPdfPath;
  // Told the PDF file once it is written (the status line alone is soon
  // overwritten by a plot's readout).
  std::function<void(const QString& path)> pdfWritten;

  PrinterPage Page() override;
  void Setup() override;
  void StartDocument() override;
  void Play(const Recording& recording, const DeviceViewport& viewport) override;
  std::string EndDocument() override;
  void AbortDocument() override;

 private:
  void Finish();
  QPrinter printer_{QPrinter::HighResolution};
  QPainter painter_;
  QPointer<QWidget> parent_;  // cleared when the widget goes
  std::unique_ptr<QTemporaryDir> tempDir_;
  QString target_;       // the PDF file to write, empty when printing on paper
  QString chosenFile_;   // the printer's own output file before the document
};

// The program's printer port (installed at start).
QtPrinterPort& ProgramPrinter();
