/*
 * Copies the current window's plot settings into the shared Commands record, then signals the main
 * window through CommandsChanged().
 */
#include "core/commands.h"

#include "core/globals.h"
#include "platform/platform.h"

CommandState Commands;

void SyncTypeMenus() {
  if (!SlotInUse(CurrentWindow)) return;
  PlotWindow& w = WindowTable[CurrentWindow];
  if (w.plotType == 3) w.xLog = kFalse;  // a polar plot has no log X axis
  Commands.plotType = w.plotType;
  Commands.connType = w.connType;
  Commands.xLog = w.xLog != 0;
  Commands.yLog = w.yLog != 0;
  Commands.xLogEnabled = w.plotType != 3;
  Commands.viewArea = w.viewArea;
  PMdi().CommandsChanged();
}

void SyncViewMenu() {
  if (SlotInUse(CurrentWindow)) Commands.viewArea = WindowTable[CurrentWindow].viewArea;
  PMdi().CommandsChanged();
}

// Sends no CommandsChanged(), so the defaults reach the main window only with a later call.
void ResetCommands() { Commands = CommandState{}; }
