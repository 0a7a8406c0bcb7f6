// The plot window's wheel, the Backspace history keys, Previous Zoom, the
// Measure panel and the hover tool tip, through the real forms.
#include <QApplication>
#include <QElapsedTimer>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QToolTip>
#include <QWheelEvent>
#include <cmath>

#include "workbench/load_pipeline.h"
#include "core/window_data.h"
#include "forms/measure_panel.h"
#include "forms/plot_window.h"
#include "plot/draw_context.h"
#include "workbench/interaction.h"
#include "plot/scaling.h"
#include "workbench/zoom_history.h"
#include "support/gui_fixture.h"

// Loads two computed signals into window 1 through the real load pipeline, with the file reader
// replaced by a lambda, and sends synthetic events straight to the plot's picture. The events are
// delivered synchronously, so a test can read the outcome from WindowTable, the zoom state or the
// panel right after sending one. Window 1 and its marker fields are shared global state, which the
// tests also write directly to set up a situation.
class PlotExtrasTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    CreateMainWindow();
    main->resize(900, 700);
    main->show();
    // One window of two signals over 200 samples: a sine and a ramp.
    LoadPipelineSteps().readDataFile = [] {
      // The target slot is read when the pipeline calls the reader, so firstLoadWindow must be set
      // before RunLoadPipeline below.
      const int w = AppState.firstLoadWindow;
      WindowTable[w].dataSetName = "Waves";
      WorkArray.Redim(200, 2);
      for (int i = 1; i <= 200; ++i) {
        // Rows count from 1. Column 0 holds the sample number as x, column 1 the sine and column 2
        // the ramp, which reaches 2.0 at sample 200.
        WorkArray.at(i, 0) = static_cast<float>(i);
        WorkArray.at(i, 1) = static_cast<float>(std::sin(i / 10.0));
        WorkArray.at(i, 2) = static_cast<float>(i / 100.0);
      }
      LoadRequest.numSignals = 2;
      MapAllSignals(w);
      WindowTable[w].numSamples = 200;
      CommitWindowData(w);
      AppState.loadWindowCount = 1;
    };
    WindowTable[0].plotType = 1;
    WindowTable[0].connType = 2;
    WindowTable[0].viewArea = 4;
    AppState.firstLoadWindow = 1;
    RunLoadPipeline("loadfile");
    QApplication::processEvents();
    // A fatal failure in SetUp keeps the test body from running, so no test goes on with a null
    // pic.
    ASSERT_NE(main->plotForm(1), nullptr);
    pic = main->plotForm(1)->picPlot();
  }
  void Wheel(QPoint at, QPoint delta, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // The delta goes in as the angle delta, where 120 is one wheel notch; the pixel delta stays
    // empty.
    QWheelEvent e(at, pic->mapToGlobal(at), QPoint(), delta, Qt::NoButton, mods, Qt::NoScrollPhase, false);
    QApplication::sendEvent(pic, &e);
  }
  void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent e(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(pic, &e);
  }
  // Borrowed from the plot form of window 1 and looked up afresh for each test; the fixture does
  // not delete it.
  PlotArea* pic = nullptr;
};

TEST_F(PlotExtrasTest, WheelZoomsAndBackspaceStepsBackAndForth) {
  Commands.viewRedraw = false;
  const ZoomState start = CurrentZoomState(1);
  // Two half notches make one step (touchpads send fractions).
  Wheel(QPoint(200, 150), QPoint(0, 60));
  EXPECT_EQ(CurrentZoomState(1), start);
  Wheel(QPoint(200, 150), QPoint(0, 60));
  // One full notch widens x by a factor of 1.25 and leaves y alone.
  EXPECT_FLOAT_EQ(WindowTable[1].xScale, start.xScale * 1.25f);
  EXPECT_FLOAT_EQ(WindowTable[1].yScale, start.yScale);
  const ZoomState zoomed = CurrentZoomState(1);
  Wheel(QPoint(200, 150), QPoint(0, 120), Qt::AltModifier);  // Alt: a pan
  // With Alt, the same vertical notch moves the view sideways by a tenth of the picture's width,
  // so a 450 pixel picture shifts by 45.
  EXPECT_EQ(WindowTable[1].viewOriginX, zoomed.viewOriginX + std::lround(pic->width() / 10.0));
  // The history holds one entry per completed step: the first Backspace undoes the pan, the second
  // the zoom. The half notch that changed nothing adds no entry. Shift goes forward again by one
  // step, to the zoomed view.
  Key(Qt::Key_Backspace);
  EXPECT_EQ(CurrentZoomState(1), zoomed);
  Key(Qt::Key_Backspace);
  EXPECT_EQ(CurrentZoomState(1), start);
  Key(Qt::Key_Backspace, Qt::ShiftModifier);
  EXPECT_EQ(CurrentZoomState(1), zoomed);
  // The Action menu's Previous Zoom goes back too.
  QAction* previous = main->action("mnuActivePrevZoom");
  ASSERT_NE(previous, nullptr);
  EXPECT_EQ(previous->text(), QStringLiteral("Pre&vious Zoom"));
  previous->trigger();
  EXPECT_EQ(CurrentZoomState(1), start);
  EXPECT_TRUE(platform->boxes.empty());
}

