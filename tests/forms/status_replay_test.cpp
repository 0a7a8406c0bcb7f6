// Status texts and progress fills repaint the status panel at once, and a
// plot window's paint plays its recording once: neither a status update
// nor a repaint of an unchanged picture plays it again.
#include <gtest/gtest.h>

#include <QApplication>
#include <fstream>

#include "core/commands.h"
#include "core/globals.h"
#include "workbench/load_pipeline.h"
#include "core/window_data.h"
#include "forms/main_window.h"
#include "forms/plot_window.h"
#include "forms/status_panel.h"
#include "platform/qt/recording_painter.h"
#include "workbench/draw_plot.h"
#include "support/gui_fixture.h"

class StatusReplayTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    CreateMainWindow();
    main->show();
  }
};

TEST_F(StatusReplayTest, StatusUpdatesShowTheKeptPictureAndADrawingIsPlayedOnce) {
  std::string path = (TempDir() / "wave.dat").string();
  {
    std::ofstream out(path);
    out << "DataSet=Wave,\nData\n";
    for (int r = 0; r < 2000; ++r) out << r << ", " << (r * 37 % 101) << "\n";
  }
  LoadRequest.fileType = "Vantorel";
  LoadRequest.path = path;
  AppState.firstLoadWindow = 1;
  RunLoadPipeline("loadfile");
  // The tiling after the load settles the window's size in later events.
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  PlotWindowForm* form = main->plotForm(1);
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(WindowMetafiles[1]);
  const int shown = ReplayCount();
  EXPECT_GE(shown, 1);

  // While a drawing runs, status updates flush the plot's pending repaint:
  // it shows the kept picture, a copy.
  AppState.busyCode = kBusyDrawing;
  form->picPlot()->update();
  for (int i = 0; i < 20; ++i) {
    main->statusPanel()->setCaption(QStringLiteral(" Drawing signal %1").arg(i));
    main->statusPanel()->setProgress(i * 5, true);
  }
  QApplication::processEvents();
  AppState.busyCode = kBusyIdle;
  EXPECT_EQ(ReplayCount(), shown);
  EXPECT_EQ(main->statusPanel()->label()->text(), QStringLiteral(" Drawing signal 19"));
  // In view mode a repaint of the unchanged picture is a copy too.
  Commands.viewRedraw = false;
  form->picPlot()->repaint();
  EXPECT_EQ(ReplayCount(), shown);

  // A new drawing is played once, however often the window paints after it.
  CurrentWindow = 1;
  LoadWorkArray(1);
  DrawPlot();
  QApplication::processEvents();
  form->picPlot()->repaint();
  QApplication::processEvents();
  EXPECT_EQ(ReplayCount(), shown + 1);
}
