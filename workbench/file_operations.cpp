#include "workbench/file_operations.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "core/fault.h"
#include "core/globals.h"
#include "workbench/load_files.h"
#include "workbench/load_pipeline.h"
#include "workbench/main_commands.h"
#include "core/numbers.h"
#include "core/report.h"
#include "core/status.h"
#include "workbench/work_guard.h"
#include "files/atomic_file.h"
#include "files/data_writer.h"
#include "platform/platform.h"
#include "core/hooks.h"

namespace fs = std::filesystem;

FileDialogState FileDialog;

const char* const kFileOperationWhat = "File Load/Edit/Build/Save Operation";
const char* const kKeysSkippedText =
    "Keystrokes not sent: this system cannot send keys to the started program";

namespace {

const char* const kSetUpWhat = "Activating File Load";

FileDialogHooks g_hooks;

// Runs one step; a failure is reported and the caller goes on with its
// next step.
void Step(const char* what, const std::function<void()>& step) {
  try {
    step();
  } catch (const Fault& f) {
    ReportOperationError(f.text(), what);
    PUi().SetBusyPointer(false);
  } catch (const std::exception& e) {
    ReportOperationError(e.what(), what);
    PUi().SetBusyPointer(false);
  }
}

[[noreturn]] void RaiseFor(const std::error_code& ec, const std::string& path) {
  if (ec.category() == std::generic_category() || ec.category() == std::system_category())
    RaiseFileFault(ec.value(), path);
  throw Fault(FaultCode::PathFileAccess);
}

bool EndsWithNoCase(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && ToUpper(text.substr(text.size() - end.size())) == ToUpper(end);
}

bool ContainsNoCase(const std::string& text, const std::string& part) {
  return ToUpper(text).find(ToUpper(part)) != std::string::npos;
}

std::string LastChars(const std::string& s, size_t n) { return s.size() <= n ? s : s.substr(s.size() - n); }

std::string JoinPath(const std::string& folder, const std::string& name) {
  return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::string NameOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The folder of a path: the path up to its last "/"; a path that names a
// folder is that folder; a bare name is in the current folder.
std::string FolderOfPath(const std::string& path) {
  std::error_code ec;
  if (!path.empty() && fs::is_directory(path, ec)) return path;
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return fs::current_path(ec).string();
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The drive (mount point) that holds a folder: the longest one that is a
// leading part of it.
std::string DriveOf(const std::string& folder) {
  std::string best = "/";
  for (const std::string& d : FileDialog.drives) {
    bool holds = d == "/" || folder == d || (folder.size() > d.size() && folder.compare(0, d.size(), d) == 0 &&
                                               (d.back() == '/' || folder[d.size()] == '/'));
    if (holds && d.size() >= best.size()) best = d;
  }
  return best;
}

// Fills the directory list and the file list for FileDialog.directory;
// the selected file stays selected when it is still listed.
void ListFolder() {
  FileDialogState& d = FileDialog;
  std::string keep = d.fileSelected >= 0 && d.fileSelected < static_cast<int>(d.files.size())
                         ? d.files[static_cast<size_t>(d.fileSelected)]
                         : std::string();
  std::vector<std::string> subfolders, files;
  std::error_code ec;
  fs::directory_iterator it(d.directory, ec);
  if (ec) RaiseFor(ec, d.directory);
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) RaiseFor(ec, d.directory);
    std::string name = it->path().filename().string();
    if (name.empty() || name[0] == '.') continue;  // hidden, and our own temporaries
    std::error_code typeError;
    if (it->is_directory(typeError))
      subfolders.push_back(name);
    else if (it->is_regular_file(typeError) && FitsPattern(name, d.pattern))
      files.push_back(name);
  }
  std::sort(subfolders.begin(), subfolders.end());
  std::sort(files.begin(), files.end());

  d.folders.clear();
  fs::path here(d.directory);
  std::vector<fs::path> chain;
  for (fs::path p = here; !p.empty(); p = p.parent_path()) {
    chain.push_back(p);
    if (p == p.parent_path()) break;
  }
  std::reverse(chain.begin(), chain.end());
  size_t depth = 0;
  for (const fs::path& p : chain) {
    std::string label = p.filename().string();
    if (label.empty()) label = p.string();
    d.folders.push_back({p.string(), std::string(depth * 2, ' ') + label});
    ++depth;
  }
  for (const std::string& s : subfolders)
    d.folders.push_back({JoinPath(d.directory, s), std::string(depth * 2, ' ') + s});

  d.files = std::move(files);
  d.fileSelected = -1;
  for (size_t i = 0; i < d.files.size(); ++i)
    if (!keep.empty() && d.files[i] == keep) d.fileSelected = static_cast<int>(i);
}

// Makes `folder` the directory list's folder and the current directory.
void ChangeFolder(const std::string& folder) {
  std::error_code ec;
  fs::path p = fs::absolute(folder.empty() ? "." : folder, ec).lexically_normal();
  if (ec) RaiseFor(ec, folder);
  std::string s = p.string();
  if (s.size() > 1 && s.back() == '/') s.pop_back();
  if (!fs::is_directory(s, ec)) throw Fault(FaultCode::PathNotFound);
  std::string before = FileDialog.directory;
  FileDialog.directory = s;
  try {
    ListFolder();
  } catch (...) {
    FileDialog.directory = before;
    throw;
  }
  fs::current_path(s, ec);
  if (ec) RaiseFor(ec, s);
  FileDialog.drive = DriveOf(s);
}

// The Save operation is enabled by its windows and its path box, never by
// the file list.
void DisableWhenNoFile() {
  if (FileDialog.fileSelected < 0 && FileDialog.option != FileOp::Save) FileDialog.operateEnabled = false;
}

// Asks Retry or Cancel while changing to a drive or folder fails.
void ChangeFolderAsking(const std::string& folder, const std::string& pathText) {
  for (;;) {
    try {
      ChangeFolder(folder);
      FileDialog.pathText = pathText;
      DisableWhenNoFile();
      return;
    } catch (const Fault& f) {
      MsgAnswer a = PUi().MessageBox("[" + f.text() + "]  Check selected device and try again.", MsgIcon::Question,
                                     MsgButtons::RetryCancel, "");
      if (a != MsgAnswer::Retry) {
        FileDialog.drive = DriveOf(FileDialog.directory);
        return;
      }
    }
  }
}

int FilterBase() { return FileDialog.option == FileOp::Build ? 3 : 0; }

// Each filter option whose caption's last four characters occur in the
// path is selected and its pattern applied; the last one that fits stays
// selected, as option buttons of one frame do.
void SelectFittingFilters(const std::string& path) {
  for (int k = 1; k <= 3; ++k) {
    const std::string& caption = FileDialog.filterCaptions[static_cast<size_t>(k - 1)];
    if (caption.empty() || !ContainsNoCase(path, LastChars(caption, 4))) continue;
    FileDialog.filter = k;
    if (FileDialog.pattern != caption) {
      FileDialog.pattern = caption;
      ListFolder();
    }
  }
}

void SendKeysOrSay(const std::string& keys) {
  if (!PSystem().SendKeys(keys)) SetStatusText(kKeysSkippedText);
}

// Which Options setting holds a command line: named in the message when
// its program cannot start, so the user knows what to change.
enum class CommandSetting { Editor, Builder };

std::string NotStartedText(CommandSetting setting, const std::string& program, const std::string& error) {
  const char* which = setting == CommandSetting::Editor ? "Data File Editor" : "Data File Builder";
  std::string first = program.empty() ? std::string("No program is set for the ") + which + "."
                                      : "Cannot start the program '" + program + "' (" + error + ").";
  return first + "\nSet the " + which + " command line on the Editor Cmd tab of File, Options ...";
}

// Starts a command line of the options, with `file` as one more argument of
// its own when it is not empty. False (after the report) when it did not
// start.
bool StartCommand(CommandSetting setting, const std::string& command, const std::string& file) {
  std::vector<std::string> words = SplitCommandLine(command);
  std::string program = words.empty() ? std::string() : words.front();
  std::string error;
  if (!program.empty()) {
    std::vector<std::string> args(words.begin() + 1, words.end());
    if (!file.empty()) args.push_back(file);
    if (PSystem().StartProgram(program, args, error)) return true;
  }
  PUi().SetBusyPointer(false);
  PUi().MessageBox(NotStartedText(setting, program, error.empty() ? FaultText(FaultCode::FileNotFound) : error),
                   MsgIcon::Exclamation, MsgButtons::Ok, "");
  return false;
}

// Keys go to the window that has the focus: when the program did not
// start, that is not its window, so nothing is sent.
void StartAndSend(CommandSetting setting, const std::string& command, const std::string& file,
                  const std::string& keys) {
  if (!StartCommand(setting, command, file)) return;
  if (!keys.empty()) SendKeysOrSay(keys);
}

void DeleteFile() {
  std::string& path = FileDialog.pathText;
  path = path.size() > 5 ? path.substr(0, path.size() - 5) : std::string();
  MsgAnswer a = PUi().MessageBoxDefault("Delete the file '" + path + "'", MsgIcon::Critical, MsgButtons::OkCancel,
                                        "", MsgAnswer::Cancel);
  if (a != MsgAnswer::Ok) return;
  // unlink removes files only: a folder named here stays.
  if (unlink(path.c_str()) != 0) {
    int err = errno;
    Step(kFileOperationWhat, [&] {
      if (err == EISDIR) throw Fault(FaultCode::PathFileAccess, "'" + path + "' names a folder, not a file");
      RaiseFileFault(err, path);
    });
    return;
  }
  SetStatusText("File deleted");
}

void Save() {
  const std::string path = FileDialog.pathText;
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) {
      PUi().MessageBox("'" + path + "' is " + (S_ISDIR(st.st_mode) ? "a folder" : "a device or special file") +
                           ", not a data file. Type the name of the file to save into.",
                       MsgIcon::Exclamation, MsgButtons::Ok, "");
      SetStatusText("No file written");
      return;
    }
    MsgAnswer a = PUi().MessageBoxDefault("File '" + NameOf(path) + "' already exists. Do you wish to overwrite?",
                                          MsgIcon::Question, MsgButtons::OkCancel, "", MsgAnswer::Cancel);
    if (a != MsgAnswer::Ok) {
      SetStatusText("No file written");
      return;
    }
  }
  // An Escape pressed before asks to stop a read, and no read runs: it must
  // not stop this write nor the next load.
  if (AppState.busyCode == kBusyAbort) AppState.busyCode = kBusyIdle;
  WorkScope work(WorkKind::Saving);
  Step(kFileOperationWhat, [&] { WriteDataFile(path, FileDialog.fileType, SelectedSlots()); });
  HideFileDialog();
}

}  // namespace

