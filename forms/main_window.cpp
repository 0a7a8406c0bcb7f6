#include "forms/main_window.h"

#include <QApplication>
#include <algorithm>
#include <memory>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QMdiSubWindow>
#include <QResizeEvent>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include "core/commands.h"
#include "core/globals.h"
#include "workbench/load_files.h"
#include "workbench/main_commands.h"
#include "workbench/startup.h"
#include "workbench/window_layout.h"
#include "workbench/window_placement.h"
#include "files/settings.h"
#include "plot/draw_context.h"
#include "workbench/replay.h"
#include "forms/help_viewer.h"
#include "forms/plot_window.h"
#include "forms/status_panel.h"
#include "forms/tool_help.h"
#include "forms/twips.h"

MainWindow::MainWindow() {
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(QStringLiteral("Vantorel"));
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  toolBar_ = new QWidget(central);
  toolBar_->setObjectName(QStringLiteral("pnlToolBar"));
  toolBar_->setFixedHeight(TwipsToPixels(345));
  toolBar_->setMouseTracking(true);
  toolBar_->installEventFilter(this);
  mdi_ = new QMdiArea(central);
  mdi_->setObjectName(QStringLiteral("mdiArea"));
  mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  mdi_->viewport()->setMouseTracking(true);
  mdi_->viewport()->installEventFilter(this);
  status_ = new StatusPanel(central);
  status_->setFixedHeight(TwipsToPixels(270));
  status_->installEventFilter(this);
  status_->label()->installEventFilter(this);
  layout->addWidget(toolBar_);
  layout->addWidget(mdi_, 1);
  layout->addWidget(status_);
  setCentralWidget(central);
  toolHelp_ = new ToolHelp(this);
  BuildMenus();
  BuildToolBar();
  connect(mdi_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
    if (!sub || quitting_) return;
    if (auto* form = qobject_cast<PlotWindowForm*>(sub->widget())) form->Activated();
  });
  resize(TwipsToPixels(9600), TwipsToPixels(7200));
  // Files dropped anywhere on the window (plots included) are loaded.
  setAcceptDrops(true);
}

MainWindow::~MainWindow() = default;

PlotWindowForm* MainWindow::plotForm(int slot) const {
  return slot >= 1 && slot <= 12 ? forms_[static_cast<size_t>(slot)] : nullptr;
}

QAction* MainWindow::action(const QString& name) const { return actions_.value(name, nullptr); }

// --- Mdi -----------------------------------------------------------------

void MainWindow::ShowPlotWindow(int slot, const std::string& tag, const std::string& caption) {
  if (slot < 1 || slot > 12) return;
  PlotWindowForm*& form = forms_[static_cast<size_t>(slot)];
  if (!form) {
    toolHelp_->Off();
    form = new PlotWindowForm(this, slot);
    QMdiSubWindow* sub = mdi_->addSubWindow(form);
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    // Neither a person nor an arrangement makes it smaller than a plot needs.
    sub->setMinimumSize(sub->minimumSizeHint());
    sub->resize(TwipsToPixels(5000), TwipsToPixels(3500));
  }
  form->setTag(QString::fromStdString(tag));
  form->setCaption(QString::fromStdString(caption));
  QMdiSubWindow* sub = form->subWindow();
  sub->show();
  sub->lower();  // behind the other child windows
}

void MainWindow::SetPlotCaption(int slot, const std::string& caption) {
  if (auto* f = plotForm(slot)) f->setCaption(QString::fromStdString(caption));
}

bool MainWindow::HasPlotWindow(int slot) { return plotForm(slot) != nullptr; }

void MainWindow::ReleasePlotWindow(int slot) {
  PlotWindowForm* form = plotForm(slot);
  if (!form) return;
  forms_[static_cast<size_t>(slot)] = nullptr;
  QMdiSubWindow* sub = form->subWindow();
  form->released = true;
  sub->hide();
  mdi_->removeSubWindow(sub);
  sub->deleteLater();
  CommandsChanged();
}

int MainWindow::ActiveSlot() {
  QMdiSubWindow* sub = mdi_->activeSubWindow();
  if (!sub) {
    // Hidden or released windows are not active; take the topmost shown one.
    auto list = mdi_->subWindowList(QMdiArea::StackingOrder);
    for (auto it = list.rbegin(); it != list.rend(); ++it)
      if ((*it)->isVisible()) {
        sub = *it;
        break;
      }
  }
  if (!sub) return 0;
  auto* form = qobject_cast<PlotWindowForm*>(sub->widget());
  if (!form || form->released) return 0;
  return form->slot();
}

