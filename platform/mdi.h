// The main window's side of the multiple-document interface, as the logic
// drives it: plot windows shown, arranged and closed, the main caption, and
// the command state (core/commands.h) mirrored into menus and tool bar.
#pragma once
#include <string>

// How a header DISPLAY entry places the main window.
enum class MainPlacement { Maximized, Minimized, Smallest, Bounds };

class Mdi {
 public:
  virtual ~Mdi() = default;
  // Shows the form of a slot (creating it when missing) behind the other
  // child windows, with its Tag and caption.
  virtual void ShowPlotWindow(int slot, const std::string& tag, const std::string& caption) = 0;
  virtual void SetPlotCaption(int slot, const std::string& caption) = 0;
  virtual bool HasPlotWindow(int slot) = 0;
  // Unloads the form of a slot (its unload handlers run).
  virtual void ReleasePlotWindow(int slot) = 0;
  // The slot of the active child window, 0 when none.
  virtual int ActiveSlot() = 0;
  virtual void FocusPlotWindow(int slot) = 0;
  // Asks a plot window to repaint (replay its recording).
  virtual void RepaintPlot(int slot) = 0;
  // Asks a plot window to show the figures of active mode over its picture
  // anew (workbench/overlay.h), without the paint rules of a repaint.
  virtual void RepaintOverlay(int slot) { (void)slot; }
  // The caption of a slot's plot window, empty when it has none.
  virtual std::string PlotCaption(int slot) { (void)slot; return ""; }
  virtual void TileHorizontal() = 0;
  virtual void Cascade() = 0;
  virtual void ArrangeIcons() = 0;
  virtual void SetMainCaption(const std::string& caption) = 0;
  virtual std::string MainCaption() = 0;
  // Places the main window: maximised, minimised, in normal state at its
  // smallest size, or (Bounds) in normal state at left/top screen pixels,
  // with width/height pixels when they are above 0.
  virtual void PlaceMainWindow(MainPlacement how, int left, int top, int width, int height) = 0;
  // The command state changed: mirror it into menus and tool bar.
  virtual void CommandsChanged() = 0;
  // Ends the program at once.
  virtual void Quit() = 0;
};
