// The main window's menus and tool bar, and how they mirror Commands.
#include <QApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <optional>

#include "core/commands.h"
#include "core/globals.h"
#include "workbench/load_files.h"
#include "workbench/main_commands.h"
#include "core/status.h"
#include "core/window_data.h"
#include "workbench/links.h"
#include "workbench/follow_file.h"
#include "files/settings.h"
#include "files/spice_tables.h"
#include "forms/file_dialog.h"
#include "forms/follow_watch.h"
#include "workbench/interaction.h"
#include "plot/range_boxes.h"
#include "workbench/zoom_history.h"
#include "forms/help_viewer.h"
#include "forms/load_report.h"
#include "forms/main_window.h"
#include "forms/measure_panel.h"
#include "forms/metafile_dialog.h"
#include "forms/options_dialog.h"
#include "forms/plot_window.h"
#include "forms/print_dialog.h"
#include "forms/signal_panel.h"
#include "forms/statistics_window.h"
#include "forms/export_picture_dialog.h"
#include "forms/status_panel.h"
#include "forms/tool_help.h"
#include "forms/tool_icons.h"
#include "forms/twips.h"
#include "platform/platform.h"
#include "workbench/context.h"
#include "workbench/range_edit.h"

// Makes the item and enters it in actions_ under its object name, by which action(), the tool
// buttons and CommandsChanged find it. Names must be unique: a second item of the same name would
// take the first one's place in the map, while both stayed in the menu.
QAction* MainWindow::AddItem(QMenu* menu, const QString& name, const QString& caption,
                             const QKeySequence& key) {
  QAction* a = menu->addAction(caption);
  a->setObjectName(name);
  if (!key.isEmpty()) {
    a->setShortcut(key);
    // The key works from the application's other windows too, such as the modeless help viewer,
    // and not only while the main window is active.
    a->setShortcutContext(Qt::ApplicationShortcut);
  }
  actions_.insert(name, a);
  return a;
}

