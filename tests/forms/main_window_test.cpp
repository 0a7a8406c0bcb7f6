// The real main window, offscreen, driven through its named actions. Boxes
// go to the scripted platform so that their texts can be checked.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QToolButton>
#include <QKeyEvent>
#include <QPainter>

#include "workbench/load_pipeline.h"
#include "workbench/main_commands.h"
#include "workbench/startup.h"
#include "core/status.h"
#include "core/window_data.h"
#include "forms/help_viewer.h"
#include "forms/main_window.h"
#include "forms/plot_window.h"
#include "forms/status_panel.h"
#include "forms/tool_help.h"
#include "forms/twips.h"
#include "platform/qt/recording_painter.h"
#include "workbench/overlay.h"
#include "support/gui_fixture.h"

// Drives a real main window through its named actions and checks what comes of it in the widgets,
// in shared state such as WindowTable, Commands and CurrentWindow, and in the scripted platform's
// boxes and status text. Each test starts with the window shown and no data; Load then runs the
// load pipeline with a reader of its own, and A fetches an action by name. An answer to a message
// box has to be queued before the trigger that raises the box.
class MainWindowTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    CreateMainWindow();
    main->show();
  }
  // Loads `count` windows through the pipeline with a reader that commits
  // prepared data sets.
  void Load(int count) {
    // The count is captured by value because the step stays installed after Load has returned.
    LoadPipelineSteps().readDataFile = [count] {
      for (int k = 0; k < count; ++k) {
        // Windows are filled upwards from the first one: Load(2) with firstLoadWindow 1 fills
        // windows 1 and 2.
        int w = AppState.firstLoadWindow + k;
        // Only the windows after the first are initialised here, and ahead of the fields set
        // below, so that initial values cannot replace those.
        if (k > 0) InitWindowRecord(0, w);
        WindowTable[w].dataSetName = "Run " + std::to_string(w);
        WorkArray.Redim(3, 1);
        // Rows count from 1 while columns count from 0; the three rows become (1, 1), (2, 4) and
        // (3, 9).
        for (int i = 1; i <= 3; ++i) {
          WorkArray.at(i, 0) = static_cast<float>(i);
          WorkArray.at(i, 1) = static_cast<float>(i * i);
        }
        LoadRequest.numSignals = 1;
        MapAllSignals(w);
        WindowTable[w].numSamples = 3;
        CommitWindowData(w);
        AppState.loadWindowCount = static_cast<uint8_t>(k + 1);
      }
    };
    WindowTable[0].plotType = 1;
    WindowTable[0].connType = 2;
    WindowTable[0].viewArea = 1;
    // A first window that a test has already chosen is kept; only 0 becomes 1.
    if (AppState.firstLoadWindow == 0) AppState.firstLoadWindow = 1;
    RunLoadPipeline("loadfile");
    // Lets work that the load has posted to the event loop finish before a test looks at the
    // forms.
    QApplication::processEvents();
  }
  QAction* A(const char* name) {
    QAction* a = main->action(name);
    // ASSERT_NE works only in functions returning void, so a wrong name is recorded as a failure
    // here and the null still goes back to the caller.
    EXPECT_NE(a, nullptr) << name;
    return a;
  }
};