TEST_F(PlotExtrasTest, MeasurePanelFollowsTheMarkerAndCopies) {
  QAction* item = main->action("mnuDisplayMeasure");
  ASSERT_NE(item, nullptr);
  item->trigger();
  QApplication::processEvents();
  auto* panel = main->findChild<MeasurePanel*>("frmMeasure");
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->isVisible());
  EXPECT_TRUE(item->isChecked());
  auto* grid = panel->findChild<QTableWidget*>("grdMeasure");
  auto* label = panel->findChild<QLabel*>("lblMeasure");
  // Without a reference there is nothing to measure, so the grid has no columns and the label asks
  // for one.
  EXPECT_EQ(grid->columnCount(), 0);
  EXPECT_TRUE(label->text().startsWith(QStringLiteral("Set a reference")));
  // Reference on sample 10, marker on 73.
  ToggleActive();
  // ToggleReference takes the marker's current sample, so the marker is put on 10 first and moved
  // to 73 afterwards.
  WindowTable[1].markerSample = 10;
  WindowTable[1].markerSignal = 1;
  ToggleReference();
  WindowTable[1].markerSample = 73;
  // The marker was moved by writing the table directly, so the test asks for the refresh itself.
  panel->Refresh();
  ASSERT_EQ(grid->columnCount(), 2);  // a column per signal
  // The count includes both ends: 73 - 10 + 1 = 64. The label's dx is the plain difference in x,
  // 63, as x equals the sample number.
  EXPECT_EQ(grid->item(7, 1)->text(), QStringLiteral("64"));  // samples 10..73
  EXPECT_TRUE(label->text().contains(QStringLiteral("dx = 63")));
  WindowTable[1].markerSample = 20;
  panel->Refresh();
  // Moving the marker to 20 gives 20 - 10 + 1 = 11, with the reference still on 10.
  EXPECT_EQ(grid->item(7, 0)->text(), QStringLiteral("11"));
  panel->findChild<QPushButton*>("cmdCopy")->click();
  EXPECT_EQ(platform->clipboard, panel->text());
  EXPECT_NE(platform->clipboard.find("Signal\tdy"), std::string::npos);
  // The menu item is a toggle, so triggering it again hides the panel.
  item->trigger();
  EXPECT_FALSE(panel->isVisible());
}

TEST_F(PlotExtrasTest, ToolTipShowsTheSampleUnderThePointerWhenTipsAreOn) {
  // Sample 100 of the ramp (y = 1) on the picture.
  AxisPoint p = PointToAxis(100, 2);
  const PlotWindow& w = WindowTable[1];
  // The axis point is first turned into drawing units, 2000 across the picture, and then into
  // pixels with the window's zoom and origin. With lx = 1000, a width of 400, scale 1 and origin
  // 0, the pointer lands at x = 200.
  const double lx = p.x * Draw.xFactor + Draw.xOffset, ly = p.y * Draw.yFactor + Draw.yOffset;
  const QPoint at(static_cast<int>(std::lround(w.viewOriginX + lx / 2000 * pic->width() * w.xScale)),
                  static_cast<int>(std::lround(w.viewOriginY + ly / 2000 * pic->height() * w.yScale)));
  AppOptions.toolTips = kTrue;
  QHelpEvent e(QEvent::ToolTip, at, pic->mapToGlobal(at));
  QApplication::sendEvent(pic, &e);
  // The tip shows the sample number padded to five digits.
  EXPECT_TRUE(QToolTip::text().contains(QStringLiteral("[00100]"))) << QToolTip::text().toStdString();
  EXPECT_TRUE(QToolTip::isVisible());
  // With tool tips off the tip goes.
  AppOptions.toolTips = kFalse;
  QApplication::sendEvent(pic, &e);
  // The tip fades out on a timer.
  QElapsedTimer clock;
  // The wait is capped at two seconds, so a tip that stays up fails the test instead of hanging
  // it.
  clock.start();
  while (QToolTip::isVisible() && clock.elapsed() < 2000) QApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_FALSE(QToolTip::isVisible());
}
