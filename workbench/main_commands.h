// What the main window's commands and the plot windows' own events do,
// free of the window system: the forms call these and mirror Commands.
#pragma once
#include <string>

// Type menu.
void CmdSetPlotType(int type);   // 1 rectangular, 2 histogram, 3 polar
void CmdSetConnType(int type);   // 1 step, 2 line, 3 curve
void CmdToggleXLog();
void CmdToggleYLog();
// Display menu.
void CmdRedrawNow();
void CmdRescaleNow();
void CmdToggleViewRedraw();
void SetRedrawMode(bool redraw);  // the mode buttons and View Redraw as a pair
void CmdViewAreaNext();
void CmdSetViewArea(int area);
void CmdToggleToolBar();
// Window menu.
extern const char* const kWaitForDataText;
// False (after the message) when a new window still waits for its data.
bool CmdWindowAddAllowed();

// Shortens a path for display: head + "..." + tail at about width characters.
std::string ShortenPath(const std::string& path, int width);

// Plot window events.
extern const char* const kFocusErrorText;
void PlotWindowActivated(const std::string& tag);
void PlotWindowKey(int slot, int character);   // Esc aborts, backslash toggles Caption Hold
void ToggleCaptionHold();
// Query before closing: false when the user cancelled.
bool QueryUnloadPlotWindow(int slot);
// The unload steps; releases the slot's form through the platform.
void UnloadPlotWindow(int slot);
// File, Exit: every plot window through its query (a refusal stops the
// exit and returns false), then ShutDown.
bool ExitProgram();

// The main window as link source: a client opened, closed or broke the
// conversation.
void DdeSourceOpened();
void DdeSourceClosed();
void DdeSourceError();
