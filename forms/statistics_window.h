// The Statistics window (frmInfo): the report over all windows in use, built
// afresh each time the window is activated, with Copy, Print and Close. The
// report itself is built in dsp/statistics; this form shows, copies and
// prints its text.
#pragma once
#include <QString>
#include <QWidget>

class MainWindow;
class QPlainTextEdit;
class QPrinter;
class QPushButton;

class StatisticsWindow : public QWidget {
  Q_OBJECT
 public:
  explicit StatisticsWindow(MainWindow* main);

  // Builds the report into txtInfo (what activation does).
  void BuildReport();
  // cmdCopy: the clipboard gets the whole text of txtInfo.
  void CopyReport();
  // Prints the text of txtInfo on `printer`, the heading and page number on
  // every page. False (and reported) when the printer cannot be opened.
  bool PrintReport(QPrinter& printer);
  // The text of txtInfo with its lines ending in CR LF.
  std::string ReportText() const;

 protected:
  bool event(QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void ApplyLayout();
  void PrintCommand();
  void ShowText(const std::string& text);

  MainWindow* main_;
  QPlainTextEdit* txtInfo_ = nullptr;
  QPushButton* cmdPrint_ = nullptr;
  QPushButton* cmdCopy_ = nullptr;
  QPushButton* cmdOK_ = nullptr;
  bool building_ = false;
};

// Data, Statistics ...: shows the window, making it on its first use.
void ShowStatistics(MainWindow* main);
// The window while it exists, else nullptr (tests use it).
StatisticsWindow* StatisticsWidget();
