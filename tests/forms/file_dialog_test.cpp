// The File Operations dialog as a user meets it: opened from the real main
// window's menus, driven through its named controls, with the real reader
// and writer behind it. Boxes go to the scripted platform.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTimer>
#include <fstream>
#include <functional>

#include "workbench/file_operations.h"
#include "core/window_data.h"
#include "files/data_writer.h"
#include "forms/file_dialog.h"
#include "forms/main_window.h"
#include "forms/plot_window.h"
#include "support/gui_fixture.h"

namespace fs = std::filesystem;

// Each test gets a new main window and a reset dialog. DataFile makes input with the real writer,
// WithDialog opens the dialog from a menu and runs the test's steps inside it, and C finds a
// control by its object name. The results are then read from the global window tables.
class FileDialogTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    // The dialog is kept outside the fixture and is still there after it closes, so it is reset
    // both before and after a test.
    ResetFileDialog();
    cwd_ = fs::current_path();
    CreateMainWindow();
    main->show();
    WindowTable[0].plotType = 1;
    WindowTable[0].connType = 2;
    WindowTable[0].viewArea = 3;
    LoadRequest.fileType = "Vantorel";
    LoadRequest.filters = {"", "*.txt", "*.dat", "*.prn", "*.bas", "*.c", "*.h"};
  }
  void TearDown() override {
    main.reset();
    ResetFileDialog();
    // The current folder belongs to the whole process; a change made in one test would otherwise
    // reach the next.
    fs::current_path(cwd_);
    GuiTest::TearDown();
  }
  // Opens the dialog through a menu item; `inside` runs while it is shown
  // modally, and the dialog is closed afterwards if it is still open.
  void WithDialog(const char* menu, const std::function<void(FileDialogForm*)>& inside) {
    bool ran = false;
    // Queued before the menu item is triggered, because trigger() does not return while the modal
    // dialog is open. The dialog's own event loop then runs this function. The captured locals are
    // still alive, since WithDialog waits below.
    QTimer::singleShot(0, [&] {
      FileDialogForm* d = FileDialogWidget();
      // A failed ASSERT leaves only this function, not the test. ran then stays false, and the
      // check at the end reports it.
      ASSERT_NE(d, nullptr);
      inside(d);
      ran = true;
      // Without this, a dialog left open by inside would keep trigger() from returning. It also
      // covers steps that stopped early at a failed ASSERT, as that returns from inside alone.
      if (d->isVisible()) d->findChild<QPushButton*>("cmdCancel")->click();
    });
    main->action(menu)->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(ran);
  }
  template <typename T>
  static T* C(FileDialogForm* d, const char* name) {
    T* w = d->findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  // A data file of one window with two signals, written by the writer.
  std::string DataFile(const std::string& name) {
    // Window 1 serves as scratch space and is emptied again at the end, so call this before
    // anything is loaded there.
    InitWindowRecord(0, 1);
    PlotWindow& w = WindowTable[1];
    w.dataSetName = "Bench";
    w.numSamples = 4;
    w.numSignals = 2;
    SlotSamples[1].Redim(4, 2);
    // Rows count from 1, columns from 0. Each value is the row times the column plus one, so row
    // 4, column 2 holds 4 * 3 = 12, which the load test looks for.
    for (int j = 1; j <= 4; ++j)
      for (int k = 0; k <= 2; ++k) SlotSamples[1].at(j, k) = static_cast<float>(j * (k + 1));
    // The selection is indexed by window number, so only window 1 is written.
    SlotSelection one{};
    one[1] = true;
    std::string path = (TempDir() / name).string();
    WriteDataFile(path, "Vantorel-ASCII", one);
    // Frees the slot again, so that a later load finds window 1 empty.
    WindowTable[1] = PlotWindow{};
    SlotSamples[1] = SampleMatrix{};
    return path;
  }

 private:
  fs::path cwd_;
};

