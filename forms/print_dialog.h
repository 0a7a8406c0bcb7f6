// The Print dialog (frmPrint): which windows go on the page and where. Its
// rules live in workbench/printing (PrintForm); this form shows PrintForm and
// passes its events on.
#pragma once
#include <QDialog>
#include <array>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class PagePreviewBox;

class PrintDialog : public QDialog {
  Q_OBJECT
 public:
  // Loads the dialog's state (the dialog's load) and places the dialog
  // below the top of `parent`.
  explicit PrintDialog(QWidget* parent);
  ~PrintDialog() override;

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void reject() override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  // Shows PrintForm in the controls.
  void Sync();
  void PrintCommand();

  QListWidget* lstWindow_ = nullptr;
  QPushButton* cmdPrintSet_ = nullptr;
  QPushButton* cmdPrint_ = nullptr;
  QPushButton* cmdPrintCancel_ = nullptr;
  QGroupBox* fraAdjust_ = nullptr;
  std::array<QLineEdit*, 5> boxes_{};  // txtHeight, txtWidth, txtTop, txtLeft, txtLineWidth
  QLabel* lblHeight_ = nullptr;
  QLabel* lblWidth_ = nullptr;
  QCheckBox* chkFitPage_ = nullptr;
  QCheckBox* chkBandW_ = nullptr;
  PagePreviewBox* picPage_ = nullptr;
  QFrame* shpPage_ = nullptr;
  QLabel* lblWhw_ = nullptr;
  QLabel* lblPrinter_ = nullptr;
  bool syncing_ = false;
};

// File, Print Plot: shows the dialog modally.
void ShowPrintDialog(QWidget* parent);
