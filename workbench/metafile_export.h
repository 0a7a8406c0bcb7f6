// Save As Metafile: the current window's picture, recorded once more with
// a font of its own, written as a placeable Windows Metafile.
#pragma once
#include <functional>
#include <optional>
#include <string>

// The file a save dialog proposes for a data file: the folder before the
// path's last separator (empty when there is none) and the name after it
// up to its first ".", followed by `extension` (".wmf", ".pdf", ".png").
struct MetafileProposal {
  std::string folder;
  std::string fileName;
};
MetafileProposal ProposeOutputName(const std::string& dataPath, const std::string& extension);
inline MetafileProposal ProposeMetafileName(const std::string& dataPath) {
  return ProposeOutputName(dataPath, ".wmf");
}
// A path for an output file of the data file: its name with `extension` in
// the data file's folder (a bare name: the working folder); with no data
// file, "Vantorel" and the extension in `otherFolder`.
std::string ProposeOutputPath(const std::string& dataPath, const std::string& extension,
                              const std::string& otherFolder);

// What the save dialog shows.
struct MetafileSaveDialog {
  std::string title;             // "Vantorel - Create Metafile: " and the data set name
  std::string initialFolder;     // empty: the dialog's own choice
  std::string fileName;
  std::string defaultExtension;  // ".wmf"
  std::string filter;            // "Metafile (*.wmf)|*.wmf|All files (*.*)|*.*"
  bool askBeforeOverwrite = true;
  bool hideReadOnly = true;
};
// Shows the save dialog; the chosen path, or nothing on cancel.
using MetafileAskPath = std::function<std::optional<std::string>(const MetafileSaveDialog&)>;

// The File menu's Save As Metafile on the current window. Cancel in the
// dialog clears the status caption and writes nothing; a failure is the
// "Creating Metafile:" operation error. The chosen file is written whole
// or not at all.
void SaveMetafileCommand(const MetafileAskPath& askPath);

// Writes a recording as a placeable metafile to path (whole or not at
// all); raises a Fault when the file cannot be written.
class Recording;
void WriteMetafileFile(const Recording& rec, const std::string& path);
