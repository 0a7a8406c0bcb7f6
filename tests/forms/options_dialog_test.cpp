// The Options dialog as a user meets it: opened with F12 from the real main
// window, driven through its named controls, saving into a WIN.INI in a
// temporary folder. Boxes go to the scripted platform.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <fstream>
#include <functional>
#include <sstream>

#include "files/name_tables.h"
#include "files/settings.h"
#include "forms/main_window.h"
#include "forms/options_dialog.h"
#include "forms/status_panel.h"
#include "forms/twips.h"
#include "plot/draw_context.h"
#include "support/gui_fixture.h"

namespace {

// Drives the modal Options dialog from inside its own event loop and checks what it leaves in the
// globals AppOptions and StatusFont, the main window's status label and the settings file. SetUp
// fixes a known font and known option values, so each test can tell a stored change from an
// untouched baseline. A test hands its steps to WithDialog, which opens the dialog through the
// menu action, runs the steps and makes sure the dialog is gone before returning. What should
// outlast the dialog is therefore checked after that call, while control contents are checked
// inside the lambda.
class OptionsDialogTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    // The font goes into SavedPlacement before ApplySavedPlacement runs; the tests later expect
    // this name and size in the dialog's lists and in the written settings.
    SavedPlacement = MainWindowPlacement{};
    SavedPlacement.fontName = "DejaVu Sans";
    SavedPlacement.fontSize = 10;
    CreateMainWindow();
    main->ApplySavedPlacement();
    main->show();
    // These values are the baseline: the first test expects them in the boxes, and later ones
    // expect 5 grid divisions or marker width 3 to survive a cancel or a rejected entry.
    AppOptions.gridDivisions = 5;
    AppOptions.numDigits = 6;
    AppOptions.markerWidth = 3;
    AppOptions.gridColor = ColorValue("Gray", 1);
    AppOptions.backColor = ColorValue("White", 1);
  }
  // Opens the dialog with File, Options; `inside` runs while it is shown
  // modally; Cancel Changes closes it afterwards if it is still open.
  void WithDialog(const std::function<void(OptionsDialog*)>& inside) {
    // A fatal assertion in the timer lambda leaves just that lambda, so this flag is what tells
    // the test body that the steps were reached and completed.
    bool ran = false;
    // The timer has to be armed before the action is triggered, because trigger() does not return
    // while the modal dialog is open. The zero timeout fires once the dialog's event loop runs.
    QTimer::singleShot(0, [&] {
      OptionsDialog* d = OptionsDialogWidget();
      ASSERT_NE(d, nullptr);
      EXPECT_TRUE(d->isModal());
      inside(d);
      ran = true;
      // Steps that already closed the dialog, as the save test does with cmdOK, must not lead to a
      // second click. The global pointer is tested first, so d is not touched once that pointer is
      // null.
      if (OptionsDialogWidget() && d->isVisible()) C<QPushButton>(d, "Command1")->click();
    });
    main->action("mnuFileOptions")->trigger();
    // If no modal loop ran, the timer is still pending here and fires now, while the locals it
    // captured by reference are alive.
    QApplication::processEvents();
    EXPECT_TRUE(ran);
    EXPECT_EQ(OptionsDialogWidget(), nullptr);
  }
  template <typename T>
  static T* C(QWidget* d, const char* name) {
    // Both the type and the object name must match, so calling this and dropping the result is
    // itself a check that the control exists.
    T* w = d->findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  // Picks an entry the way a user would. setCurrentIndex does not emit textActivated, which Qt
  // reserves for user choices, so the signal is sent by hand. The text must match the entry
  // exactly, including the leading space in sizes such as " 14".
  static void Choose(QComboBox* box, const QString& text) {
    int i = box->findText(text);
    ASSERT_GE(i, 0) << text.toStdString();
    box->setCurrentIndex(i);
    Q_EMIT box->textActivated(text);
  }
  QLabel* Label() { return main->statusPanel()->label(); }
  // A missing file gives an empty string, so the searches in the save test then fail instead of
  // crashing.
  std::string Ini() {
    std::ifstream in(TempDir() / "WIN.INI", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

TEST_F(OptionsDialogTest, F12ShowsTheTabsAndTheControlsFilledFromTheOptions) {
  EXPECT_EQ(main->action("mnuFileOptions")->shortcut(), QKeySequence(Qt::Key_F12));
  WithDialog([&](OptionsDialog* d) {
    EXPECT_EQ(d->objectName(), "frmOptions");
    EXPECT_EQ(d->windowTitle(), "Vantorel - Options");
    // The dialog sits 330 twips below the top of the main window's frame and flush with its left
    // edge.
    EXPECT_EQ(d->pos().y() - main->frameGeometry().top(), TwipsToPixels(330));
    EXPECT_EQ(d->pos().x(), main->frameGeometry().left());
    auto* tabs = C<QTabWidget>(d, "TabOptions");
    QStringList captions;
    for (int i = 0; i < tabs->count(); ++i) captions << tabs->tabText(i);
    EXPECT_EQ(captions, (QStringList{"&Display", "&Fonts && Colors", "&Editor Cmd", "&Interaction", "&Close"}));
    // Numbers are shown with a leading space, in these boxes and in the font size list.
    EXPECT_EQ(C<QLineEdit>(d, "txtNumGrids")->text(), " 5");
    EXPECT_EQ(C<QLineEdit>(d, "txtNumDigits")->text(), " 6");
    EXPECT_EQ(C<QLineEdit>(d, "txtMarkerWidth")->text(), " 3");
    EXPECT_EQ(C<QComboBox>(d, "cboGridColor")->currentText(), "Gray");
    EXPECT_EQ(C<QComboBox>(d, "cboPlotColor")->currentText(), "White");
    EXPECT_EQ(C<QComboBox>(d, "cboGridColor")->count(), 10);
    EXPECT_EQ(C<QComboBox>(d, "cboFontName")->currentText(), "DejaVu Sans");
    EXPECT_EQ(C<QComboBox>(d, "cboFontSize")->currentText(), " 10");
    EXPECT_TRUE(C<QRadioButton>(d, "optCircle")->isChecked());
    EXPECT_EQ(C<QCheckBox>(d, "chkPolarAxis")->text(), "Display radial Polar Axis ");
    EXPECT_EQ(C<QCheckBox>(d, "chkConfermDel")->text(), "Conferm Window Deletes");
    EXPECT_EQ(C<QPushButton>(d, "cmdOK")->text(), "&Save Changes");
    EXPECT_EQ(C<QPushButton>(d, "Command1")->text(), "&Cancel Changes");
    EXPECT_TRUE(C<QPushButton>(d, "Command2")->isHidden());
    // No values are compared for these controls; the lookup in C reports any that is absent or of
    // another type.
    for (const char* name : {"txtNumLegChars", "txtPlotWidth", "txtNumSpline", "txtWinGap", "txtPhyMar", "txtEditApp",
                             "txtEditSendKeys", "txtBuildApp", "txtBuildSendKeys", "txtMarkerKey"})
      C<QLineEdit>(d, name);
    for (const char* name : {"chkLegUnits", "chkToolTips"}) C<QCheckBox>(d, name);
    C<QRadioButton>(d, "optCross");
    EXPECT_EQ(platform->status, " Edit Options");
    EXPECT_FALSE(platform->busyPointer);
  });
  // By the time the steps run, " Edit Options" has replaced the loading message, so that message
  // can be found in the history alone.
  ASSERT_FALSE(platform->statusHistory.empty());
  EXPECT_NE(std::find(platform->statusHistory.begin(), platform->statusHistory.end(),
                      " Loading Options form ... please wait"),
            platform->statusHistory.end());
}

TEST_F(OptionsDialogTest, SaveChangesStoresTheBoxesReportsABadWidthAndWritesTheSettings) {
  WithDialog([&](OptionsDialog* d) {
    // Three entries lie outside what is accepted, each with its own outcome: 0 grid divisions is
    // stored as 1, 2 digits is stored as 4, and width 300 raises an overflow box and leaves the
    // old 3.
    C<QLineEdit>(d, "txtNumGrids")->setText("0");
    C<QLineEdit>(d, "txtNumDigits")->setText("2");
    C<QLineEdit>(d, "txtMarkerWidth")->setText("300");
    C<QLineEdit>(d, "txtEditApp")->setText("kate");
    C<QCheckBox>(d, "chkToolTips")->setChecked(true);
    C<QRadioButton>(d, "optCross")->setChecked(true);
    Choose(C<QComboBox>(d, "cboGridColor"), "Blue");
    // The answer is queued before the click because the error box comes up during the save.
    platform->QueueAnswer(MsgAnswer::Ok);
    C<QPushButton>(d, "cmdOK")->click();
    EXPECT_FALSE(d->isVisible());
  });
  EXPECT_EQ(platform->BoxTexts(), std::vector<std::string>{"Error: [Overflow] "});
  EXPECT_EQ(AppOptions.gridDivisions, 1);
  EXPECT_EQ(AppOptions.numDigits, 4);
  EXPECT_EQ(AppOptions.markerWidth, 3);
  // The bad width does not stop the save: the command, tool tips, marker type and colour are
  // stored all the same.
  EXPECT_EQ(AppOptions.editCommand, "kate");
  EXPECT_EQ(AppOptions.toolTips, kTrue);
  EXPECT_EQ(AppOptions.markerType, 1);
  EXPECT_EQ(AppOptions.gridColor, ColorValue("Blue", 1));
  std::string ini = Ini();
  EXPECT_NE(ini.find("EDIT_BUILD=kate,"), std::string::npos) << ini;
  EXPECT_NE(ini.find("INTER_ACT= 3,"), std::string::npos) << ini;
  EXPECT_NE(ini.find("DejaVu Sans, 10"), std::string::npos) << ini;
  EXPECT_EQ(platform->status, " ");
}

TEST_F(OptionsDialogTest, AChosenFontStaysAfterCancelWhileTheOtherChangesGo) {
  WithDialog([&](OptionsDialog* d) {
    C<QLineEdit>(d, "txtNumGrids")->setText("9");
    // A font choice takes effect when it is activated, without waiting for Save Changes, which is
    // why Cancel does not undo it.
    Choose(C<QComboBox>(d, "cboFontName"), "DejaVu Serif");
    auto* size = C<QComboBox>(d, "cboFontSize");
    Choose(size, " 14");
    EXPECT_EQ(size->currentText(), " 14");
    // A size no font takes leaves the size in use showing.
    size->setEditText("0");
    Q_EMIT size->textActivated("0");
    EXPECT_EQ(size->currentText(), " 14");
    C<QPushButton>(d, "Command1")->click();
  });
  EXPECT_EQ(QFontInfo(Label()->font()).family(), "DejaVu Serif");
  EXPECT_DOUBLE_EQ(Label()->font().pointSizeF(), 14);
  EXPECT_EQ(StatusFont.name, "DejaVu Serif");
  EXPECT_DOUBLE_EQ(StatusFont.pointSize, 14);
  // The panel grows with the font: at 14 points the height is 270 + 10 * 7 = 340 twips, converted
  // to pixels.
  EXPECT_EQ(main->statusPanel()->height(), TwipsToPixels(270 + 10 * (14 - 7)));
  EXPECT_EQ(AppOptions.gridDivisions, 5);
  // Cancelling writes no settings file, even though the font has changed.
  EXPECT_FALSE(std::filesystem::exists(TempDir() / "WIN.INI"));
  EXPECT_TRUE(platform->boxes.empty());
}

TEST_F(OptionsDialogTest, AFontThatCannotBeSetIsReportedAndTheListsShowTheFontInUse) {
  WithDialog([&](OptionsDialog* d) {
    auto* names = C<QComboBox>(d, "cboFontName");
    // Every name offered is one the printer has, in sorted order.
    std::vector<std::string> printer = PrinterFontFamilies();
    QStringList items;
    for (int i = 0; i < names->count(); ++i) {
      items << names->itemText(i);
      EXPECT_NE(std::find(printer.begin(), printer.end(), names->itemText(i).toStdString()), printer.end());
    }
    QStringList sorted = items;
    sorted.sort(Qt::CaseInsensitive);
    EXPECT_EQ(items, sorted);
    EXPECT_TRUE(items.contains("DejaVu Sans"));

    // The made-up name is added to the list because Choose needs an entry to find.
    names->addItem("No Such Face");
    platform->QueueAnswer(MsgAnswer::Ok);
    Choose(names, "No Such Face");
    EXPECT_EQ(platform->BoxTexts(), std::vector<std::string>{"Graphic Font failed to change - Select another Name/Size"});
    EXPECT_EQ(platform->boxes[0].icon, MsgIcon::Critical);
    // QFontInfo gives the family really used to draw, while QFont::family gives the one asked for.
    // Comparing both shows that the label's font, the list and StatusFont all name the real family
    // rather than the rejected one.
    QString actual = QFontInfo(Label()->font()).family();
    EXPECT_EQ(names->currentText(), actual);
    EXPECT_EQ(Label()->font().family(), actual);
    EXPECT_EQ(StatusFont.name, actual.toStdString());
  });
}

TEST_F(OptionsDialogTest, FontAndColourListsSwallowCtrlXAndCtrlY) {
  WithDialog([&](OptionsDialog* d) {
    for (const char* name : {"cboFontName", "cboGridColor", "cboPlotColor"}) {
      auto* box = C<QComboBox>(d, name);
      int index = box->currentIndex();
      for (Qt::Key key : {Qt::Key_X, Qt::Key_Y}) {
        int before = platform->beeps;
        // The event carries the control character a keyboard would send: 24 for Ctrl+X and 25 for
        // Ctrl+Y, counted from A as 1.
        QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier, QString(QChar(key - Qt::Key_A + 1)));
        QApplication::sendEvent(box, &press);
        EXPECT_EQ(platform->beeps, before + 1) << name;
      }
      // A combo box can select by typed letter, so an unchanged index shows that the key did not
      // reach that search.
      EXPECT_EQ(box->currentIndex(), index) << name;
    }
    // A plain Down key is the counter-check: it must pass without a beep, so the filter does not
    // block ordinary navigation.
    int before = platform->beeps;
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(C<QComboBox>(d, "cboGridColor"), &down);
    EXPECT_EQ(platform->beeps, before);
  });
}

}  // namespace
