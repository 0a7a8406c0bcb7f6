// The main window on a desktop: where a first start opens it, that its place
// is kept at the end, and what reaches it from outside (dropped files, the
// recent-files list).
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QAction>
#include <QDropEvent>
#include <QMimeData>
#include <QScreen>
#include <QUrl>
#include <fstream>
#include <sstream>

#include "files/settings.h"
#include "forms/main_window.h"
#include "forms/twips.h"
#include "support/gui_fixture.h"

class FirstStartTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    SavedPlacement = MainWindowPlacement{};
  }
  std::string Ini() {
    std::ifstream in(TempDir() / "WIN.INI", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string PosSizeLine() {
    std::string ini = Ini();
    size_t at = ini.find("POS_SIZE=");
    return at == std::string::npos ? "" : ini.substr(at, ini.find('\n', at) - at);
  }
  void Start() {
    ReadSettings();
    CreateMainWindow();
    main->ApplySavedPlacement(true);
    main->show();
    QApplication::processEvents();
    main->FinishStartPlacement();
  }
};

TEST_F(FirstStartTest, AFirstStartOpensLargeAndCentredAndKeepsThatPlace) {
  Start();
  QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
  QRect g = main->frameGeometry();
  EXPECT_NEAR(g.width(), avail.width() * 0.8, 2);
  EXPECT_NEAR(g.height(), avail.height() * 0.8, 2);
  EXPECT_NEAR(g.center().x(), avail.center().x(), 2);
  EXPECT_NEAR(g.center().y(), avail.center().y(), 2);
  // The written line holds those twips.
  const std::string line = PosSizeLine();
  EXPECT_EQ(line, "POS_SIZE= " + std::to_string(PixelsToTwips(g.top())) + ", " +
                      std::to_string(PixelsToTwips(g.left())) + ", " + std::to_string(PixelsToTwips(g.height())) +
                      ", " + std::to_string(PixelsToTwips(g.width())) + ", 0, 7700");

  // Moved and resized by the user, then ended: the next start opens there.
  main->move(30, 20);
  main->resize(500, 400);
  QApplication::processEvents();
  QRect moved = main->frameGeometry();
  main->Quit();
  QApplication::processEvents();
  main.reset();
  PlatformServices services = Platform();
  services.mdi = platform.get();
  InstallPlatform(services);
  SavedPlacement = MainWindowPlacement{};
  Start();
  EXPECT_EQ(main->frameGeometry(), moved);
  EXPECT_TRUE(platform->boxes.empty());
}

TEST_F(FirstStartTest, AStoredPlaceOffTheScreenComesBackOntoIt) {
  std::ofstream(TempDir() / "WIN.INI") << "[Vantorel]\nVERSION_ID=2.1\nPOS_SIZE=-90000,-90000,4000,6000,0,0\n";
  Start();
  QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_TRUE(avail.contains(main->frameGeometry())) << main->frameGeometry().x() << "," << main->frameGeometry().y();
  EXPECT_EQ(main->frameGeometry().width(), TwipsToPixels(6000));
  // Not a first start: the file is not rewritten at start.
  EXPECT_EQ(PosSizeLine(), "POS_SIZE=-90000,-90000,4000,6000,0,0");

  // After Restore Settings the window is placed once; a move of the user's
  // afterwards stays.
  main->action(QStringLiteral("mnuFileRestoreSettings"))->trigger();
  QApplication::processEvents();
  main->move(40, 30);
  QApplication::processEvents();
  EXPECT_EQ(main->frameGeometry().topLeft(), QPoint(40, 30));
}

// A reader that fills one window per load and logs what it was asked.
class DropAndRecentTest : public FirstStartTest {
 protected:
  void SetUp() override {
    FirstStartTest::SetUp();
    auto reader = [this] {
      log.push_back(LoadRequest.path.substr(LoadRequest.path.rfind('/') + 1) + " " +
                    std::to_string(AppState.firstLoadWindow) + " " + LoadRequest.fileType);
      CommitTestDataSet(AppState.firstLoadWindow);
    };
    LoadPipelineSteps().readDataFile = reader;
    LoadPipelineSteps().readSpiceListing = reader;
    LoadPipelineSteps().drawPlot = [] {};
    LoadPipelineSteps().rescale = [](int) {};
    std::ofstream(TempDir() / "WIN.INI") << "[Vantorel]\nVERSION_ID=2.1\n";
    Start();
  }
  std::string File(const std::string& name) {
    std::string p = (TempDir() / name).string();
    std::ofstream(p) << "x\n";
    return p;
  }
  std::vector<std::string> log;
};

TEST_F(DropAndRecentTest, DroppedFilesLoadAndJoinTheFileMenu) {
  QAction* first = main->action(QStringLiteral("mnuFileRecent1"));
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(first->isVisible());  // an older section has no list

  auto* mime = new QMimeData;
  // A name that is not valid UTF-8 comes as its bytes, percent-encoded.
  File("caf\xe9.csv");
  mime->setUrls({QUrl::fromLocalFile(QString::fromStdString(File("rc.lis"))),
                 QUrl::fromEncoded("file://" + QUrl::toPercentEncoding(QString::fromStdString(TempDir().string()), "/") +
                                   "/caf%E9.csv"),
                 QUrl::fromLocalFile(QString::fromStdString(File("a&b.csv")))});
  QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(main.get(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(50, 50), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(main.get(), &drop);
  QApplication::processEvents();
  EXPECT_EQ(log, (std::vector<std::string>{"rc.lis 1 Spice", "caf\xe9.csv 2 Vantorel", "a&b.csv 3 Vantorel"}));

  // Newest first, the name shown with its folder.
  ASSERT_TRUE(first->isVisible());
  EXPECT_TRUE(first->text().startsWith(QStringLiteral("&1 a&&b.csv  (")));
  EXPECT_TRUE(main->action(QStringLiteral("mnuFileRecent3"))->text().startsWith(QStringLiteral("&3 rc.lis")));
  EXPECT_TRUE(main->action(QStringLiteral("mnuFileRecent3"))->isVisible());
  EXPECT_FALSE(main->action(QStringLiteral("mnuFileRecent4"))->isVisible());
  EXPECT_NE(Ini().find("RECENT_FILES="), std::string::npos);

  // Choosing an item loads that file into the first free window.
  main->action(QStringLiteral("mnuFileRecent3"))->trigger();
  EXPECT_EQ(log.back(), "rc.lis 4 Spice");
  EXPECT_TRUE(main->action(QStringLiteral("mnuFileRecent1"))->text().startsWith(QStringLiteral("&1 rc.lis")));
  delete mime;
}