void MainWindow::FocusPlotWindow(int slot) {
  if (auto* f = plotForm(slot)) {
    mdi_->setActiveSubWindow(f->subWindow());
    f->picPlot()->setFocus();
  }
}

void MainWindow::RepaintPlot(int slot) {
  if (auto* f = plotForm(slot)) {
    f->SyncControls();
    f->picPlot()->update();
  }
}

void MainWindow::RepaintOverlay(int slot) {
  if (auto* f = plotForm(slot)) f->picPlot()->ShowOverlay();
}

std::string MainWindow::PlotCaption(int slot) {
  auto* f = plotForm(slot);
  return f ? f->windowTitle().toStdString() : std::string();
}

void MainWindow::PopupActionMenu(const QPoint& at) {
  if (actionMenu_) actionMenu_->popup(at);
}

void MainWindow::TileHorizontal() {
  TileNow();
  // The area takes its final size only once pending layout has run: tile
  // again then, so that the windows fit the area as it really is.
  QTimer::singleShot(0, this, &MainWindow::TileNow);
}

namespace {
QList<QMdiSubWindow*> ShownWindows(QMdiArea* mdi, QMdiArea::WindowOrder order) {
  QList<QMdiSubWindow*> shown;
  for (auto* sub : mdi->subWindowList(order))
    if (sub->isVisible() && !sub->isMinimized()) shown << sub;
  return shown;
}

void Place(const QList<QMdiSubWindow*>& windows, const std::vector<WindowRect>& at) {
  for (int i = 0; i < windows.size() && i < static_cast<int>(at.size()); ++i) {
    QMdiSubWindow* sub = windows[i];
    if (sub->isMaximized()) sub->showNormal();
    const WindowRect& r = at[static_cast<size_t>(i)];
    sub->setGeometry(r.left, r.top, r.width, r.height);
  }
}
}  // namespace

void MainWindow::TileNow() {
  // Windows one above the other, each the full width of the area.
  QList<QMdiSubWindow*> shown = ShownWindows(mdi_, QMdiArea::CreationOrder);
  if (shown.isEmpty()) return;
  QRect area = mdi_->viewport()->rect();
  QSize least = shown.first()->minimumSizeHint();
  Place(shown, TileLayout(static_cast<int>(shown.size()), area.width(), area.height(), least.width(), least.height()));
}

void MainWindow::Cascade() {
  // Bottom of the stack first, the active window last: it ends in front.
  QList<QMdiSubWindow*> shown = ShownWindows(mdi_, QMdiArea::StackingOrder);
  if (shown.isEmpty()) return;
  if (QMdiSubWindow* active = mdi_->activeSubWindow(); active && shown.removeOne(active)) shown << active;
  QRect area = mdi_->viewport()->rect();
  QSize least = shown.first()->minimumSizeHint();
  int step = shown.first()->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, shown.first()) + 4;
  Place(shown, CascadeLayout(static_cast<int>(shown.size()), area.width(), area.height(), step, least.width(),
                             least.height()));
  for (auto* sub : shown) sub->raise();
}

void MainWindow::ArrangeIcons() {
  int x = 0;
  QRect area = mdi_->viewport()->rect();
  for (auto* sub : mdi_->subWindowList(QMdiArea::CreationOrder)) {
    if (!sub->isMinimized()) continue;
    QSize s = sub->size();
    sub->move(x, area.height() - s.height());
    x += s.width();
  }
}

void MainWindow::SetMainCaption(const std::string& caption) { setWindowTitle(QString::fromStdString(caption)); }

std::string MainWindow::MainCaption() { return windowTitle().toStdString(); }

void MainWindow::PlaceMainWindow(MainPlacement how, int left, int top, int width, int height) {
  switch (how) {
    case MainPlacement::Maximized: showMaximized(); break;
    case MainPlacement::Minimized: showMinimized(); break;
    case MainPlacement::Smallest: {
      showNormal();
      int frameW = frameGeometry().width() - this->width();
      int frameH = frameGeometry().height() - this->height();
      resize(TwipsToPixels(4201) - frameW, TwipsToPixels(Commands.toolBar ? 3325 : 2975) - frameH);
      break;
    }
    case MainPlacement::Bounds:
      showNormal();
      move(left, top);
      resize(width > 0 ? width : this->width(), height > 0 ? height : this->height());
      break;
  }
}

namespace {

ScreenRect ToScreenRect(const QRect& r) { return {r.left(), r.top(), r.width(), r.height()}; }

// The available areas of the screens there are now, and which is primary.
std::vector<ScreenRect> AvailableScreens(size_t& primary) {
  std::vector<ScreenRect> list;
  primary = 0;
  const auto screens = QGuiApplication::screens();
  for (QScreen* s : screens) {
    if (s == QGuiApplication::primaryScreen()) primary = list.size();
    list.push_back(ToScreenRect(s->availableGeometry()));
  }
  return list;
}

}  // namespace