TEST_F(FileDialogTest, ControlsCaptionsAndTheLockedPath) {
  WithDialog("mnuFileOpen", [&](FileDialogForm* d) {
    EXPECT_EQ(d->objectName(), "frmFile");
    EXPECT_EQ(d->windowTitle(), "Vantorel - File Operations");
    for (const char* name : {"fraOperation", "drvLoad", "dirLoad", "filLoad", "lstWindow", "cboFileType"})
      EXPECT_NE(d->findChild<QWidget*>(name), nullptr) << name;
    EXPECT_EQ(C<QPushButton>(d, "cmdCancel")->text(), "&Close");
    EXPECT_EQ(C<QLabel>(d, "lblFileType")->text(), "File Type:");
    EXPECT_EQ(C<QLabel>(d, "lblWindow")->text(), "Window List:");
    EXPECT_EQ(C<QRadioButton>(d, "optAll")->text(), "*.*");
    EXPECT_EQ(C<QRadioButton>(d, "optFlt2")->text(), "*.dat");
    EXPECT_FALSE(C<QLineEdit>(d, "DDEData")->isVisible());
    EXPECT_TRUE(C<QRadioButton>(d, "optLoad")->isChecked());
    auto* path = C<QLineEdit>(d, "txtPathFile");
    EXPECT_TRUE(path->isReadOnly());
    EXPECT_EQ(path->palette().color(QPalette::Base), QColor(192, 192, 192));
    EXPECT_EQ(C<QComboBox>(d, "cboFileType")->currentText(), "Vantorel");
    // One row for each window, free or not; row 0 is window 1.
    EXPECT_EQ(C<QListWidget>(d, "lstWindow")->count(), 12);
    EXPECT_NE(C<QComboBox>(d, "drvLoad")->findText("/"), -1);

    // Changing the operation reworks the same dialog: the path is unlocked, the button gets a new
    // caption and stays disabled until a path is typed, and the list of types is replaced.
    C<QRadioButton>(d, "optSave")->click();
    EXPECT_FALSE(path->isReadOnly());
    EXPECT_EQ(C<QPushButton>(d, "cmdOperate")->text(), "&Save");
    EXPECT_FALSE(C<QPushButton>(d, "cmdOperate")->isEnabled());
    EXPECT_EQ(C<QComboBox>(d, "cboFileType")->currentText(), "Vantorel-Binary");
    {
      // The box was laid out for Load's types; Save's longer ones fit too.
      QApplication::processEvents();
      auto* types = C<QComboBox>(d, "cboFileType");
      QStyleOptionComboBox opt;
      opt.initFrom(types);
      opt.rect = types->rect();
      // Asks the style for the text part of the box alone, without frame and arrow, as the full
      // width would hide a name that is cut off.
      QRect field = types->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, types);
      EXPECT_GE(field.width(), types->fontMetrics().horizontalAdvance(QStringLiteral("Vantorel-Binary")));
    }
    Q_EMIT path->textEdited("/tmp/new.dat");  // as typed
    EXPECT_TRUE(C<QPushButton>(d, "cmdOperate")->isEnabled());

    C<QRadioButton>(d, "optEdit")->click();
    EXPECT_FALSE(C<QListWidget>(d, "lstWindow")->isEnabled());
    EXPECT_EQ(platform->status, " Select file to Edit or view.");
  });
  // Closing only hides the dialog, so the widget can still be asked here.
  EXPECT_FALSE(FileDialogWidget()->isVisible());
}

TEST_F(FileDialogTest, F2OpensAtTheLastFileAndLoadsItIntoTheFirstFreeWindow) {
  // The path of the last file decides what the dialog shows first: its folder, the file selected
  // in the list, and the filter for its extension. optFlt2 goes with filters[2], here *.dat.
  LoadRequest.path = DataFile("RUN4.dat");
  WithDialog("mnuFileOpen", [&](FileDialogForm* d) {
    auto* files = C<QListWidget>(d, "filLoad");
    ASSERT_NE(files->currentItem(), nullptr);
    EXPECT_EQ(files->currentItem()->text(), "RUN4.dat");
    EXPECT_TRUE(C<QRadioButton>(d, "optFlt2")->isChecked());
    EXPECT_EQ(C<QListWidget>(d, "lstWindow")->currentRow(), 0);
    C<QPushButton>(d, "cmdOperate")->click();
    EXPECT_FALSE(d->isVisible());
  });
  ASSERT_TRUE(SlotInUse(1));
  EXPECT_NE(main->plotForm(1), nullptr);
  EXPECT_EQ(WindowTable[1].numSignals, 2);
  EXPECT_EQ(SlotSamples[1].at(4, 2), 12.0f);
}