// Runs once, from the constructor. toolHelp_ must exist by then, as the menus connect to it, and
// CommandsChanged may run only afterwards because it looks the items up by name.
void MainWindow::BuildMenus() {
  QMenuBar* bar = menuBar();
  auto hideHelpOnOpen = [this](QMenu* m) {
    connect(m, &QMenu::aboutToShow, toolHelp_, &ToolHelp::Off);
  };

  QMenu* file = bar->addMenu(QStringLiteral("&File"));
  file->setObjectName(QStringLiteral("mnuFile"));
  hideHelpOnOpen(file);
  connect(AddItem(file, "mnuFileOpen", "&Open File ...", Qt::Key_F2), &QAction::triggered, this,
          [this] { ShowFileDialog(this, "Load"); });
  connect(AddItem(file, "mnuFileSaveAs", "Save &As ..."), &QAction::triggered, this,
          [this] { ShowFileDialog(this, "Save"); });
  file->addSeparator();
  connect(AddItem(file, "mnuFilePrint", "&Print Plot ..."), &QAction::triggered, this,
          [this] { ShowPrintDialog(this); });
  connect(AddItem(file, "mnuFileSaveMeta", "Save As &Metafile ..."), &QAction::triggered, this, [this] {
    // The command asks for the path through this callback, so the dialog gets its parent window
    // here and the command needs to know nothing of it.
    SaveMetafileCommand([this](const MetafileSaveDialog& d) { return AskMetafilePath(this, d); });
  });
  connect(AddItem(file, "mnuFileExportPicture", "Export P&icture ..."), &QAction::triggered, this, [this] {
    ExportPictureCommand(this, [this](const QString& proposal, const QString& filter) -> std::optional<QString> {
      QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Vantorel - Export Picture"), proposal, filter);
      // A cancelled dialog returns an empty path; nullopt passes that on as "no file chosen".
      if (path.isEmpty()) return std::nullopt;
      return path;
    });
  });
  file->addSeparator();
  connect(AddItem(file, "mnuFileSaveSettings", "Save &Settings"), &QAction::triggered, this, [this] {
    // Copies the present frame, draw mode and status font into SavedPlacement. It comes first so
    // that the save finds the present values there and not those of the last start.
    StorePlacement();
    SaveSettingsCommand();
  });
  QAction* restore = AddItem(file, "mnuFileRestoreSettings", "&Restore Settings");
  restore->setVisible(false);
  connect(restore, &QAction::triggered, this, [this] {
    RestoreSettingsCommand();
    // Works from SavedPlacement, so it has to follow the restore.
    ApplySavedPlacement();
  });
  connect(AddItem(file, "mnuFileOptions", "Op&tions ...", Qt::Key_F12), &QAction::triggered, this,
          [this] { ShowOptionsDialog(this); });
  recentSeparator_ = file->addSeparator();
  // All the recent file items are made here once, without captions; UpdateRecentFiles later fills
  // and shows as many as there are files. k is captured by value, so each item keeps its own
  // number, counted from 1.
  for (int k = 1; k <= kRecentFilesMax; ++k)
    connect(AddItem(file, QStringLiteral("mnuFileRecent%1").arg(k), QString()), &QAction::triggered, this,
            [k] { OpenRecentFile(k); });
  // Hides the items still without a caption. It needs recentSeparator_ and all the items above, so
  // it can't move further up.
  UpdateRecentFiles();
  file->addSeparator();
  connect(AddItem(file, "mnuFileExit", "E&xit"), &QAction::triggered, this, &MainWindow::ExitCommand);

  QMenu* data = bar->addMenu(QStringLiteral("&Data"));
  data->setObjectName(QStringLiteral("mnuData"));
  hideHelpOnOpen(data);
  AddItem(data, "mnuDataPasteLink", "&Paste Link", Qt::Key_F3);
  connect(AddItem(data, "mnuDataCopyLink", "&Copy Link"), &QAction::triggered, this, [] { CmdCopyLink(); });
  // Header, Equations and, in the Display menu, Symbols open the same panel and differ only in the
  // number they pass: 0, 1 and 2.
  connect(AddItem(data, "mnuDataHeader", "&Header ...", Qt::Key_F4), &QAction::triggered, this,
          [this] { ShowSignalPanel(this, 0); });
  connect(AddItem(data, "mnuDataEval", "&Equations ..."), &QAction::triggered, this,
          [this] { ShowSignalPanel(this, 1); });
  connect(AddItem(data, "mnuDataInfo", "&Statistics ...", Qt::Key_F11), &QAction::triggered, this, [this] {
    SetStatusText("View Statistics ...");
    ShowStatistics(this);
  });
  connect(AddItem(data, "mnuDataLoadReport", "&Load Report ..."), &QAction::triggered, this,
          [this] { ShowLoadReport(this); });
  // How the complex vectors of AC analyses in simulator files become signals.
  QAction* complexForm = AddItem(data, "mnuDataSpiceRealImag", "Spice AC as &Real && Imaginary");
  complexForm->setCheckable(true);
  // Connected to toggled and not to triggered, so the setting also follows when code sets the
  // check mark. Only the variable changes here; nothing is loaded again.
  connect(complexForm, &QAction::toggled, this, [](bool on) {
    SpiceComplexForm = on ? ComplexForm::RealImaginary : ComplexForm::MagnitudePhase;
  });

  QMenu* type = bar->addMenu(QStringLiteral("&Type"));
  type->setObjectName(QStringLiteral("mnuType"));
  hideHelpOnOpen(type);
  const QString plotCaptions[3] = {QStringLiteral("&Rectaugular (x,y)"), QStringLiteral("&Histo Bar     (x,h)"),
                                   QStringLiteral("&Polar  Angle (r,") + QChar(248) + QStringLiteral(")")};
  // i counts from 1, as Commands.plotType does, and is used for both the item's name and the
  // command; only the caption array counts from 0. So mnuPlotType2 shows plotCaptions[1] and sends
  // 2.
  for (int i = 1; i <= 3; ++i) {
    QAction* a = AddItem(type, QStringLiteral("mnuPlotType%1").arg(i), plotCaptions[i - 1]);
    a->setCheckable(true);
    connect(a, &QAction::triggered, this, [i] { CmdSetPlotType(i); });
  }
  type->addSeparator();
  const char* connCaptions[3] = {"&Step", "&Line", "&Curve"};
  // The same numbering as for the plot types: mnuConnType3 shows connCaptions[2], Curve, and sends
  // 3.
  for (int i = 1; i <= 3; ++i) {
    QAction* a = AddItem(type, QStringLiteral("mnuConnType%1").arg(i), connCaptions[i - 1]);
    a->setCheckable(true);
    connect(a, &QAction::triggered, this, [i] { CmdSetConnType(i); });
  }
  type->addSeparator();
  QAction* xlog = AddItem(type, "mnuTypeXlog", "&X - Log");
  xlog->setCheckable(true);
  connect(xlog, &QAction::triggered, this, [] { CmdToggleXLog(); });
  QAction* ylog = AddItem(type, "mnuTypeYlog", "&Y - Log");
  ylog->setCheckable(true);
  connect(ylog, &QAction::triggered, this, [] { CmdToggleYLog(); });

  QMenu* display = bar->addMenu(QStringLiteral("D&isplay"));
  display->setObjectName(QStringLiteral("mnuDisplay"));
  hideHelpOnOpen(display);
  QAction* tb = AddItem(display, "mnuDisplayToolBar", "&Tool Bar");
  tb->setCheckable(true);
  tb->setChecked(true);
  connect(tb, &QAction::triggered, this, [this] {
    CmdToggleToolBar();
    // Read after the toggle, so this is the new state. When the bar has just gone, the help for
    // one of its buttons must not stay on the screen.
    if (!Commands.toolBar) toolHelp_->Off();
  });
  display->addSeparator();
  connect(AddItem(display, "mnuDisplayRedraw", "&Redraw Now", Qt::Key_F5), &QAction::triggered, this,
          [] { CmdRedrawNow(); });
  connect(AddItem(display, "mnuDisplayAutoScale", "Re&scale Now", Qt::Key_F6), &QAction::triggered, this,
          [] { CmdRescaleNow(); });
  QAction* vr = AddItem(display, "mnuDisplayRedrawOnZoom", "&View Redraw", Qt::Key_F7);
  vr->setCheckable(true);
  connect(vr, &QAction::triggered, this, [] { CmdToggleViewRedraw(); });
  // The F8 in this title is only text; the working key belongs to the Next item inside the
  // submenu.
  viewAreaMenu_ = display->addMenu(QStringLiteral("View &Area  F8"));
  viewAreaMenu_->setObjectName(QStringLiteral("mnuDisplayViewTop"));
  // The submenu does not come from AddItem, so its action is entered by hand. CommandsChanged
  // needs the name to enable and disable the submenu's entry.
  actions_.insert(QStringLiteral("mnuDisplayViewTop"), viewAreaMenu_->menuAction());
  connect(AddItem(viewAreaMenu_, "mnuDisplayViewDummy", "&Next", Qt::Key_F8), &QAction::triggered, this,
          [] { CmdViewAreaNext(); });
  const char* viewCaptions[4] = {"&Data only", "Data & &Axis", "Data, Axis && &Legend", "&Full - Metafile"};
  for (int i = 1; i <= 4; ++i) {
    QAction* a = AddItem(viewAreaMenu_, QStringLiteral("mnuDisplayView%1").arg(i), viewCaptions[i - 1]);
    a->setCheckable(true);
    connect(a, &QAction::triggered, this, [i] { CmdSetViewArea(i); });
  }
  QAction* autoRedraw = AddItem(display, "mnuDisplayAutoRedrawxx", "Auto Redraw");
  autoRedraw->setVisible(false);
  autoRedraw->setCheckable(true);
  QAction* follow = AddItem(display, "mnuDisplayFollowFile", "&Follow File");
  follow->setCheckable(true);
  // Qt has already flipped the check mark, and on is the new state. CommandsChanged then sets the
  // mark from FollowsFile, so it shows what is really in force even if the request had no effect.
  connect(follow, &QAction::triggered, this, [this](bool on) {
    SetFollowFile(CurrentWindow, on);
    CommandsChanged();
  });
  QAction* followNew = AddItem(display, "mnuDisplayFollowNew", "Follow Files of &New Windows");
  followNew->setCheckable(true);
  connect(followNew, &QAction::triggered, this, [](bool on) { SetFollowNewWindows(on); });
  new FollowWatcher(this);
  QAction* active = AddItem(display, "mnuDisplayActive", "A&ctive");
  active->setCheckable(true);
  connect(active, &QAction::triggered, this, [this] {
    ToggleActive();
    // Sets the mark from Commands.active, so that the state and not the click decides what is
    // shown.
    CommandsChanged();
  });
  connect(AddItem(display, "mnuDisplaySetXY", "Set &X && Y"), &QAction::triggered, this, [this] {
    if (!SlotInUse(CurrentWindow)) return;
    ToggleRangeBoxes();
    if (auto* f = plotForm(CurrentWindow)) {
      // The same two steps as in RepaintPlot: the controls are brought up to date first, then the
      // picture is repainted.
      f->SyncControls();
      f->picPlot()->update();
    }
  });
  connect(AddItem(display, "mnuDisplayDataPoints", "S&ymbols ..."), &QAction::triggered, this,
          [this] { ShowSignalPanel(this, 2); });
  // The Measure panel docks beside the plots; made at its first showing.
  QAction* measure = AddItem(display, "mnuDisplayMeasure", "&Measure");
  measure->setCheckable(true);
  connect(measure, &QAction::triggered, this, [this, measure](bool on) {
    // No member holds the panel: it is looked up among the window's children. The first click
    // finds none and makes it, and later clicks show or hide that same one.
    auto* panel = findChild<MeasurePanel*>();
    if (!panel) {
      panel = new MeasurePanel(this);
      addDockWidget(Qt::RightDockWidgetArea, panel);
      // The panel can also be closed at its own title bar, and this keeps the menu's mark in step.
      // setChecked does not emit triggered, so the handler around this is not entered again. With
      // measure as the context, the connection ends when the action does.
      connect(panel, &QDockWidget::visibilityChanged, measure, [panel, measure] {
        measure->setChecked(panel->isVisible());
      });
    }
    panel->setVisible(on);
  });

  windowMenu_ = bar->addMenu(QStringLiteral("&Window"));
  windowMenu_->setObjectName(QStringLiteral("mnuWindow"));
  hideHelpOnOpen(windowMenu_);
  connect(AddItem(windowMenu_, "mnuWinNew", "&Add ..."), &QAction::triggered, this,
          [this] { ShowSignalPanelForNewWindow(this); });
  connect(AddItem(windowMenu_, "mnuWinDelete", "&Delete"), &QAction::triggered, this, [this] {
    // Closes the child window as its own close button would. ShowPlotWindow has turned
    // WA_DeleteOnClose off, so the close by itself deletes nothing; the slot is given back in
    // ReleasePlotWindow.
    if (auto* f = plotForm(CurrentWindow)) f->subWindow()->close();
  });
  connect(AddItem(windowMenu_, "mnuWinCascade", "&Cascade"), &QAction::triggered, this,
          [this] { Cascade(); });
  connect(AddItem(windowMenu_, "mnuWinTitleHorz", "&Title Horz", Qt::Key_F9), &QAction::triggered, this,
          [this] { TileHorizontal(); });
  connect(AddItem(windowMenu_, "mnuWinArrangeIcons", "Arrange &Icons"), &QAction::triggered, this,
          [this] { ArrangeIcons(); });
  // The list of plot windows is made anew at each opening of the menu, so captions and the check
  // mark need no care in between. These items are kept in windowListActions_ and not in actions_.
  connect(windowMenu_, &QMenu::aboutToShow, this, [this] {
    for (QAction* a : windowListActions_) {
      windowMenu_->removeAction(a);
      // removeAction only takes the item out of the menu, which would still own it. Without the
      // deletion each opening could leave up to 13 items behind: 12 windows and the separator.
      a->deleteLater();
    }
    windowListActions_.clear();
    bool first = true;
    for (int s = 1; s <= 12; ++s) {
      PlotWindowForm* f = plotForm(s);
      if (!f) continue;
      // The separator comes only with the first window found. With slots 2 and 5 in use the menu
      // gains a separator and two items; with no plot window it gains nothing.
      if (first) windowListActions_ << windowMenu_->addSeparator();
      first = false;
      QAction* a = windowMenu_->addAction(f->windowTitle());
      a->setCheckable(true);
      a->setChecked(mdi_->activeSubWindow() == f->subWindow());
      // Keeps the slot number and not the form. FocusPlotWindow looks the form up at the click and
      // does nothing if it has gone by then.
      connect(a, &QAction::triggered, this, [this, s] { FocusPlotWindow(s); });
      windowListActions_ << a;
    }
  });

  QMenu* help = bar->addMenu(QStringLiteral("&Help"));
  help->setObjectName(QStringLiteral("mnuHelp"));
  hideHelpOnOpen(help);
  connect(AddItem(help, "mnuHelpContents", "&Contents ..."), &QAction::triggered, this,
          [this] { OpenHelp(false); });
  connect(AddItem(help, "mnuHelpSearch", "&Search ..."), &QAction::triggered, this,
          [this] { OpenHelp(true); });
  help->addSeparator();
  connect(AddItem(help, "mnuhelpAbout", "&About ..."), &QAction::triggered, this, [this] { ShowAbout(); });

  // The Action menu is shown as a pop-up inside a plot, never in the bar.
  QMenu* actionMenu = new QMenu(QStringLiteral("&Action"), this);
  // PopupActionMenu shows the menu through this pointer and does nothing while it is null.
  actionMenu_ = actionMenu;
  actionMenu->setObjectName(QStringLiteral("mnuActive"));
  actions_.insert(QStringLiteral("mnuActive"), actionMenu->menuAction());
  connect(AddItem(actionMenu, "mnuActiveZoomIn", "Zoom &In"), &QAction::triggered, this,
          [] { ActionZoom(true); });
  connect(AddItem(actionMenu, "mnuActivePanOut", "&Pan Out"), &QAction::triggered, this,
          [] { ActionZoom(false); });
  connect(AddItem(actionMenu, "mnuActivePrevZoom", "Pre&vious Zoom"), &QAction::triggered, this,
          [] { ZoomBack(); });
  QAction* marker = AddItem(actionMenu, "mnuActiveMarker1", "Set &Marker");
  marker->setCheckable(true);
  connect(marker, &QAction::triggered, this, [this] {
    // The click flips the item's mark by itself; CommandsChanged then sets it to
    // Commands.setMarker, which has the last word.
    ToggleReference();
    CommandsChanged();
  });
  connect(AddItem(actionMenu, "mnuActiveRescale", "&Rescale"), &QAction::triggered, this,
          [] { ActionRescale(); });
  QAction* hold = AddItem(actionMenu, "mnuActiveCaption", "&Caption Hold");
  hold->setCheckable(true);
  connect(hold, &QAction::triggered, this, [] { ToggleCaptionHold(); });
  // Text after the tab is drawn in the shortcut column but binds no key, so this item does not
  // itself react to Ctrl+C.
  connect(AddItem(actionMenu, "mnuActiveCopyPicture", "Co&py Picture\tCtrl+C"), &QAction::triggered, this,
          [] { CopyPictureCommand(); });
  actionMenu->addSeparator();
  AddItem(actionMenu, "mnuActiveClose", "C&lose");  // closes the pop-up only
}