TEST_F(MainWindowTest, MenusHaveTheirCaptionsAndKeys) {
  // Captions are compared letter by letter, spelling and inner spaces included. A single & marks
  // the access key and && shows one &; an empty key means that the action must have no shortcut.
  struct Row { const char* name; const char* caption; QKeySequence key; } rows[] = {
      {"mnuFileOpen", "&Open File ...", Qt::Key_F2},
      {"mnuFileOptions", "Op&tions ...", Qt::Key_F12},
      {"mnuDataPasteLink", "&Paste Link", Qt::Key_F3},
      {"mnuDataHeader", "&Header ...", Qt::Key_F4},
      {"mnuDataInfo", "&Statistics ...", Qt::Key_F11},
      {"mnuPlotType1", "&Rectaugular (x,y)", {}},
      {"mnuPlotType2", "&Histo Bar     (x,h)", {}},
      {"mnuDisplayRedraw", "&Redraw Now", Qt::Key_F5},
      {"mnuDisplayAutoScale", "Re&scale Now", Qt::Key_F6},
      {"mnuDisplayRedrawOnZoom", "&View Redraw", Qt::Key_F7},
      {"mnuDisplayViewDummy", "&Next", Qt::Key_F8},
      {"mnuDisplayView3", "Data, Axis && &Legend", {}},
      {"mnuDisplayView4", "&Full - Metafile", {}},
      {"mnuWinTitleHorz", "&Title Horz", Qt::Key_F9}};
  for (const auto& r : rows) {
    QAction* a = A(r.name);
    // A has already reported the missing action; going on lets the remaining rows be checked.
    if (!a) continue;
    EXPECT_EQ(a->text(), QString::fromLatin1(r.caption)) << r.name;
    EXPECT_EQ(a->shortcut(), r.key) << r.name;
  }
  // The character is added by its code point, which keeps the source plain ASCII.
  EXPECT_EQ(A("mnuPlotType3")->text(), QStringLiteral("&Polar  Angle (r,") + QChar(248) + QStringLiteral(")"));
  EXPECT_FALSE(A("mnuFileRestoreSettings")->isVisible());
  EXPECT_FALSE(main->menuBar()->actions().contains(A("mnuActive")));
  // The twelve tool bar buttons in order, with their Tags.
  const char* tags[] = {"Open File", "Save As", "Print Windows", "Statistics", "Edit Headers", "Edit Equations",
                        "Edit Symbols", "View Mode (off)", "Redraw Mode (on)", "Redraw Now", "Rescale Now",
                        "Title Horz."};
  auto buttons = main->findChild<QWidget*>("pnlToolBar")->findChildren<QToolButton*>();
  // This must stop the test on a mismatch, since the loop below indexes all twelve entries.
  ASSERT_EQ(buttons.size(), 12);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(buttons[i]->property("Tag").toString(), tags[i]);
}

TEST_F(MainWindowTest, StartUpLeavesTheWindowCommandsDisabled) {
  StartUpLoadMainWindow();
  StartUpCommandLine("");
  for (const char* name : {"mnuFilePrint", "mnuFileSaveAs", "mnuDisplayRedraw", "mnuWinDelete", "mnuDataEval"})
    EXPECT_FALSE(A(name)->isEnabled()) << name;
  EXPECT_TRUE(A("mnuFileOpen")->isEnabled());
  EXPECT_EQ(platform->status, " Ready - Press F2 to load a file or F4 to create a window");
  EXPECT_EQ(main->windowTitle(), QStringLiteral("Vantorel"));
}

TEST_F(MainWindowTest, TypeChecksStayClearWithoutAWindow) {
  for (const char* name : {"mnuPlotType1", "mnuConnType1", "mnuTypeXlog", "mnuTypeYlog"}) {
    // Qt flips a checkable action before it emits triggered, so a clear check afterwards means
    // that the program took the mark back.
    A(name)->trigger();
    EXPECT_FALSE(A(name)->isChecked()) << name;
  }
}

