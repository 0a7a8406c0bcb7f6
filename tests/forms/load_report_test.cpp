// Data, Load Report after a real load through the pipeline: the status line
// names the first cell without a number, the report lists every one and
// copies them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <fstream>

#include "workbench/load_pipeline.h"
#include "workbench/follow_file.h"
#include "forms/load_report.h"
#include "support/gui_fixture.h"

TEST_F(GuiTest, LoadReportListsTheCellsOfTheLastLoad) {
  CreateMainWindow();
  main->show();
  std::string path = (TempDir() / "cells.csv").string();
  std::ofstream(path, std::ios::binary) << "# export\n\"t\",\"a\",\"b\"\n0,1,2\n1,oops,3\n2,4,5\n3,5,6\n";
  LoadRequest.fileType = "Vantorel";
  LoadRequest.path = path;
  AppState.firstLoadWindow = 1;
  RunLoadPipeline("loadfile");
  QApplication::processEvents();
  EXPECT_TRUE(platform->boxes.empty());  // loads without a question, as before
  EXPECT_EQ(platform->status, " 1 cell without a number read as 0, first at line 4, column 2 (Data, Load Report)");

  QAction* item = main->action("mnuDataLoadReport");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->text(), QStringLiteral("&Load Report ..."));
  item->trigger();
  LoadReportForm* form = LoadReportWidget();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->isVisible());
  QString text = form->findChild<QPlainTextEdit*>("txtReport")->toPlainText();
  EXPECT_TRUE(text.contains(QStringLiteral("line 4, column 2: \"oops\" holds no number, read as 0"))) << text.toStdString();
  form->findChild<QPushButton*>("cmdCopy")->click();
  EXPECT_EQ(platform->clipboard, text.toStdString());
  form->findChild<QPushButton*>("cmdClose")->click();
  EXPECT_FALSE(form->isVisible());
}

// Display, Follow File mirrors the current window and starts following; a
// window without a file cannot follow.
TEST_F(GuiTest, FollowFileItemFollowsTheCurrentWindow) {
  CreateMainWindow();
  main->show();
  std::string path = (TempDir() / "grow.csv").string();
  std::ofstream(path, std::ios::binary) << "0,1\n1,2\n";
  LoadRequest.fileType = "Vantorel";
  LoadRequest.path = path;
  AppState.firstLoadWindow = 1;
  RunLoadPipeline("loadfile");
  QApplication::processEvents();
  QAction* item = main->action("mnuDisplayFollowFile");
  ASSERT_NE(item, nullptr);
  EXPECT_FALSE(item->isChecked());
  item->trigger();
  EXPECT_TRUE(FollowsFile(1));
  EXPECT_TRUE(item->isChecked());
  EXPECT_EQ(platform->status, " Window 1 follows grow.csv");
  item->trigger();
  EXPECT_FALSE(FollowsFile(1));
  FollowTable = {};
}
