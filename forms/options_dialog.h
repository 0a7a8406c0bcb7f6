// The Options dialog (frmOptions): five tabs of options, Save Changes and
// Cancel Changes. The rules live in workbench/options_logic; the form shows
// OptionsControls, hands the user's actions to it, and sets the status
// label's font (the plots' font) when a font is chosen.
#pragma once
#include <QDialog>

#include "workbench/options_logic.h"

class MainWindow;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

class OptionsDialog : public QDialog {
  Q_OBJECT
 public:
  explicit OptionsDialog(MainWindow* main);

  // The controls' values as the logic sees them.
  OptionsControls Gather() const;

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Build();
  void Load();
  void Mirror(const OptionsControls& c);
  void FontNameChosen(const QString& name);
  void FontSizeChosen(const QString& text);
  // Sets the status label's font; the plots take it too, and the status
  // panel's height follows its size.
  void SetLabelFont(const QFont& font);
  // The lists show the font the label really has.
  void ShowActualFont();
  void SaveChanges();

  MainWindow* main_;
  QTabWidget* tabs_ = nullptr;
  QLineEdit* txtNumDigits_ = nullptr;
  QLineEdit* txtNumLegChars_ = nullptr;
  QLineEdit* txtNumGrids_ = nullptr;
  QLineEdit* txtPlotWidth_ = nullptr;
  QLineEdit* txtNumSpline_ = nullptr;
  QCheckBox* chkLegUnits_ = nullptr;
  QCheckBox* chkPolarAxis_ = nullptr;
  QComboBox* cboFontName_ = nullptr;
  QComboBox* cboFontSize_ = nullptr;
  QComboBox* cboGridColor_ = nullptr;
  QComboBox* cboPlotColor_ = nullptr;
  QLineEdit* txtWinGap_ = nullptr;
  QLineEdit* txtPhyMar_ = nullptr;
  QLineEdit* txtEditApp_ = nullptr;
  QLineEdit* txtEditSendKeys_ = nullptr;
  QLineEdit* txtBuildApp_ = nullptr;
  QLineEdit* txtBuildSendKeys_ = nullptr;
  QCheckBox* chkToolTips_ = nullptr;
  QCheckBox* chkConfermDel_ = nullptr;
  QLineEdit* txtMarkerWidth_ = nullptr;
  QLineEdit* txtMarkerKey_ = nullptr;
  QRadioButton* optCircle_ = nullptr;
  QRadioButton* optCross_ = nullptr;
  QPushButton* cmdOK_ = nullptr;
  QPushButton* command1_ = nullptr;
  QPushButton* command2_ = nullptr;
  bool mirroring_ = false;
};

// The font families the screen has and those the printer can print
// (scalable ones), for the font name list.
std::vector<std::string> ScreenFontFamilies();
std::vector<std::string> PrinterFontFamilies();

// File, Options ...: hourglass, status, the dialog shown modally.
void ShowOptionsDialog(MainWindow* main);
// The dialog while it is shown, else nullptr (tests use it).
OptionsDialog* OptionsDialogWidget();