TEST_F(FileDialogTest, SaveAsWritesWindowsOneAndThreeThatLoadBackAlike) {
  std::string one = DataFile("one.dat");
  LoadRequest.path = one;
  // The same file is loaded into windows 1 and 3, leaving 2 free, so the save has to deal with a
  // gap.
  AppState.firstLoadWindow = 1;
  RunLoadPipeline("loadfile");
  AppState.firstLoadWindow = 3;
  RunLoadPipeline("loadfile");
  ASSERT_TRUE(SlotInUse(1) && SlotInUse(3) && !SlotInUse(2));
  // Both windows hold the same samples; this name is what tells them apart after the reload.
  WindowTable[3].signalNames[1] = "Volts";
  // Copies, not references, because the windows are deleted before the comparison.
  const PlotWindow w1 = WindowTable[1], w3 = WindowTable[3];
  const SampleMatrix s1 = SlotSamples[1], s3 = SlotSamples[3];

  std::string saved = (TempDir() / "both.dat").string();
  WithDialog("mnuFileSaveAs", [&](FileDialogForm* d) {
    auto* list = C<QListWidget>(d, "lstWindow");
    EXPECT_EQ(list->item(0)->text(), "01>Bench");
    // The windows in use are already selected when the dialog opens, which is why the button is
    // enabled before a path is given.
    EXPECT_TRUE(list->item(0)->isSelected());
    EXPECT_FALSE(list->item(1)->isSelected());
    EXPECT_TRUE(list->item(2)->isSelected());
    EXPECT_TRUE(C<QPushButton>(d, "cmdOperate")->isEnabled());
    C<QComboBox>(d, "cboFileType")->setCurrentText("Vantorel-ASCII");
    auto* path = C<QLineEdit>(d, "txtPathFile");
    path->setText(QString::fromStdString(saved));
    // Qt sends textEdited only for typing, not for setText, so the signal is emitted by hand.
    Q_EMIT path->textEdited(path->text());
    C<QPushButton>(d, "cmdOperate")->click();
    EXPECT_FALSE(d->isVisible());
  });
  ASSERT_TRUE(fs::exists(saved));

  for (int n : {1, 3}) {
    // The delete command works on CurrentWindow, so it is set before each trigger.
    CurrentWindow = static_cast<uint8_t>(n);
    main->action("mnuWinDelete")->trigger();
    QApplication::processEvents();
  }
  ASSERT_FALSE(SlotInUse(1) || SlotInUse(3));
  LoadRequest.path = saved;
  WithDialog("mnuFileOpen", [&](FileDialogForm* d) {
    EXPECT_EQ(C<QListWidget>(d, "filLoad")->currentItem()->text(), "both.dat");
    C<QPushButton>(d, "cmdOperate")->click();
  });
  // The file keeps the windows in order but not their numbers: loaded from the first free slot on,
  // window 3 comes back as window 2.
  ASSERT_TRUE(SlotInUse(1) && SlotInUse(2));
  EXPECT_NE(main->plotForm(2), nullptr);
  EXPECT_EQ(WindowTable[1].signalNames, w1.signalNames);
  EXPECT_EQ(WindowTable[2].signalNames, w3.signalNames);
  EXPECT_EQ(WindowTable[2].plotType, w3.plotType);
  EXPECT_EQ(SlotSamples[1].data, s1.data);
  EXPECT_EQ(SlotSamples[2].data, s3.data);
}

TEST_F(FileDialogTest, EscapeStopsAndACustomFilterComesFromADoubleClick) {
  WithDialog("mnuFileOpen", [&](FileDialogForm* d) {
    // The answer must be waiting before Escape is sent, since sendEvent handles the key at once
    // and the box appears within that call.
    platform->QueueAnswer(MsgAnswer::Ok);
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(C<QListWidget>(d, "filLoad"), &esc);
    EXPECT_EQ(platform->boxes.back().text, "User Stop in File");
    EXPECT_EQ(AppState.busyCode, kBusyAbort);
    // Escape sets the abort code but leaves the dialog open; WithDialog closes it afterwards.
    EXPECT_TRUE(d->isVisible());

    // Queued first for the same reason: the double click asks for the filter text straight away.
    // The answer has to reach the button's caption and the entry of the same number in filters.
    platform->QueueInput("*.prn");
    auto* flt = C<QRadioButton>(d, "optFlt3");
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(flt, &dbl);
    EXPECT_EQ(flt->text(), "*.prn");
    EXPECT_TRUE(flt->isChecked());
    EXPECT_EQ(LoadRequest.filters[3], "*.prn");
  });
}
