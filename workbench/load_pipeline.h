// The one road from a pending LoadRequest to drawn windows.
#pragma once
#include <functional>
#include <string>

// Reads LoadRequest.path into slots from AppState.firstLoadWindow on, shows,
// processes, scales and draws every new window, then prints or ends the
// program when the header asked for it. `reason` names the caller.
void RunLoadPipeline(const std::string& reason);

// The steps the pipeline runs, by default the program's own; a test puts
// in recorders to check the sequence without real files or drawing.
struct PipelineSteps {
  std::function<void()> readDataFile;
  std::function<void()> readSpiceListing;
  std::function<void()> spectrum;
  std::function<void(bool integrate)> calculus;
  std::function<void(int conversion)> convertUnits;
  std::function<void(int mode)> rescale;
  std::function<void()> drawPlot;
  std::function<void()> printWindows;
};
PipelineSteps& LoadPipelineSteps();
void ResetPipelineSteps();

// Shows and sets up the form of slot CurrentWindow.
void CreatePlotWindow();


// The Tag text of a slot's form: the number with one leading blank.
std::string SlotTag(int slot);
