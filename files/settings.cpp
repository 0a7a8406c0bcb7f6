#include "files/settings.h"

#include "core/globals.h"
#include "core/status.h"
#include "core/window_data.h"

const char* const kSettingsVersion = "2.1";

MainWindowPlacement SavedPlacement;

void SaveSettingsCommand() {
  SetStatusText("Saving settings");
  if (SlotInUse(1)) InitWindowRecord(1, 0);
  WriteSettings();
}

void RestoreSettingsCommand() {
  SetStatusText("Restoring Settings");
  AppState.busyCode = kBusySizing;
  ReadSettings();
  // The main window has applied what was read (CommandsChanged) by now, so
  // resizes may repaint again.
  AppState.busyCode = kBusyIdle;
}