FileDialogHooks& FileDialogHook() { return g_hooks; }

void ResetFileDialog() {
  FileDialog = FileDialogState{};
  g_hooks = FileDialogHooks{};
}

bool PrepareFileDialog(const std::string& tag) {
  // Neither a second load nor a save may start inside running work.
  if (!WorkMayStart()) return false;
  if (tag == "Save") {
    SetStatusText("Saving to file ...");
  } else {
    SetStatusText("Open file ...");
    PUi().SetBusyPointer(true);
    if (!FileDialog.formLoaded) SetStatusText("Loading File form ... please wait");
  }
  FileDialog.tag = tag;
  SetStatusText("");
  return true;
}

void FileDialogFormLoaded() {
  FileDialog.formLoaded = true;
  FileDialog.operateEnabled = false;
}

void FileDialogActivated() {
  PUi().SetBusyPointer(true);
  CallHook(g_hooks.hideToolHelp);
  FileDialog.option = FileOp::None;
  FileDialog.visible = true;
}

void FileDialogPainted() {
  if (FileDialog.option == FileOp::None) SelectFileOperation(FileDialog.tag == "Save" ? FileOp::Save : FileOp::Load);
}

void HideFileDialog() {
  FileDialog.visible = false;
  CallHook(g_hooks.hide);
}