TEST_F(MainWindowTest, LoadedWindowsAndTheTypeMenus) {
  Load(2);
  ASSERT_NE(main->plotForm(1), nullptr);
  ASSERT_NE(main->plotForm(2), nullptr);
  EXPECT_EQ(main->plotForm(2)->windowTitle(), QStringLiteral(" 2: Run 2"));
  EXPECT_TRUE(A("mnuDisplayRedraw")->isEnabled());
  main->FocusPlotWindow(1);  // the Type menu acts on the window with the focus
  A("mnuPlotType3")->trigger();
  EXPECT_EQ(WindowTable[1].plotType, 3);
  EXPECT_TRUE(A("mnuPlotType3")->isChecked());
  EXPECT_FALSE(A("mnuTypeXlog")->isEnabled());
  // Type 3 and the logarithmic X axis shut each other out, so the plot type has to go back to 1
  // before mnuTypeXlog can be triggered.
  A("mnuPlotType1")->trigger();
  platform->QueueAnswer(MsgAnswer::Ok);  // the snapped range starts at 0
  A("mnuTypeXlog")->trigger();
  EXPECT_TRUE(A("mnuTypeXlog")->isChecked());
  EXPECT_FALSE(A("mnuPlotType3")->isEnabled());
  // Three steps lead from view 1 back to view 1. A round that took in mnuDisplayView4 as well
  // would stand at 4 here.
  for (int i = 0; i < 3; ++i) A("mnuDisplayViewDummy")->trigger();
  EXPECT_EQ(WindowTable[1].viewArea, 1);
  EXPECT_TRUE(A("mnuDisplayView1")->isChecked());
  A("mnuDisplayRedrawOnZoom")->trigger();
  // The tool bar button has to follow the menu item: both its check and the state named in its Tag
  // change.
  auto* view = main->findChild<QToolButton*>("tbcModeView");
  EXPECT_TRUE(view->isChecked());
  EXPECT_EQ(view->property("Tag").toString(), QStringLiteral("View Mode (on)"));
}

TEST_F(MainWindowTest, DeleteAsksAndTheLastCloseDisables) {
  Load(1);
  AppOptions.confirmDelete = kTrue;
  CurrentWindow = 1;
  // Cancel must leave the form in place; the same command is then repeated with Ok.
  platform->QueueAnswer(MsgAnswer::Cancel);
  A("mnuWinDelete")->trigger();
  QApplication::processEvents();
  EXPECT_EQ(platform->boxes.back().text, "Delete Window #1 >Run 1");
  EXPECT_NE(main->plotForm(1), nullptr);
  platform->QueueAnswer(MsgAnswer::Ok);
  A("mnuWinDelete")->trigger();
  // A form may be closed or deleted through posted events, so these run before the check that it
  // is gone.
  QApplication::processEvents();
  EXPECT_EQ(main->plotForm(1), nullptr);
  EXPECT_EQ(CurrentWindow, 0);
  EXPECT_FALSE(A("mnuDisplayRedraw")->isEnabled());
}

TEST_F(MainWindowTest, HelpViewerFindsAKeyword) {
  // The viewer has a parent but lives on the stack. It is destroyed at the end of the test, before
  // the main window, and so leaves its parent's child list in time.
  HelpViewer viewer(main.get());
  viewer.Open(true);
  EXPECT_FALSE(viewer.browser()->toPlainText().isEmpty());
  EXPECT_TRUE(viewer.Find(QStringLiteral("num_samp")));
  EXPECT_FALSE(viewer.Find(QStringLiteral("no-such-word-in-the-guide")));
}

