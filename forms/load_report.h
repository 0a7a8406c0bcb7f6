// Data, Load Report (frmLoadReport): the notices of the last load, one a
// line (cells read as 0 with their line and column, rows that went on into
// further windows, ...), with Copy and Close. The text is built in
// files/load_notices; this form only shows and copies it.
#pragma once
#include <QDialog>

class QPlainTextEdit;

class LoadReportForm : public QDialog {
  Q_OBJECT
 public:
  explicit LoadReportForm(QWidget* parent);
  void Refresh();      // the report of the last load
  void CopyReport();   // cmdCopy: the whole text to the clipboard

 private:
  QPlainTextEdit* txtReport_ = nullptr;
};

// Shows the form (one instance), refreshed.
void ShowLoadReport(QWidget* parent);
LoadReportForm* LoadReportWidget();