void SelectFileOperation(FileOp op) {
  struct Row {
    FileOp op;
    const char* status;
    const char* tag;
    const char* caption;
  };
  static const Row rows[] = {
      {FileOp::Load, "Select a file to Load into selected Window.", "Load", "&Load"},
      {FileOp::Edit, "Select file to Edit or view.", "Edit", "&Edit"},
      {FileOp::Build, "Select program file to send to Build environment", "Build", "&Build"},
      {FileOp::Save, "Select Window(s) and file to Save data into.", "Save", "&Save"},
  };
  for (const Row& r : rows) {
    if (r.op != op) continue;
    SetStatusText(r.status);
    FileDialog.tag = r.tag;
    FileDialog.option = op;
    FileDialog.listsEnabled = op == FileOp::Load || op == FileOp::Save;
    FileDialog.operateCaption = r.caption;
    if (op == FileOp::Save) FileDialog.operateEnabled = false;
    SetUpFileOperation();
  }
}

void SetUpFileOperation() {
  FileDialogState& d = FileDialog;
  const bool save = d.option == FileOp::Save;
  Step(kSetUpWhat, [&] {
    d.pathEditable = save;
    if (save) {
      d.fileTypes = {"Vantorel-ASCII", "Vantorel-Binary"};
      d.fileType = "Vantorel-Binary";
    } else {
      d.fileTypes = {"Vantorel", "DADiSP", "Spice", "Spice Raw"};
      // A type the list does not offer (such as a save type) would make the
      // next load read a native file as a foreign one.
      d.fileType = std::find(d.fileTypes.begin(), d.fileTypes.end(), LoadRequest.fileType) != d.fileTypes.end()
                       ? LoadRequest.fileType
                       : "Vantorel";
    }
  });
  Step(kSetUpWhat, [&] {
    for (int n = 1; n <= kMaxSlots; ++n) d.windowItems[static_cast<size_t>(n - 1)] = WindowListItem(n);
    d.windowSelected.fill(false);
    d.windowCurrent = 0;
  });
  Step(kSetUpWhat, [&] {
    // A slot counts by whether it holds a data set, not by the length of
    // its item: a short data set name is still a window in use.
    if (d.option == FileOp::Load) {
      int target = 0;
      for (int i = kMaxSlots - 1; i >= 0; --i)
        if (!SlotInUse(i + 1)) target = i;
      d.windowSelected[static_cast<size_t>(target)] = true;
      d.windowCurrent = target;
    } else if (save) {
      bool any = false;
      for (int i = 0; i < kMaxSlots; ++i) {
        if (!SlotInUse(i + 1)) continue;
        if (!any) d.windowCurrent = i;
        d.windowSelected[static_cast<size_t>(i)] = true;
        any = true;
      }
      d.operateEnabled = any;
    }
  });
  Step(kSetUpWhat, [&] {
    for (int k = 0; k < 3; ++k) d.filterCaptions[static_cast<size_t>(k)] = LoadRequest.filters[static_cast<size_t>(k + 1 + FilterBase())];
  });
  // Only a code left over from work that has ended goes back to 0: a load
  // whose event pass let this set-up run keeps its own.
  ClearStaleBusyCode();
  Step(kSetUpWhat, [&] {
    d.pathText = LoadRequest.path;
    d.fileSelected = -1;
    try {
      ChangeFolder(FolderOfPath(LoadRequest.path));
    } catch (const Fault&) {
      // Lists that show no folder yet start in the current one, as on the
      // first opening: the missing folder is reported once, and the next
      // steps have a folder to list.
      if (d.directory.empty()) {
        std::error_code ec;
        std::string here = fs::current_path(ec).string();
        try {
          if (!ec) ChangeFolder(here);
        } catch (const Fault&) {
        }
      }
      throw;
    }
  });
  Step(kSetUpWhat, [&] {
    const std::string& path = LoadRequest.path;
    d.pattern = NameOf(path).find('.') != std::string::npos && d.option != FileOp::Build ? "*" + LastChars(path, 4)
                                                                                           : "*.*";
    d.filter = 4;
    ListFolder();
    SelectFittingFilters(path);
    // No filter fits the path: "*.*" stays selected, and the list shows what
    // it says rather than the path's own pattern, which no option names.
    if (d.filter == 4 && d.pattern != "*.*") {
      d.pattern = "*.*";
      ListFolder();
    }
  });
  Step(kSetUpWhat, [&] {
    if (d.fileSelected >= 0) return;
    const std::string name = NameOf(LoadRequest.path);
    for (size_t i = 0; i < d.files.size(); ++i)
      if (d.files[i] == name && !name.empty()) {
        FileClicked(static_cast<int>(i));
        return;
      }
    DisableWhenNoFile();
  });
  PUi().SetBusyPointer(false);
}