// Appends a square button to the bar, so the order of the calls is the order on the screen. The
// bar must already have its layout. buttons_ keeps the button by name for CommandsChanged.
QToolButton* MainWindow::AddToolButton(const QString& name, const QString& tag) {
  auto* b = new QToolButton(toolBar_);
  b->setObjectName(name);
  b->setProperty("Tag", tag);
  // Checkable so that a button stays down while its command runs; the click handler in
  // BuildToolBar releases it afterwards.
  b->setCheckable(true);
  b->setIcon(ToolIcon(name));
  // A twip is 1/1440 inch, so at 96 dots an inch 330 twips make 22 pixels, which leaves 16 for the
  // icon.
  int side = TwipsToPixels(330);
  b->setFixedSize(side, side);
  b->setIconSize(QSize(side - 6, side - 6));
  b->setAutoRaise(false);
  // With tracking on, mouse moves arrive without a button held down. The event filter installed
  // next needs them to show the tool help.
  b->setMouseTracking(true);
  b->installEventFilter(this);
  toolBar_->layout()->addWidget(b);
  buttons_.insert(name, b);
  return b;
}

void MainWindow::BuildToolBar() {
  // Has to come before the first AddToolButton, which adds to this layout without checking that it
  // exists.
  auto* layout = new QHBoxLayout(toolBar_);
  layout->setContentsMargins(2, 0, 2, 0);
  layout->setSpacing(1);
  struct Button { const char* name; const char* tag; const char* command; };
  // A button names the menu item it stands for and has no command of its own, so both always do
  // the same. The two mode buttons have no such item; the click handler knows them by name.
  const Button buttons[] = {
      {"tbcFileOpen", "Open File", "mnuFileOpen"},     {"tbcFileSaveAs", "Save As", "mnuFileSaveAs"},
      {"tbcPrint", "Print Windows", "mnuFilePrint"},   {"tbcStats", "Statistics", "mnuDataInfo"},
      {"tbcHeader", "Edit Headers", "mnuDataHeader"},  {"tbcEval", "Edit Equations", "mnuDataEval"},
      {"tbcSymbols", "Edit Symbols", "mnuDisplayDataPoints"},
      {"tbcModeView", "View Mode (off)", nullptr},     {"tbcModeDraw", "Redraw Mode (on)", nullptr},
      {"tbcRedraw", "Redraw Now", "mnuDisplayRedraw"}, {"tbcRescale", "Rescale Now", "mnuDisplayAutoScale"},
      {"tbcTitleHorz", "Title Horz.", "mnuWinTitleHorz"}};
  for (const auto& def : buttons) {
    QToolButton* b = AddToolButton(def.name, def.tag);
    QString command = def.command ? QString::fromLatin1(def.command) : QString();
    QString name = def.name;
    connect(b, &QToolButton::clicked, this, [this, b, command, name] {
      toolHelp_->Off();
      // The mode buttons leave the handler early, so the release at its end does not touch them.
      // CommandsChanged sets which of the two is down, from Commands.viewRedraw.
      if (name == "tbcModeView") {
        SetRedrawMode(false);
        return;
      }
      if (name == "tbcModeDraw") {
        SetRedrawMode(true);
        return;
      }
      // Qt has flipped the button before this runs, so a click on a released button arrives
      // checked. A second click while the command still runs finds the button down, arrives
      // unchecked and starts nothing.
      if (b->isChecked()) {
        if (QAction* a = action(command); a && a->isEnabled()) a->trigger();
        if (name == "tbcTitleHorz") FocusActiveWindow();
      }
      // Releases the button in either case, also when its menu item was disabled and nothing ran.
      b->setChecked(false);
    });
  }
  layout->addStretch(1);
  connect(toolHelp_->timer(), &QTimer::timeout, this, [] {});
}

