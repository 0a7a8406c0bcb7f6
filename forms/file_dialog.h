// The File Operations dialog (frmFile): Load, Edit, Build and Save from one
// form. The rules live in workbench/file_operations; the form shows FileDialog
// and hands every user action to it.
#pragma once
#include <QDialog>
#include <string>
#include <vector>

class MainWindow;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

class FileDialogForm : public QDialog {
  Q_OBJECT
 public:
  explicit FileDialogForm(QWidget* parent);
  // Brings every control in line with FileDialog.
  void Mirror();

 protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void reject() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Build();
  void Connect();
  void Place();
  // Runs a logic call for a user action, then shows its outcome.
  template <typename F>
  void Act(F f);

  QGroupBox* fraOperation_ = nullptr;
  QRadioButton* opt_[4] = {};      // optLoad, optEdit, optBuild, optSave
  QPushButton* cmdOperate_ = nullptr;
  QLineEdit* txtPathFile_ = nullptr;
  QComboBox* drvLoad_ = nullptr;
  QListWidget* dirLoad_ = nullptr;
  QListWidget* filLoad_ = nullptr;
  QRadioButton* flt_[4] = {};      // optFlt1..optFlt3, optAll
  QLabel* lblFileType_ = nullptr;
  QComboBox* cboFileType_ = nullptr;
  QLabel* lblWindow_ = nullptr;
  QListWidget* lstWindow_ = nullptr;
  QPushButton* cmdCancel_ = nullptr;
  QLineEdit* ddeData_ = nullptr;
  bool mirroring_ = false;
};

// The file system roots and mount points, for the drive list.
std::vector<std::string> MountedDrives();

// File, Open File ... (tag "Load") and File, Save As ... (tag "Save"):
// shows the dialog modally, making it on its first use.
void ShowFileDialog(MainWindow* main, const std::string& tag);
// The dialog once it was made, else nullptr (tests use it).
FileDialogForm* FileDialogWidget();