void FileDriveChosen(const std::string& drive) { ChangeFolderAsking(drive, drive); }

void FileFolderChosen(const std::string& folder) {
  ChangeFolderAsking(folder, folder);
  FileDialog.pathText = FileDialog.directory;
}

void FileClicked(int index) {
  FileDialogState& d = FileDialog;
  if (index < 0 || index >= static_cast<int>(d.files.size())) return;
  d.fileSelected = index;
  LoadRequest.path = JoinPath(d.directory, d.files[static_cast<size_t>(index)]);
  d.pathText = LoadRequest.path;
  Step(kSetUpWhat, [&] { SelectFittingFilters(LoadRequest.path); });
  if (d.fileSelected >= 0) WindowListClicked(d.windowCurrent);
}

void FileDoubleClicked(int index) {
  if (index < 0 || index >= static_cast<int>(FileDialog.files.size())) return;
  if (FileDialog.operateEnabled) CarryOutFileOperation();
  // The Save path box is the path that is written: it keeps its whole text.
  if (FileDialog.option != FileOp::Save) FileDialog.pathText = ShortenPath(LoadRequest.path, 44);
}

void FilterClicked(int option) {
  if (option < 1 || option > 4) return;
  FileDialog.filter = option;
  FileDialog.pattern = option == 4 ? "*.*" : FileDialog.filterCaptions[static_cast<size_t>(option - 1)];
  Step(kSetUpWhat, [] { ListFolder(); });
  DisableWhenNoFile();
}

