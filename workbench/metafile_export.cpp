#include "workbench/metafile_export.h"

#include <new>

#include "core/fault.h"
#include "core/globals.h"
#include "workbench/work_guard.h"
#include "core/numbers.h"
#include "core/report.h"
#include "core/status.h"
#include "files/atomic_file.h"
#include "workbench/draw_plot.h"
#include "plot/recording.h"
#include "plot/wmf_writer.h"
#include "platform/platform.h"

MetafileProposal ProposeOutputName(const std::string& dataPath, const std::string& extension) {
  MetafileProposal p;
  // Paths of this platform use "/", paths written on Windows "\".
  size_t cut = dataPath.find_last_of("\\/");
  std::string name = dataPath;
  if (cut != std::string::npos) {
    p.folder = dataPath.substr(0, cut);
    name = dataPath.substr(cut + 1);
  }
  p.fileName = name.substr(0, name.find('.')) + extension;
  return p;
}

std::string ProposeOutputPath(const std::string& dataPath, const std::string& extension,
                              const std::string& otherFolder) {
  // No data file: the other folder. A data file named without a folder
  // lies in the working folder, and so does its output.
  if (dataPath.empty()) return otherFolder.empty() ? "Vantorel" + extension : otherFolder + "/Vantorel" + extension;
  MetafileProposal p = ProposeOutputName(dataPath, extension);
  if (p.fileName == extension) p.fileName = "Vantorel" + extension;
  return p.folder.empty() ? p.fileName : p.folder + "/" + p.fileName;
}

void WriteMetafileFile(const Recording& rec, const std::string& path) {
  std::string bytes = WmfFile(rec);
  AtomicFile file(path);
  file.Write(bytes);
  file.Commit();
}

void SaveMetafileCommand(const MetafileAskPath& askPath) {
  if (!WorkMayStart()) return;
  int slot = CurrentWindow;
  if (slot < 1 || slot > kMaxSlots || !SlotInUse(slot)) return;
  SetStatusText("Creating Metafile Window #" + IntText(slot) + " ...");
  MetafileProposal proposal = ProposeMetafileName(LoadRequest.path);
  MetafileSaveDialog dialog;
  dialog.title = "Vantorel - Create Metafile: " + WindowTable[slot].dataSetName;
  dialog.initialFolder = proposal.folder;
  dialog.fileName = proposal.fileName;
  dialog.defaultExtension = ".wmf";
  dialog.filter = "Metafile (*.wmf)|*.wmf|All files (*.*)|*.*";
  std::optional<std::string> path = askPath(dialog);
  if (!path) {
    PUi().SetStatusCaption("");
    PUi().SetBusyPointer(false);
    return;
  }
  try {
    PUi().SetBusyPointer(true);
    OutputTarget = 2;
    try {
      DrawPlot();
    } catch (...) {
      OutputTarget = 0;
      throw;
    }
    OutputTarget = 0;
    CurrentWindow = static_cast<uint8_t>(slot);
    SetStatusText("Creating Metafile Output ... please wait");
    const Recording* rec = WindowMetafiles[static_cast<size_t>(slot)].get();
    // A window that has never been drawn has no picture to write.
    if (!rec) throw Fault(FaultCode::InvalidCall);
    WriteMetafileFile(*rec, *path);
    SetStatusText("Metafile created. File:" + *path);
  } catch (const Fault& e) {
    ReportOperationError(e.text(), "Creating Metafile:");
  } catch (const std::bad_alloc&) {
    ReportOperationError(FaultText(FaultCode::OutOfMemory), "Creating Metafile:");
  }
  PUi().SetBusyPointer(false);
}
