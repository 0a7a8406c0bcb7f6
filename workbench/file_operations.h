// The File Operations dialog (frmFile) without the window system: which
// operation is chosen, what the window, drive, directory and file lists
// hold, the filters, and carrying out Load, Edit, Build and Save. The form
// mirrors FileDialog after every call and calls these on its events.
#pragma once
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/records.h"

enum class FileOp { None, Load, Edit, Build, Save };

// One line of the directory list: a folder on the way from the root to the
// current folder, the current folder, or one of its subfolders.
struct FolderEntry {
  std::string path;   // full path
  std::string label;  // the folder's name, indented by its depth
};

// The controls' state.
struct FileDialogState {
  std::string tag = "Load";            // operation name: "Load", "Edit", "Build", "Save"
  FileOp option = FileOp::None;        // the selected option of fraOperation
  std::string operateCaption = "&Load";  // cmdOperate
  bool operateEnabled = false;
  std::string pathText;                // txtPathFile
  bool pathEditable = false;           // white and editable for Save, else grey and locked
  bool listsEnabled = true;            // lstWindow, lblWindow, lblFileType, cboFileType
  std::vector<std::string> fileTypes;  // cboFileType items
  std::string fileType;                // cboFileType text
  std::array<std::string, kMaxSlots> windowItems;  // lstWindow: item i is slot i + 1
  std::array<bool, kMaxSlots> windowSelected{};
  int windowCurrent = 0;               // current item, 0..11
  std::vector<std::string> drives;     // drvLoad: file system roots and mount points
  std::string drive;
  std::string directory;               // dirLoad's folder, without a trailing "/" (but "/")
  std::vector<FolderEntry> folders;    // dirLoad lines
  std::string pattern = "*.dat";       // filLoad pattern; ";" separates several
  std::vector<std::string> files;      // filLoad: names in the directory that fit the pattern
  int fileSelected = -1;               // index into files, -1 none
  std::array<std::string, 3> filterCaptions;  // optFlt1..optFlt3
  int filter = 4;                      // selected filter option: 1..3, 4 optAll
  bool visible = false;
  bool formLoaded = false;             // the form was made once (its first use)
};
extern FileDialogState FileDialog;

// What the form does for the logic; unset hooks do nothing.
struct FileDialogHooks {
  std::function<void()> hide;            // hide the dialog (ends its modal run)
  std::function<void()> hideToolHelp;    // the tool help pop-up off
  std::function<void()> repaintToolBar;
};
FileDialogHooks& FileDialogHook();

void ResetFileDialog();

// File, Open File (tag "Load") and File, Save As (tag "Save"): the steps
// before the dialog is shown modally. False (the status says why) while
// long work runs: the dialog is then not shown.
bool PrepareFileDialog(const std::string& tag);
// The form's first load, each activation, and its first paint after that.
void FileDialogFormLoaded();
void FileDialogActivated();
void FileDialogPainted();
void HideFileDialog();

void SelectFileOperation(FileOp op);
void SetUpFileOperation();

void FileDriveChosen(const std::string& drive);
void FileFolderChosen(const std::string& folder);
void FileClicked(int index);
void FileDoubleClicked(int index);
void FilterClicked(int option);      // 1..3 optFlt1..optFlt3, 4 optAll
void CustomFilterAsked(int option);  // 1..3
void WindowListSelect(int index, bool selected);
void WindowListClicked(int index);
void PathTyped(const std::string& text);
void FileDialogEscape();
void FileDialogClose();
void CarryOutFileOperation();

// The slot numbers of the window list's selected items.
std::array<bool, kMaxSlots + 1> SelectedSlots();
// The window list item of a slot: "03>RUN4.DAT", "04>" for a free slot.
std::string WindowListItem(int slot);
// True when a file name fits a pattern: "*" any characters, "?" one, case
// ignored as the data files of other systems come in either case; "*.*"
// fits every name; several patterns are separated by ";".
bool FitsPattern(const std::string& name, const std::string& pattern);
// A command line of the options split into the program and its arguments:
// blanks separate, double quotes keep blanks inside one argument. No shell
// ever sees it.
std::vector<std::string> SplitCommandLine(const std::string& command);

extern const char* const kFileOperationWhat;   // "File Load/Edit/Build/Save Operation"
extern const char* const kKeysSkippedText;