void CustomFilterAsked(int option) {
  if (option < 1 || option > 3) return;
  std::string answer = "*.";
  if (!PUi().InputBox("Enter Wildcard pattern:", "Custom Filter", answer)) return;
  if (answer.size() < 3 || answer.size() > 5) return;
  FileDialog.filterCaptions[static_cast<size_t>(option - 1)] = answer;
  LoadRequest.filters[static_cast<size_t>(option + FilterBase())] = answer;
  FilterClicked(option);
}

void WindowListSelect(int index, bool selected) {
  if (index >= 0 && index < kMaxSlots) FileDialog.windowSelected[static_cast<size_t>(index)] = selected;
}

void WindowListClicked(int index) {
  if (index < 0 || index >= kMaxSlots) return;
  FileDialog.windowCurrent = index;
  FileDialog.operateEnabled = FileDialog.option != FileOp::Save || SlotInUse(index + 1);
}

void PathTyped(const std::string& text) {
  FileDialog.pathText = text;
  if (FileDialog.option == FileOp::Save) FileDialog.operateEnabled = true;
}

void FileDialogEscape() {
  PUi().MessageBox("User Stop in File", MsgIcon::None, MsgButtons::Ok, "");
  AppState.busyCode = kBusyAbort;
  PUi().Beep();
  PUi().Beep();
}

