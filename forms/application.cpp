#include "forms/application.h"

#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QScreen>
#include <QStringList>
#include <algorithm>
#include <string>
#include <vector>
#include <cstdio>
#include <exception>
#include <optional>

#include "core/globals.h"
#include "core/report.h"
#include "workbench/startup.h"
#include "core/status.h"
#include "workbench/links.h"
#include "forms/e2e_probe.h"
#include "forms/main_window.h"
#include "forms/printer_port.h"
#include "forms/start_form.h"
#include "forms/status_panel.h"
#include "platform/qt/qt_link.h"
#include "platform/qt/qt_platform.h"
#include "workbench/reset.h"

namespace {

// An error that no handler of its own caught is reported like any failed
// operation, and the program goes on: a command must never end the program.
class VantorelApplication : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
      ReportOperationError(e.what(), "the last command");
    } catch (...) {
      ReportOperationError("Unknown error", "the last command");
    }
    return false;
  }
};

QtUi g_ui;
QtClock g_clock;
QtTextMetrics g_text;
QtSystem g_system;

// Data, Paste Link and the links over local sockets; the main window
// serves the topic of the command line.
void StartLinks(MainWindow* main, QtLinkTransport& links) {
  ConnectLinkTransport(&links);
  QAction* paste = main->action(QStringLiteral("mnuDataPasteLink"));
  paste->setCheckable(true);
  auto mirror = [paste] { paste->setChecked(PasteLinkChecked); };
  links.afterEvent = mirror;
  QObject::connect(paste, &QAction::triggered, main, [mirror] {
    CmdPasteLink();
    mirror();
  });
  // A closed plot window that the link fed ends the link.
  QObject::connect(main->mdiArea(), &QMdiArea::subWindowActivated, main, [] { CheckLinkWindow(); });
  std::string error;
  if (!StartLinkSource(error)) {
    // The user sees why other programs cannot reach this one.
    std::fprintf(stderr, "vantorel: no link source: %s\n", error.c_str());
    SetStatusText(error);
  }
}

}  // namespace

void InstallQtPlatform(MainWindow* main) {
  g_ui.parent = main;
  g_ui.statusSink = [main](const std::string& s) { main->statusPanel()->setCaption(QString::fromStdString(s)); };
  g_ui.progressSink = [main](int percent, bool visible) { main->statusPanel()->setProgress(percent, visible); };
  g_ui.progressColorSink = [main](int32_t rgb) { main->statusPanel()->setProgressColor(rgb); };
  PlatformServices s;
  s.ui = &g_ui;
  s.clock = &g_clock;
  s.text = &g_text;
  s.system = &g_system;
  s.mdi = main;
  InstallPlatform(s);
  ProgramPrinter().setParent(main);
  ProgramPrinter().askPdfPath = [main](const QString& proposal) -> std::optional<QString> {
    if (Unattended()) return proposal;  // a command from another program: nobody to ask
    QWidget* parent = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : main;
    QString path = QFileDialog::getSaveFileName(parent, QStringLiteral("Vantorel - Print to PDF"), proposal,
                                                QStringLiteral("PDF (*.pdf);;All files (*)"));
    if (path.isEmpty()) return std::nullopt;
    return path;
  };
  ProgramPrinter().pdfWritten = [](const QString& path) {
    PUi().MessageBox("The page was written to the file " + path.toStdString(), MsgIcon::Information, MsgButtons::Ok,
                     "Vantorel - Print");
  };
  InstallPrinterPort(&ProgramPrinter());
}

int RunVantorel(int argc, char** argv) {
  VantorelApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Vantorel"));
  if (!QGuiApplication::primaryScreen()) {
    std::fprintf(stderr, "vantorel: no display available\n");
    return 1;
  }
  // The arguments as the bytes they are: a file name that is not valid
  // UTF-8 must reach open() unchanged. (QApplication has removed its own
  // options, such as -platform, from argv.)
  std::vector<std::string> words(argv + std::min(argc, 1), argv + argc);

  ResetGlobals();
  auto* splash = new StartForm;
  splash->show();
  splash->repaint();
  QApplication::processEvents();

  auto* main = new MainWindow;
  InstallQtPlatform(main);
  StartUpLoadMainWindow();
  main->ApplySavedPlacement(true);
  splash->close();
  delete splash;
  main->show();
  StartE2eProbe(main);
  QApplication::processEvents();
  main->FinishStartPlacement();
  StartUpCommandLine(words);
  QtLinkTransport links;
  StartLinks(main, links);
  int rc = app.exec();
  delete main;
  return rc;
}