TEST_F(MainWindowTest, ToolHelpShowsTheTagOnlyWhenToolTipsAreOn) {
  auto* button = main->findChild<QToolButton*>("tbcStats");
  ToolHelp* help = main->toolHelp();
  AppOptions.toolTips = kFalse;
  help->ShowFor(button, main.get());
  EXPECT_FALSE(help->timer()->isActive());
  // With tool tips off, even the direct call that skips the timer must show nothing.
  help->ShowToolHelp("on");
  EXPECT_FALSE(help->isVisible());
  AppOptions.toolTips = kTrue;
  help->ShowFor(button, main.get());
  EXPECT_EQ(help->label()->text(), QStringLiteral(" Statistics "));
  EXPECT_TRUE(help->timer()->isActive());
  EXPECT_EQ(help->timer()->interval(), 1000);
  // Called directly so that the test need not wait out the 1000 ms.
  help->ShowToolHelp("on");
  EXPECT_TRUE(help->isVisible());
  // Placed from the main window's outer top left; over the status panel
  // near its outer bottom instead.
  QRect outer = main->frameGeometry();
  // mapTo counts from the main window's client area, while the expected position adds this to the
  // outer frame's left edge.
  int buttonX = button->mapTo(main.get(), QPoint(0, 0)).x();
  EXPECT_EQ(help->pos(), QPoint(outer.left() + buttonX + TwipsToPixels(90), outer.top() + TwipsToPixels(1000)));
  auto* panel = main->statusPanel();
  help->ShowFor(panel, main.get());
  EXPECT_EQ(help->label()->text(), QStringLiteral(" Status "));
  EXPECT_EQ(help->pos().y(), outer.top() + outer.height() - TwipsToPixels(420));
  help->ShowToolHelp("off");
  EXPECT_FALSE(help->isVisible());
  EXPECT_FALSE(help->timer()->isActive());

  // Moving over a plot window's frame or its plot area hides it again.
  Load(1);
  // The casts give both entries one pointer type, which the braced list needs.
  for (QWidget* target : {static_cast<QWidget*>(main->plotForm(1)->subWindow()),
                          static_cast<QWidget*>(main->plotForm(1)->picPlot())}) {
    help->ShowFor(button, main.get());
    help->ShowToolHelp("on");
    ASSERT_TRUE(help->isVisible());
    QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), QPointF(2, 2), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    // sendEvent delivers before it returns, so the result can be checked at once.
    QApplication::sendEvent(target, &move);
    EXPECT_FALSE(help->isVisible()) << target->objectName().toStdString();
  }
}

TEST_F(MainWindowTest, ActiveModeKeysMoveTheMarkerInThePlotArea) {
  Load(1);
  ASSERT_NE(main->plotForm(1), nullptr);
  PlotArea* pic = main->plotForm(1)->picPlot();
  // The platform's active slot and CurrentWindow must both name window 1 before active mode is
  // switched on.
  platform->activeSlot = 1;
  CurrentWindow = 1;
  A("mnuDisplayActive")->trigger();
  EXPECT_TRUE(Commands.active);
  EXPECT_TRUE(A("mnuDisplayActive")->isChecked());
  QApplication::processEvents();
  // Active mode starts on the first sample, shown in the status line with five digits; one Right
  // key moves it from 1 to 2.
  EXPECT_EQ(WindowTable[1].markerSample, 1);
  EXPECT_NE(platform->status.find("[00001]"), std::string::npos) << platform->status;
  QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
  QApplication::sendEvent(pic, &right);
  QApplication::processEvents();
  EXPECT_EQ(WindowTable[1].markerSample, 2);
  EXPECT_NE(platform->status.find("[00002]"), std::string::npos) << platform->status;
  // The marker figure lies over the picture until the next replay.
  EXPECT_FALSE(OverlayOf(1).empty());
  QImage shown = pic->grab().toImage();
  // Same size and format as the grabbed picture, so that the two cannot differ on those grounds
  // alone.
  QImage bare(shown.size(), shown.format());
  {
    // The inner block ends the painter before the image is compared.
    QPainter p(&bare);
    ReplayMetafile(p, 1, bare.size());
  }
  EXPECT_NE(shown, bare);
  // The Action menu's items.
  const char* items[][2] = {{"mnuActiveZoomIn", "Zoom &In"}, {"mnuActivePanOut", "&Pan Out"},
                            {"mnuActiveMarker1", "Set &Marker"}, {"mnuActiveRescale", "&Rescale"},
                            {"mnuActiveCaption", "&Caption Hold"}, {"mnuActiveClose", "C&lose"}};
  for (const auto& item : items) EXPECT_EQ(A(item[0])->text(), QString::fromLatin1(item[1]));
  A("mnuActiveMarker1")->trigger();
  EXPECT_TRUE(Commands.setMarker);
  EXPECT_TRUE(A("mnuActiveMarker1")->isChecked());
  // The second trigger switches active mode off, which must also clear the form's own plotEnabled
  // flag.
  A("mnuDisplayActive")->trigger();
  EXPECT_FALSE(Commands.active);
  EXPECT_FALSE(WindowForms[1].plotEnabled);
}