void MainWindow::ApplySavedPlacement(bool startUp) {
  MainWindowPlacement& p = SavedPlacement;
  QFont font(QString::fromStdString(p.fontName));
  font.setPointSizeF(p.fontSize > 0 ? p.fontSize : 8.0);
  status_->label()->setFont(font);
  StatusFont = FontSpec{p.fontName, p.fontSize > 0 ? p.fontSize : 8.0, false};
  size_t primary = 0;
  std::vector<ScreenRect> screens = AvailableScreens(primary);
  bool place = false;
  ScreenRect frame;
  if (p.positionRead && p.width > 0 && p.height > 0) {
    // Where the user left it, on a screen that is there now.
    frame = ClampToScreens({TwipsToPixels(p.left), TwipsToPixels(p.top), TwipsToPixels(p.width),
                            TwipsToPixels(p.height)},
                           screens, primary);
    place = true;
  } else if (startUp && !screens.empty()) {
    // A first start: a large window in the middle of the primary screen,
    // kept in the settings as the place to open at next time.
    frame = FirstStartPlacement(screens[primary]);
    p.left = PixelsToTwips(frame.left);
    p.top = PixelsToTwips(frame.top);
    p.width = PixelsToTwips(frame.width);
    p.height = PixelsToTwips(frame.height);
    place = true;
    firstStartPlaced_ = true;
  }
  if (place) {
    showNormal();
    placedFrame_ = QRect(frame.left, frame.top, frame.width, frame.height);
    FitFrame(placedFrame_);
    // Later than start-up the window is shown and its frame known: fitted.
    if (!startUp) placedFrame_ = QRect();
  }
  // The mode buttons follow View Redraw so that the two always agree.
  SetRedrawMode(Commands.viewRedraw);
}

// By value: the move below can clear placedFrame_ on its way.
void MainWindow::FitFrame(QRect outer) {
  // The stored sizes are the outer frame's; the window manager's frame is
  // known only once the window is shown (before that it counts 0).
  int frameW = frameGeometry().width() - width();
  int frameH = frameGeometry().height() - height();
  move(outer.topLeft());
  resize(std::max(1, outer.width() - frameW), std::max(1, outer.height() - frameH));
  placedClient_ = geometry();
}

void MainWindow::FitFrameOnceKnown() {
  // Only once the frame is known and the window has the size it was given
  // (the first events of a new window can still tell its old size).
  if (placedFrame_.isNull() || frameGeometry().size() == size() || size() != placedClient_.size()) return;
  QRect outer = placedFrame_;
  placedFrame_ = QRect();  // the move and resize below come back here
  FitFrame(outer);
}

void MainWindow::FinishStartPlacement() {
  FitFrameOnceKnown();
  // A window manager tells its frame a moment after the window shows (and
  // one without frames never does): the place is fitted when it comes, and
  // later moves are the user's.
  if (!placedFrame_.isNull()) {
    // Not every window manager's frame comes with a move or resize: look
    // for it a while.
    auto* poll = new QTimer(this);
    auto ticks = std::make_shared<int>(0);
    connect(poll, &QTimer::timeout, this, [this, poll, ticks] {
      FitFrameOnceKnown();
      if (placedFrame_.isNull() || ++*ticks >= 60) {
        placedFrame_ = QRect();
        poll->deleteLater();
      }
    });
    poll->start(50);
  }
  if (!firstStartPlaced_) return;
  firstStartPlaced_ = false;
  WriteMainWindowPosition();
}

void MainWindow::KeepPlaceAtExit() {
  // Only a window the user saw in its normal state has a place worth
  // keeping (not a batch run, not a start ended by the version question).
  if (!isVisible() || isMinimized() || isMaximized() || isFullScreen()) return;
  StorePlacement();
  WriteMainWindowPosition();
}

void MainWindow::StorePlacement() {
  MainWindowPlacement& p = SavedPlacement;
  QRect g = frameGeometry();
  p.left = PixelsToTwips(g.left());
  p.top = PixelsToTwips(g.top());
  p.width = PixelsToTwips(g.width());
  p.height = PixelsToTwips(g.height());
  p.drawModePressed = Commands.viewRedraw;
  QFont font = status_->label()->font();
  p.fontName = font.family().toStdString();
  p.fontSize = static_cast<float>(font.pointSizeF());
}

