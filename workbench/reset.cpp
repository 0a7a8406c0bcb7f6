#include "workbench/reset.h"

#include "core/globals.h"
#include "core/window_data.h"
#include "files/header_language.h"
#include "files/load_slots.h"
#include "files/settings.h"
#include "plot/draw_context.h"
#include "workbench/draw_plot.h"
#include "workbench/file_operations.h"
#include "workbench/interaction.h"
#include "workbench/links.h"
#include "workbench/replay.h"
#include "workbench/startup.h"
#include "workbench/wheel_zoom.h"
#include "workbench/work_guard.h"
#include "workbench/zoom_history.h"

void InstallBehaviour() {
  WindowDataCommitted = [](int slot) { ClearZoomHistory(slot); };
  ReaderHook().hideFileDialog = [] {
    if (FileDialog.visible) HideFileDialog();
  };
  HeaderHook() = HeaderHooks{[] { DrawPlot(); }, [] { DrawMarker(); }, [] { ToggleReference(); },
                             [](bool in) { ZoomAtMarker(in); }};
  SettingsHook().shutDown = [] { ShutDown(); };
}

void ResetDrawingAndViews() {
  ResetDrawing();
  ResetPictureViews();
  ResetZoomHistory();
  ResetWheelZoom();
}

void ResetGlobals() {
  ResetModel();
  ResetDrawingAndViews();
  ResetLinks();
  ResetWorkGuard();
  InstallBehaviour();
}
