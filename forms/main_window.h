// The main window (frmMain): menus, tool bar panel, the MDI area of the
// plot windows and the status panel. It is the platform's Mdi: the logic
// shows, arranges and closes plot windows through it.
#pragma once
#include <QAction>
#include <QMainWindow>
#include <QMap>
#include <QMdiArea>
#include <QMenu>
#include <QToolButton>
#include <array>

#include "platform/mdi.h"

class PlotWindowForm;
class StatusPanel;
class ToolHelp;
class HelpViewer;

class MainWindow : public QMainWindow, public Mdi {
  Q_OBJECT
 public:
  MainWindow();
  ~MainWindow() override;

  StatusPanel* statusPanel() const { return status_; }
  QMdiArea* mdiArea() const { return mdi_; }
  ToolHelp* toolHelp() const { return toolHelp_; }
  PlotWindowForm* plotForm(int slot) const;
  // Finds a menu action by its control name (mnuFileOpen, ...).
  QAction* action(const QString& name) const;

  // --- Mdi -------------------------------------------------------------
  void ShowPlotWindow(int slot, const std::string& tag, const std::string& caption) override;
  void SetPlotCaption(int slot, const std::string& caption) override;
  bool HasPlotWindow(int slot) override;
  void ReleasePlotWindow(int slot) override;
  int ActiveSlot() override;
  void FocusPlotWindow(int slot) override;
  void RepaintPlot(int slot) override;
  void RepaintOverlay(int slot) override;
  std::string PlotCaption(int slot) override;
  void TileHorizontal() override;
  void Cascade() override;
  void ArrangeIcons() override;
  void SetMainCaption(const std::string& caption) override;
  std::string MainCaption() override;
  void PlaceMainWindow(MainPlacement how, int left, int top, int width, int height) override;
  void CommandsChanged() override;
  void Quit() override;

  // The Action menu as a pop-up at a screen position (right click in a plot).
  void PopupActionMenu(const QPoint& at);
  QMenu* actionMenu() const { return actionMenu_; }

  // File, Exit (also the window's close box).
  void ExitCommand();
  // What the settings say of the main window: position and size, the mode
  // buttons and the status font (the font of the plots too).
  // At start-up (startUp) a first start without a stored place gets the
  // first-start place; later starts are kept on a visible screen.
  void ApplySavedPlacement(bool startUp = false);
  // Once the window is shown: its outer frame is fitted to the place now
  // that the window manager's frame is known, and a first start's place is
  // written to the settings (POS_SIZE only).
  void FinishStartPlacement();
  // At the end of a session: the window's place into POS_SIZE alone.
  void KeepPlaceAtExit();
  // The present position, size, mode and font into the settings record.
  void StorePlacement();

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void moveEvent(QMoveEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* e) override;
  void changeEvent(QEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dragMoveEvent(QDragMoveEvent* e) override;
  void dropEvent(QDropEvent* e) override;

 private:
  void BuildMenus();
  void BuildToolBar();
  QAction* AddItem(QMenu* menu, const QString& name, const QString& caption,
                   const QKeySequence& key = QKeySequence());
  QToolButton* AddToolButton(const QString& name, const QString& tag);
  void ToolButtonClicked(QToolButton* button);
  void ApplyMinimumSize();
  void FitFrame(QRect outer);
  // FitFrame as soon as the window manager's frame is known, once.
  void FitFrameOnceKnown();
  // The File menu's recent-files items from AppState.recentFiles.
  void UpdateRecentFiles();
  void TileNow();
  void OpenHelp(bool search);
  void ShowAbout();

  QMdiArea* mdi_ = nullptr;
  QWidget* toolBar_ = nullptr;
  StatusPanel* status_ = nullptr;
  ToolHelp* toolHelp_ = nullptr;
  HelpViewer* help_ = nullptr;
  QMap<QString, QAction*> actions_;
  QMap<QString, QToolButton*> buttons_;
  std::array<PlotWindowForm*, 13> forms_{};
  QMenu* windowMenu_ = nullptr;
  QMenu* viewAreaMenu_ = nullptr;
  QMenu* actionMenu_ = nullptr;
  QList<QAction*> windowListActions_;
  bool quitting_ = false;
  bool sizing_ = false;
  bool firstStartPlaced_ = false;
  QRect placedFrame_;   // outer frame to fit once shown, null when none
  QRect placedClient_;  // the inner geometry that fitting asked for
  QAction* recentSeparator_ = nullptr;
};