void MainWindow::Quit() {
  if (!quitting_) KeepPlaceAtExit();
  quitting_ = true;
  toolHelp_->Off();
  QTimer::singleShot(0, qApp, &QApplication::quit);
}

void MainWindow::ExitCommand() {
  if (quitting_) return;
  toolHelp_->Off();
  ExitProgram();
}

// --- events --------------------------------------------------------------

void MainWindow::closeEvent(QCloseEvent* e) {
  if (quitting_) {
    e->accept();
    return;
  }
  e->ignore();
  ExitCommand();
}

void MainWindow::mousePressEvent(QMouseEvent* e) {
  toolHelp_->Off();
  QMainWindow::mousePressEvent(e);
}

void MainWindow::changeEvent(QEvent* e) {
  if (e->type() == QEvent::ActivationChange && !isActiveWindow()) toolHelp_->Off();
  // Windows painted while a dialog was active are shown anew now.
  if (e->type() == QEvent::ActivationChange && isActiveWindow()) ShowStalePictures();
  QMainWindow::changeEvent(e);
}

void MainWindow::moveEvent(QMoveEvent* e) {
  QMainWindow::moveEvent(e);
  FitFrameOnceKnown();
}

void MainWindow::resizeEvent(QResizeEvent* e) {
  QMainWindow::resizeEvent(e);
  FitFrameOnceKnown();
  toolHelp_->Off();
  toolBar_->update();
  if (!sizing_) QTimer::singleShot(0, this, &MainWindow::ApplyMinimumSize);
}

void MainWindow::ApplyMinimumSize() {
  if (isMinimized() || quitting_) return;
  QWidget* inner = centralWidget();
  double fontPt = status_->label()->font().pointSizeF();
  MainWindowSize r = CheckMainWindowSize(PixelsToTwips(inner->width()), PixelsToTwips(inner->height()),
                                         PixelsToTwips(frameGeometry().width()),
                                         PixelsToTwips(frameGeometry().height()), Commands.toolBar, fontPt);
  if (r.beep) {
    QApplication::beep();
    sizing_ = true;
    int frameW = frameGeometry().width() - width();
    int frameH = frameGeometry().height() - height();
    resize(TwipsToPixels(r.outerWidth) - frameW, TwipsToPixels(r.outerHeight) - frameH);
    sizing_ = false;
  } else if (r.placeStatusPanel) {
    status_->setFixedHeight(TwipsToPixels(r.statusPanelHeight));
  }
  TileHorizontal();
}

namespace {

// The local files a drag carries, as the bytes of their names.
std::vector<std::string> DroppedFiles(const QMimeData* mime) {
  std::vector<std::string> files;
  if (!mime || !mime->hasUrls()) return files;
  for (const QUrl& url : mime->urls())
    // The percent-encoded path is the name's bytes, also where they are
    // not valid UTF-8 (toLocalFile would replace those).
    if (url.isLocalFile()) files.push_back(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString());
  return files;
}

// A drop starts a load: not while other work runs.
bool MayDrop() { return AppState.busyCode == kBusyIdle && !Commands.workRunning; }

}  // namespace

void MainWindow::dragEnterEvent(QDragEnterEvent* e) {
  if (MayDrop() && !DroppedFiles(e->mimeData()).empty()) e->acceptProposedAction();
}

void MainWindow::dragMoveEvent(QDragMoveEvent* e) {
  if (MayDrop()) e->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* e) {
  std::vector<std::string> files = DroppedFiles(e->mimeData());
  if (files.empty() || !MayDrop()) return;
  e->acceptProposedAction();
  // The load runs after the drop has ended, so the program the files came
  // from is not held while they load.
  QTimer::singleShot(0, this, [files] {
    if (!MayDrop()) return;
    LoadFilesInTurn(files, FirstFreeSlot(), FileTypeRule::FromExtension);
  });
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter) {
    if (auto* button = qobject_cast<QToolButton*>(watched)) {
      toolHelp_->ShowFor(button, this);
    } else if (watched == status_) {
      toolHelp_->ShowFor(status_, this);
    } else if (watched == status_->label()) {
      status_->setProperty("Tag", Commands.active ? QStringLiteral("Status: (active)")
                                                  : QStringLiteral("Status: (off)"));
      toolHelp_->ShowFor(status_, this);
    } else if (watched == toolBar_ || watched == mdi_->viewport()) {
      toolHelp_->Off();
    }
  } else if (event->type() == QEvent::Leave && qobject_cast<QToolButton*>(watched)) {
    toolHelp_->Off();
  } else if (event->type() == QEvent::MouseButtonPress && watched == mdi_->viewport()) {
    toolHelp_->Off();
  }
  return QMainWindow::eventFilter(watched, event);
}