// Lays the list over the fixed items. With three files, items 1 to 3 get a caption and show while
// the rest hide; files beyond kRecentFilesMax get no item.
void MainWindow::UpdateRecentFiles() {
  const auto& list = AppState.recentFiles;
  for (int k = 1; k <= kRecentFilesMax; ++k) {
    QAction* a = action(QStringLiteral("mnuFileRecent%1").arg(k));
    const bool shown = k <= static_cast<int>(list.size());
    a->setVisible(shown);
    a->setEnabled(!Commands.workRunning);  // a load cannot start inside other work
    // Items count from 1 and the list from 0. The test of shown also keeps the index inside the
    // list. The caption is taken as bytes in the local encoding.
    if (shown) a->setText(QString::fromLocal8Bit(RecentFileCaption(k, list[static_cast<size_t>(k - 1)])));
  }
  // With no recent files this separator would stand directly next to the one above Exit.
  recentSeparator_->setVisible(!list.empty());
}

// Carries the state in Commands over to the items and buttons and reads nothing back, so it may
// run as often as needed. The setChecked calls start no command, because the items they touch are
// connected to triggered and the buttons to clicked. Many look-ups below are used without a null
// check, so BuildMenus and BuildToolBar must both have run.
void MainWindow::CommandsChanged() {
  UpdateRecentFiles();
  // While long work runs nothing that starts other work can be chosen.
  const bool idle = !Commands.workRunning;
  // The first two lists need a window to work on as well as idle; the two after them, Open among
  // others, need only idle.
  const bool win = Commands.windowCommands && idle;
  for (const char* name : {"mnuFilePrint", "mnuFileSaveAs", "mnuFileSaveMeta", "mnuFileExportPicture", "mnuDataInfo", "mnuDisplayRedraw",
                           "mnuDisplayViewTop", "mnuDisplaySetXY", "mnuDisplayAutoScale", "mnuWinDelete",
                           "mnuWinCascade", "mnuWinTitleHorz", "mnuWinArrangeIcons", "mnuDataEval",
                           "mnuDataCopyLink"})
    if (QAction* a = action(name)) a->setEnabled(win);
  // Buttons are enabled apart from their menu items, although a click runs the item. A new command
  // with a button needs a name in both kinds of list; a misspelt one is passed over silently.
  for (const char* name : {"tbcPrint", "tbcFileSaveAs", "tbcStats", "tbcEval", "tbcSymbols", "tbcRedraw",
                           "tbcRescale", "tbcTitleHorz"})
    if (QToolButton* b = buttons_.value(name)) b->setEnabled(win);
  // mnuPlotType3 and mnuTypeXlog are left out because each depends on one more condition and is
  // set further down.
  for (const char* name : {"mnuFileOpen", "mnuFileRestoreSettings", "mnuFileOptions", "mnuWinNew", "mnuDataHeader",
                           "mnuDisplayDataPoints", "mnuPlotType1", "mnuPlotType2", "mnuConnType1", "mnuConnType2",
                           "mnuConnType3", "mnuTypeYlog"})
    if (QAction* a = action(name)) a->setEnabled(idle);
  for (const char* name : {"tbcFileOpen", "tbcHeader"})
    if (QToolButton* b = buttons_.value(name)) b->setEnabled(idle);
  // The items form no exclusive group, so Qt flips each by itself. Comparing all of them with one
  // number leaves at most one checked: with plotType 2, items 1 and 3 are cleared.
  for (int i = 1; i <= 3; ++i) {
    action(QStringLiteral("mnuPlotType%1").arg(i))->setChecked(Commands.plotType == i);
    action(QStringLiteral("mnuConnType%1").arg(i))->setChecked(Commands.connType == i);
  }
  action("mnuTypeXlog")->setChecked(Commands.xLog);
  action("mnuTypeXlog")->setEnabled(Commands.xLogEnabled && idle);
  action("mnuTypeYlog")->setChecked(Commands.yLog);
  // The Polar item is enabled only while X - Log is unchecked.
  action("mnuPlotType3")->setEnabled(!Commands.xLog && idle);
  for (int i = 1; i <= 4; ++i) action(QStringLiteral("mnuDisplayView%1").arg(i))->setChecked(Commands.viewArea == i);
  action("mnuDisplayRedrawOnZoom")->setChecked(Commands.viewRedraw);
  action("mnuDisplayToolBar")->setChecked(Commands.toolBar);
  action("mnuDisplayActive")->setChecked(Commands.active);
  action("mnuDisplayFollowFile")->setChecked(FollowsFile(CurrentWindow));
  // Depends on the current slot alone, so following can be switched while long work runs.
  action("mnuDisplayFollowFile")->setEnabled(SlotInUse(CurrentWindow));
  action("mnuDisplayFollowNew")->setChecked(FollowNewWindows);
  action("mnuDisplayAutoRedrawxx")->setChecked(Commands.autoRedraw);
  action("mnuActiveCaption")->setChecked(Commands.captionHold);
  action("mnuActiveMarker1")->setChecked(Commands.setMarker);
  action("mnuDataPasteLink")->setEnabled(Commands.pasteLinkEnabled && idle);
  toolBar_->setVisible(Commands.toolBar);
  QToolButton* view = buttons_.value("tbcModeView");
  QToolButton* draw = buttons_.value("tbcModeDraw");
  // The tags of the mode buttons change with the state, unlike those of the other buttons, which
  // keep the text from BuildToolBar.
  view->setProperty("Tag", QString::fromStdString(Commands.viewModeTag));
  draw->setProperty("Tag", QString::fromStdString(Commands.redrawModeTag));
  // Both come from the same flag with opposite sense, so exactly one of the two is down.
  view->setChecked(!Commands.viewRedraw);
  draw->setChecked(Commands.viewRedraw);
}

void MainWindow::OpenHelp(bool search) {
  // Made at the first request and then kept. The guide is read in the viewer's constructor, so a
  // guide file changed later is not seen until the program starts again.
  if (!help_) help_ = new HelpViewer(this);
  help_->Open(search);
}

void MainWindow::ShowAbout() {
  SetStatusText("Loading About form ... please wait");
  QMessageBox about(this);
  about.setObjectName(QStringLiteral("frmAbout"));
  about.setWindowTitle(QStringLiteral("About Vantorel"));
  about.setIconPixmap(QApplication::windowIcon().pixmap(48, 48));
  about.setText(QStringLiteral("<b>Vantorel</b><br>v2.1<br>32-Bit Version"));
  about.setInformativeText(
      QStringLiteral("Data display and analysis for measured and simulated signals."));
  // Cleared before exec, which returns only when the box is closed; otherwise the loading message
  // would stand there the whole time.
  SetStatusText("");
  about.exec();
}
