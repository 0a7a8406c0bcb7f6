// The Signal Panel (frmControl): a tool window over the main window in which
// the user picks a window, edits its caption, signals, settings and symbols,
// adds and deletes windows and signals, and redraws. The rules are in
// workbench/signal_panel; this form mirrors SignalPanelControls and reports the
// user's actions there.
#pragma once
#include <QPixmap>
#include <QWidget>
#include <array>
#include <functional>

#include "workbench/signal_panel.h"

class MainWindow;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;

class SignalPanelForm : public QWidget {
  Q_OBJECT
 public:
  explicit SignalPanelForm(MainWindow* main);

  SignalPanelControls& controls() { return c_; }
  // Shows the panel on `tab` (the menu commands) and brings it to the front.
  void Open(int tab);
  // Window, Add: the panel for a new window, unless one still waits.
  void OpenForNewWindow();
  // What coming to the front does (also run by Open).
  void Activate();

 protected:
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void moveEvent(QMoveEvent* e) override;

 private:
  void BuildHeaderTab(QWidget* page);
  void BuildSymbolsTab(QWidget* page);
  void BuildGlobalTab(QWidget* page);
  void BuildEquationsTab(QWidget* page);
  void MirrorEquations();
  void DrawPickerPictures();
  void DrawStatusPictures();
  // Runs a rule and mirrors its outcome. Nothing runs while another rule
  // runs (such as the activation an input box's closing brings), except
  // the click that arrives while the panel comes to the front: it runs
  // right after.
  void Run(const std::function<void()>& rule);
  void Mirror();
  void MirrorSymbolRow(int row);
  void PlaceSignalEditor();
  void ShowFront();

  MainWindow* main_;
  SignalPanelControls c_;
  bool busy_ = false;
  bool mirroring_ = false;
  bool activating_ = false;          // Activate's rule runs (and lets events run)
  std::function<void()> pending_;    // a click that came in meanwhile
  QComboBox* cboWindow_ = nullptr;
  QPushButton* cmdAddWindow_ = nullptr;
  QPushButton* cmdRedraw_ = nullptr;
  QPushButton* cmdClose_ = nullptr;
  QTabWidget* tabControl_ = nullptr;
  QLineEdit* txtCaption_ = nullptr;
  QTableWidget* grdSig_ = nullptr;
  QLineEdit* txtSig_ = nullptr;
  QPushButton* cmdAddSig_ = nullptr;
  QPushButton* cmdDelSig_ = nullptr;
  QComboBox* cboPlotType_ = nullptr;
  QComboBox* cboConnType_ = nullptr;
  QComboBox* cboLogScale_ = nullptr;
  QComboBox* cboViewMode_ = nullptr;
  QTableWidget* grdSymbDef_ = nullptr;
  QTableWidget* grdTemp_ = nullptr;
  QLabel* picTemp_ = nullptr;
  QRadioButton* optLarge_ = nullptr;
  QRadioButton* optMedium_ = nullptr;
  QRadioButton* optSmall_ = nullptr;
  QCheckBox* chkGrid_ = nullptr;
  QLineEdit* txtComment_ = nullptr;
  QLineEdit* txtDate_ = nullptr;
  QLineEdit* txtTime_ = nullptr;
  QTableWidget* grdGlobal_ = nullptr;
  QTableWidget* grdEqn_ = nullptr;
  QLineEdit* txtEqn_ = nullptr;
  QCheckBox* chkData_ = nullptr;
  QComboBox* cboEqnHist_ = nullptr;
  QPushButton* cmdCopyToEqn_ = nullptr;
  QPushButton* cmdCopyToHist_ = nullptr;
  QPushButton* cmdEqnHistDel_ = nullptr;
  QLineEdit* txtNumSamp_ = nullptr;
  QRadioButton* optHold_ = nullptr;
  QRadioButton* optTrim_ = nullptr;
  QRadioButton* optPad_ = nullptr;
  QPushButton* cmdEval_ = nullptr;
  std::array<QPixmap, kPickerLines> linePictures_;
  std::array<QPixmap, kPickerSymbols> symbolPictures_;
  std::array<QPixmap, kPickerColors> colorPictures_;
  std::array<QPixmap, 6> statusPictures_;  // by RowPicture
};

// The menu commands: Data, Header ... (tab 0), Display, Symbols ... (tab 2)
// and Window, Add ...; the panel is made on its first use.
void ShowSignalPanel(MainWindow* main, int tab);
void ShowSignalPanelForNewWindow(MainWindow* main);
// The panel while it exists, else nullptr (tests use it).
SignalPanelForm* SignalPanelWidget();
