// The state of the main window's commands (menus and tool bar) that the
// logic reads and writes; the main window mirrors it on CommandsChanged().
#pragma once
#include <string>

struct CommandState {
  bool windowCommands = false;  // the window-dependent commands are enabled
  // Type menu checks of the current window.
  int plotType = 0;             // 1..3, 0 none checked
  int connType = 0;             // 1..3
  bool xLog = false;
  bool yLog = false;
  bool xLogEnabled = true;      // disabled for a polar window
  int viewArea = 0;             // 1..4
  // Display menu checks and modes.
  bool viewRedraw = true;       // redraw mode (checked) or view mode
  bool toolBar = true;
  bool active = false;
  bool captionHold = false;
  bool autoRedraw = false;      // hidden Display item
  bool pasteLinkEnabled = true;
  // Tags (tool help texts) of the two mode buttons, which always agree with
  // View Redraw.
  std::string redrawModeTag = "Redraw Mode (on)";
  std::string viewModeTag = "View Mode (off)";
  // The main window's Tag: the slot whose data set comment set the caption.
  int commentSlot = 0;
  bool autoRedrawEnabled = true;  // Auto Redraw enabled (follows the zoom mode)
  bool setMarker = false;         // Action menu Set Marker (reference marker set)
  bool workRunning = false;       // long work runs: the commands that start work are disabled
};

extern CommandState Commands;

// Brings the Type and View Area checks up to date for CurrentWindow; a polar
// window has X - Log disabled and its xLog cleared.
void SyncTypeMenus();
void SyncViewMenu();
void ResetCommands();
