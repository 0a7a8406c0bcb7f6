// The real main window, offscreen, fed the events the window system sends
// as a person works: sub-window activation, focus out and in, repaints of
// the plot area, key presses and mouse moves, and loads one after another.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QToolButton>
#include <cmath>
#include <fstream>

#include "workbench/load_pipeline.h"
#include "core/window_data.h"
#include "forms/main_window.h"
#include "forms/plot_window.h"
#include "workbench/replay.h"
#include "support/gui_fixture.h"

class EventPath : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    CreateMainWindow();
    main->resize(900, 700);
    main->show();
    WindowTable[0].plotType = 1;
    WindowTable[0].connType = 2;
    WindowTable[0].viewArea = 3;
    WindowTable[0].symbols[1] = SymbolDef{0, 8, 0x0000FF};
    // Where the program lets pending events run, the window system's own
    // paints, resizes and activations are delivered, as in the real program.
    platform->onDoEvents = [] { QApplication::processEvents(); };
    QApplication::processEvents();
  }
  // Loads a file of 50 rows, x = i and y = scale * i, into the first free slot.
  void Load(const std::string& name, float scale) {
    std::string path = (TempDir() / name).string();
    {
      std::ofstream out(path);
      out << "DataSet=" << name << ",\n";
      for (int i = 1; i <= 50; ++i) out << i << ", " << scale * static_cast<float>(i) << "\n";
    }
    int slot = 1;
    while (SlotInUse(slot)) ++slot;
    LoadRequest.path = path;
    LoadRequest.fileType = "Vantorel";
    AppState.firstLoadWindow = static_cast<uint8_t>(slot);
    RunLoadPipeline("loadfile");
    Settle();
  }
  static void Settle() {
    for (int k = 0; k < 5; ++k) QApplication::processEvents();
  }
  QAction* A(const char* name) { return main->action(name); }
  PlotArea* Pic(int slot) { return main->plotForm(slot)->picPlot(); }
  // A click into the plot of `slot` as the window system delivers it: the
  // sub-window is activated, the focus moves into the plot area, and the
  // area repaints.
  void ClickInto(int slot) {
    main->mdiArea()->setActiveSubWindow(main->plotForm(slot)->subWindow());
    QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(Pic(slot), &out);
    QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(Pic(slot), &in);
    Pic(slot)->repaint();
    Settle();
  }
  // A mouse move at a fraction of the plot area's width; the readout after it.
  std::string MoveAt(int slot, double fraction) {
    PlotArea* pic = Pic(slot);
    QPointF at(pic->width() * fraction, pic->height() / 2.0);
    QMouseEvent move(QEvent::MouseMove, at, pic->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(pic, &move);
    return platform->status;
  }
  void Key(int slot, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_Escape ? QStringLiteral("\x1b") : QString());
    QApplication::sendEvent(Pic(slot), &press);
  }
};

TEST_F(EventPath, AClickIntoAPlotThenMouseMovesChangeTheReadout) {
  Load("first.dat", 1.0f);
  Load("second.dat", 2.0f);
  A("mnuDisplayActive")->trigger();
  ASSERT_TRUE(Commands.active);
  ClickInto(1);
  std::string left = MoveAt(1, 0.3);
  EXPECT_NE(left.find("1:1"), std::string::npos) << left;
  std::string right = MoveAt(1, 0.6);
  EXPECT_NE(right, left);
  // F8 repaints the plot (a full drawing in redraw mode): still live.
  A("mnuDisplayViewDummy")->trigger();
  Settle();
  Pic(1)->repaint();
  EXPECT_NE(MoveAt(1, 0.4), right);
  // A menu closed over the plot: the focus goes and comes back, and the
  // uncovered plot repaints.
  QFocusEvent out(QEvent::FocusOut, Qt::PopupFocusReason);
  QApplication::sendEvent(Pic(1), &out);
  Pic(1)->repaint();
  QFocusEvent in(QEvent::FocusIn, Qt::PopupFocusReason);
  QApplication::sendEvent(Pic(1), &in);
  Pic(1)->repaint();
  std::string after = MoveAt(1, 0.7);
  EXPECT_NE(after, MoveAt(1, 0.35));
  // The other window, clicked into, is live as well.
  ClickInto(2);
  std::string other = MoveAt(2, 0.5);
  EXPECT_NE(other.find("2:1"), std::string::npos) << other;
}