void FileDialogClose() {
  // The Save list's types are no types to load with.
  if (FileDialog.option != FileOp::Save) LoadRequest.fileType = FileDialog.fileType;
  if (AppState.busyCode != kBusyLoading) {
    HideFileDialog();
    return;
  }
  PUi().MessageBox("File Load aborted by user", MsgIcon::Information, MsgButtons::Ok, "");
  // The reader closes its file at its next progress update.
  LoadAbortRequested = true;
}

void CarryOutFileOperation() {
  FileDialogState& d = FileDialog;
  if ((d.option == FileOp::Load || d.option == FileOp::Save) && !WorkMayStart()) return;
  PUi().SetBusyPointer(true);
  if (d.option != FileOp::Save) LoadRequest.fileType = d.fileType;
  switch (d.option) {
    case FileOp::Load:
      HideFileDialog();
      CallHook(g_hooks.repaintToolBar);
      LinkState = 0;
      AppState.ddeTopic.clear();
      AppState.firstLoadWindow = static_cast<uint8_t>(d.windowCurrent + 1);
      Step(kFileOperationWhat, [] { RunLoadPipeline("loadfile"); });
      // The pipeline leaves firstLoadWindow after the windows it filled.
      if (AppState.firstLoadWindow > d.windowCurrent + 1) NoteRecentFile(LoadRequest.path);
      break;
    case FileOp::Save:
      CallHook(g_hooks.repaintToolBar);
      if (EndsWithNoCase(d.pathText, "KILL"))
        DeleteFile();
      else
        Save();
      break;
    case FileOp::Edit:
      if (LinkState != 0) {
        // The link's data are on the clipboard: the editor pastes them.
        if (StartCommand(CommandSetting::Editor, AppOptions.editCommand, "")) {
          if (!AppOptions.editSendKeys.empty()) SendKeysOrSay(AppOptions.editSendKeys);
          SendKeysOrSay("^v");
        }
      } else {
        StartAndSend(CommandSetting::Editor, AppOptions.editCommand, LoadRequest.path, AppOptions.editSendKeys);
      }
      break;
    case FileOp::Build:
      StartAndSend(CommandSetting::Builder, AppOptions.buildCommand, LoadRequest.path, AppOptions.buildSendKeys);
      break;
    case FileOp::None:
      break;
  }
  PUi().SetBusyPointer(false);
}

std::array<bool, kMaxSlots + 1> SelectedSlots() {
  std::array<bool, kMaxSlots + 1> s{};
  for (int i = 0; i < kMaxSlots; ++i) s[static_cast<size_t>(i + 1)] = FileDialog.windowSelected[static_cast<size_t>(i)];
  return s;
}

std::string WindowListItem(int slot) {
  std::string item = (slot < 10 ? "0" : "") + std::to_string(slot) + ">";
  const std::string& name = WindowTable[static_cast<size_t>(slot)].dataSetName;
  size_t cut = name.find_last_of("/\\");
  return item + (cut == std::string::npos ? name : name.substr(cut + 1));
}

namespace {
char Up(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool FitsOne(const char* n, const char* p) {
  // Iterative glob: the last "*" seen may absorb more characters on a
  // mismatch; no recursion, so any pattern length is safe.
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*n) {
    if (*p == '*') {
      star = p++;
      resume = n;
    } else if (*p == '?' || (*p && Up(*p) == Up(*n))) {
      ++p;
      ++n;
    } else if (star) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (*p == '*') ++p;
  return *p == 0;
}
}  // namespace

bool FitsPattern(const std::string& name, const std::string& pattern) {
  size_t start = 0;
  for (;;) {
    size_t end = pattern.find(';', start);
    std::string one = Trim(pattern.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (one == "*.*") one = "*";
    if (!one.empty() && FitsOne(name.c_str(), one.c_str())) return true;
    if (end == std::string::npos) return false;
    start = end + 1;
  }
}

std::vector<std::string> SplitCommandLine(const std::string& command) {
  std::vector<std::string> words;
  std::string word;
  bool quoted = false, inWord = false;
  for (char c : command) {
    if (c == '"') {
      quoted = !quoted;
      inWord = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}