TEST_F(EventPath, WindowsThatWereThereShowTheirWholePictureAfterAnotherLoad) {
  Load("first.dat", 1.0f);
  Load("second.dat", 2.0f);
  Load("third.dat", 3.0f);
  for (int slot = 1; slot <= 3; ++slot) {
    PlotArea* pic = Pic(slot);
    // The picture is mapped onto the plot area as it is now, not as it was
    // before the next load tiled the windows anew.
    const DeviceViewport& v = PictureViews[static_cast<size_t>(slot)].viewport;
    EXPECT_NEAR(v.extentY, pic->height() * WindowTable[slot].yScale, 2.0) << slot;
    EXPECT_NEAR(v.extentX, pic->width() * WindowTable[slot].xScale, 2.0) << slot;
    EXPECT_EQ(WindowForms[slot].picHeight, pic->height()) << slot;
  }
}

TEST_F(EventPath, CascadeAndTileKeepEveryWindowAtLeastItsMinimumSize) {
  for (int k = 1; k <= 12; ++k) Load("set" + std::to_string(k) + ".dat", static_cast<float>(k));
  for (const char* command : {"mnuWinCascade", "mnuWinTitleHorz"}) {
    A(command)->trigger();
    Settle();
    for (int slot = 1; slot <= 12; ++slot) {
      PlotWindowForm* form = main->plotForm(slot);
      ASSERT_NE(form, nullptr);
      QSize least = form->subWindow()->minimumSizeHint();
      EXPECT_GE(form->subWindow()->width(), least.width()) << command << " " << slot;
      EXPECT_GE(form->subWindow()->height(), least.height()) << command << " " << slot;
      // More than a title bar: a plot area a plot fits in.
      EXPECT_GE(form->picPlot()->height(), 60) << command << " " << slot;
      EXPECT_GE(form->picPlot()->width(), 120) << command << " " << slot;
    }
  }
}

TEST_F(EventPath, OpenFileAndOtherWorkIsDisabledWhileALoadReads) {
  Load("first.dat", 1.0f);
  platform->tickStep = 400;  // the reader lets events run at every row
  std::vector<std::string> enabled;
  platform->onDoEvents = [&] {
    for (const char* name : {"mnuFileOpen", "mnuWinNew", "mnuDataEval", "mnuFileSaveAs", "mnuFilePrint",
                             "mnuDisplayRedraw", "mnuWinDelete"})
      if (A(name)->isEnabled()) enabled.push_back(name);
    if (main->findChild<QToolButton*>("tbcFileOpen")->isEnabled()) enabled.push_back("tbcFileOpen");
  };
  Load("second.dat", 2.0f);
  platform->onDoEvents = nullptr;
  EXPECT_TRUE(enabled.empty()) << enabled.front();
  EXPECT_TRUE(A("mnuFileOpen")->isEnabled());
  EXPECT_TRUE(A("mnuWinNew")->isEnabled());
}

TEST_F(EventPath, EscapeInAnIdlePlotThenAFocusChangeAndF6RescaleTheFocusedWindow) {
  Load("small.dat", 1.0f);
  Load("large.dat", 40.0f);
  ClickInto(2);
  Key(2, Qt::Key_Escape);
  EXPECT_EQ(AppState.busyCode, 0);
  ClickInto(1);
  WindowTable[1].yMax = 999;
  WindowTable[2].yMax = 999;
  A("mnuDisplayAutoScale")->trigger();
  Settle();
  EXPECT_FLOAT_EQ(WindowTable[1].yMax, 50.0f);
  EXPECT_FLOAT_EQ(WindowTable[2].yMax, 999.0f);
}
