#include "workbench/file_operations.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "workbench/main_commands.h"
#include "core/status.h"
#include "core/window_data.h"
#include "support/fixture.h"

namespace fs = std::filesystem;

class FileOperations : public VtTest {
 protected:
  void SetUp() override {
    VtTest::SetUp();
    ResetFileDialog();
    cwd_ = fs::current_path();
    FileDialogHook().hide = [this] { ++hides; };
    LoadRequest.filters = {"", "*.txt", "*.DAT", "*.prn", "*.bas", "*.c", "*.h"};
    LoadRequest.fileType = "Vantorel";
    AppOptions.editCommand = "NOTEPAD.EXE";
    AppOptions.buildCommand = "QBasic.exe";
    AppState.comment = "c";
  }
  void TearDown() override {
    fs::current_path(cwd_);
    ResetFileDialog();
    VtTest::TearDown();
  }
  // A folder holding RUN4.DAT, b.DAT, notes.txt, a hidden file and a subfolder.
  std::string Folder() {
    fs::path d = TempDir() / "data";
    fs::create_directories(d / "sub");
    for (const char* name : {"RUN4.DAT", "b.DAT", "notes.txt", ".hidden.DAT"}) std::ofstream(d / name) << "x";
    return d.string();
  }
  void InUse(int slot, int rows = 3) {
    InitWindowRecord(0, slot);
    WindowTable[slot].dataSetName = "/data/RUN" + std::to_string(slot) + ".DAT";
    WindowTable[slot].numSamples = static_cast<int16_t>(rows);
    WindowTable[slot].numSignals = 1;
    SlotSamples[slot].Redim(rows, 1);
  }
  void Open(const std::string& tag) {
    PrepareFileDialog(tag);
    FileDialogFormLoaded();
    FileDialogActivated();
    FileDialogPainted();
  }
  static std::string Read(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  int hides = 0;

 private:
  fs::path cwd_;
};

TEST_F(FileOperations, EachOptionSetsItsStatusTagCaptionAndLists) {
  struct Row {
    FileOp op;
    const char* status;
    const char* tag;
    const char* caption;
    bool lists;
  } rows[] = {
      {FileOp::Load, " Select a file to Load into selected Window.", "Load", "&Load", true},
      {FileOp::Edit, " Select file to Edit or view.", "Edit", "&Edit", false},
      {FileOp::Build, " Select program file to send to Build environment", "Build", "&Build", false},
      {FileOp::Save, " Select Window(s) and file to Save data into.", "Save", "&Save", true},
  };
  LoadRequest.path = Folder() + "/RUN4.DAT";
  for (const Row& r : rows) {
    SelectFileOperation(r.op);
    EXPECT_EQ(platform->status, r.status);
    EXPECT_EQ(FileDialog.tag, r.tag);
    EXPECT_EQ(FileDialog.operateCaption, r.caption);
    EXPECT_EQ(FileDialog.listsEnabled, r.lists);
    EXPECT_EQ(FileDialog.pathEditable, r.op == FileOp::Save);
  }
  EXPECT_FALSE(platform->busyPointer);
}

TEST_F(FileOperations, OpeningTheMenusPreparesTheDialog) {
  PrepareFileDialog("Load");
  EXPECT_EQ(platform->statusHistory,
            (std::vector<std::string>{" Open file ...", " Loading File form ... please wait", " "}));
  FileDialogFormLoaded();
  platform->statusHistory.clear();
  PrepareFileDialog("Save");
  EXPECT_EQ(platform->statusHistory, (std::vector<std::string>{" Saving to file ...", " "}));
  FileDialogActivated();
  FileDialogPainted();
  EXPECT_EQ(FileDialog.option, FileOp::Save);
  PrepareFileDialog("Edit");  // anything but Save paints Load
  FileDialogActivated();
  FileDialogPainted();
  EXPECT_EQ(FileDialog.option, FileOp::Load);
}

TEST_F(FileOperations, WindowListRulesForLoadAndSave) {
  InUse(1);
  InUse(2);
  WindowTable[2].dataSetName = "V1";  // short names are windows in use too
  Open("Load");
  EXPECT_EQ(FileDialog.windowItems[0], "01>RUN1.DAT");
  EXPECT_EQ(FileDialog.windowItems[1], "02>V1");
  EXPECT_EQ(FileDialog.windowItems[2], "03>");
  EXPECT_EQ(FileDialog.windowCurrent, 2);
  EXPECT_TRUE(FileDialog.windowSelected[2]);
  EXPECT_EQ(FileDialog.fileTypes, (std::vector<std::string>{"Vantorel", "DADiSP", "Spice", "Spice Raw"}));

  WindowTable[2] = PlotWindow{};
  InUse(3);
  SelectFileOperation(FileOp::Save);
  std::array<bool, kMaxSlots> want{};
  want[0] = want[2] = true;
  EXPECT_EQ(FileDialog.windowSelected, want);
  EXPECT_TRUE(FileDialog.operateEnabled);
  EXPECT_EQ(FileDialog.fileTypes, (std::vector<std::string>{"Vantorel-ASCII", "Vantorel-Binary"}));
  EXPECT_EQ(FileDialog.fileType, "Vantorel-Binary");
  WindowListClicked(1);  // a free slot
  EXPECT_FALSE(FileDialog.operateEnabled);
  WindowListClicked(2);
  EXPECT_TRUE(FileDialog.operateEnabled);
}

TEST_F(FileOperations, SaveWithNoWindowWaitsForAPathOrAWindow) {
  Open("Save");
  EXPECT_FALSE(FileDialog.operateEnabled);
  PathTyped("/tmp/x.dat");
  EXPECT_TRUE(FileDialog.operateEnabled);
}

TEST_F(FileOperations, TheLastPathSetsPatternFilterAndFile) {
  std::string dir = Folder();
  LoadRequest.path = dir + "/RUN4.DAT";
  Open("Load");
  EXPECT_EQ(FileDialog.directory, dir);
  EXPECT_EQ(fs::current_path().string(), dir);
  EXPECT_EQ(FileDialog.filter, 2);  // its caption ends in .DAT
  EXPECT_EQ(FileDialog.pattern, "*.DAT");
  EXPECT_EQ(FileDialog.files, (std::vector<std::string>{"RUN4.DAT", "b.DAT"}));
  ASSERT_EQ(FileDialog.fileSelected, 0);
  EXPECT_EQ(FileDialog.pathText, dir + "/RUN4.DAT");
  EXPECT_TRUE(FileDialog.operateEnabled);
  EXPECT_EQ(FileDialog.folders.back().path, dir + "/sub");

  // No filter fits: "*.*" is selected, and the list shows every file, as
  // it says (not the path's pattern, which would hide files under "*.*").
  LoadRequest.filters[2] = "*.csv";
  SelectFileOperation(FileOp::Load);
  EXPECT_EQ(FileDialog.filter, 4);
  EXPECT_EQ(FileDialog.pattern, "*.*");
  EXPECT_EQ(FileDialog.files.size(), 3u);
  EXPECT_EQ(FileDialog.files[static_cast<size_t>(FileDialog.fileSelected)], "RUN4.DAT");
  // Build shows every file and its own filters.
  SelectFileOperation(FileOp::Build);
  EXPECT_EQ(FileDialog.pattern, "*.*");
  EXPECT_EQ(FileDialog.filterCaptions, (std::array<std::string, 3>{"*.bas", "*.c", "*.h"}));
  EXPECT_EQ(FileDialog.files.size(), 3u);
}

TEST_F(FileOperations, AMissingLastFileDisablesTheOperation) {
  std::string dir = Folder();
  LoadRequest.path = dir + "/gone.DAT";
  Open("Load");
  EXPECT_EQ(FileDialog.fileSelected, -1);
  EXPECT_FALSE(FileDialog.operateEnabled);
  FileClicked(1);
  EXPECT_EQ(LoadRequest.path, dir + "/b.DAT");
  EXPECT_TRUE(FileDialog.operateEnabled);
  FilterClicked(1);  // *.txt: b.DAT is no longer listed
  EXPECT_EQ(FileDialog.files, std::vector<std::string>{"notes.txt"});
  EXPECT_FALSE(FileDialog.operateEnabled);
  FilterClicked(4);
  EXPECT_EQ(FileDialog.files.size(), 3u);
}

TEST_F(FileOperations, AGoneLastFolderIsReportedOnceAndTheListsShowTheCurrentOne) {
  std::string dir = Folder();
  fs::current_path(dir);
  LoadRequest.path = (TempDir() / "gone" / "OLD.DAT").string();
  platform->QueueAnswer(MsgAnswer::Ok);
  Open("Load");
  EXPECT_EQ(platform->BoxTexts(),
            std::vector<std::string>{"Error:[Path not found] during: Activating File Load.  Selections or operations "
                                     "may not be valid.  If errors persist please report them."});
  EXPECT_EQ(FileDialog.directory, dir);
  EXPECT_EQ(FileDialog.files, (std::vector<std::string>{"RUN4.DAT", "b.DAT"}));  // the path's pattern
  EXPECT_EQ(FileDialog.pathText, LoadRequest.path);
  EXPECT_FALSE(FileDialog.operateEnabled);
}

TEST_F(FileOperations, FolderAndDriveChanges) {
  std::string dir = Folder();
  FileDialog.drives = {"/", dir};
  LoadRequest.path = dir + "/RUN4.DAT";
  Open("Load");
  EXPECT_EQ(FileDialog.drive, dir);
  FileFolderChosen(dir + "/sub");
  EXPECT_EQ(FileDialog.pathText, dir + "/sub");
  EXPECT_TRUE(FileDialog.files.empty());
  EXPECT_FALSE(FileDialog.operateEnabled);
  // A drive that fails: Retry tries again, Cancel gives up where we were.
  platform->QueueAnswer(MsgAnswer::Retry);
  platform->QueueAnswer(MsgAnswer::Cancel);
  FileDriveChosen(dir + "/no-such-mount");
  ASSERT_EQ(platform->boxes.size(), 2u);
  EXPECT_EQ(platform->boxes[0].text, "[Path not found]  Check selected device and try again.");
  EXPECT_EQ(platform->boxes[0].buttons, MsgButtons::RetryCancel);
  EXPECT_EQ(platform->boxes[0].icon, MsgIcon::Question);
  EXPECT_EQ(FileDialog.directory, dir + "/sub");
  FileDriveChosen("/");
  EXPECT_EQ(FileDialog.directory, "/");
  EXPECT_EQ(FileDialog.pathText, "/");
}

TEST_F(FileOperations, CustomFiltersOfThreeToFiveCharacters) {
  LoadRequest.path = Folder() + "/RUN4.DAT";
  Open("Load");
  struct Row {
    const char* answer;
    bool cancel;
    const char* caption;
  } rows[] = {{"*.prn", false, "*.prn"}, {"*.*", false, "*.*"}, {"*.abcd", false, "*.*"},
              {"*", false, "*.*"},       {"", false, "*.*"},    {"*.c", true, "*.*"}};
  for (const Row& r : rows) {
    if (r.cancel)
      platform->QueueInputCancel();
    else
      platform->QueueInput(r.answer);
    CustomFilterAsked(1);
    EXPECT_EQ(FileDialog.filterCaptions[0], r.caption) << r.answer;
    EXPECT_EQ(LoadRequest.filters[1], r.caption) << r.answer;
  }
  EXPECT_EQ(platform->inputPrompts.front(), "Enter Wildcard pattern:");
  EXPECT_EQ(FileDialog.filter, 1);
  SelectFileOperation(FileOp::Build);
  platform->QueueInput("*.cpp");
  CustomFilterAsked(3);
  EXPECT_EQ(LoadRequest.filters[6], "*.cpp");
  EXPECT_EQ(LoadRequest.filters[3], "*.prn");
}

TEST_F(FileOperations, KillAsksBeforeDeleting) {
  std::string dir = Folder();
  std::string old = dir + "/OLD.DAT";
  std::ofstream(old) << "keep";
  InUse(1);
  Open("Save");
  PathTyped(old + " KILL");
  platform->QueueAnswer(MsgAnswer::Cancel);
  CarryOutFileOperation();
  ASSERT_EQ(platform->boxes.size(), 1u);
  EXPECT_EQ(platform->boxes[0].text, "Delete the file '" + old + "'");
  EXPECT_EQ(platform->boxes[0].icon, MsgIcon::Critical);
  EXPECT_EQ(platform->boxes[0].buttons, MsgButtons::OkCancel);
  EXPECT_TRUE(fs::exists(old));
  EXPECT_EQ(FileDialog.pathText, old);

  PathTyped(old + ".kill");  // any case, any separator
  platform->QueueAnswer(MsgAnswer::Ok);
  CarryOutFileOperation();
  EXPECT_FALSE(fs::exists(old));
  EXPECT_EQ(platform->status, " File deleted");
  EXPECT_EQ(hides, 0);

  // A folder is never deleted.
  PathTyped(dir + "/sub KILL");
  platform->QueueAnswer(MsgAnswer::Ok);
  platform->QueueAnswer(MsgAnswer::Ok);
  CarryOutFileOperation();
  EXPECT_TRUE(fs::is_directory(dir + "/sub"));
  EXPECT_NE(platform->boxes.back().text.find("names a folder"), std::string::npos);
}

TEST_F(FileOperations, SaveAsksBeforeOverwriting) {
  std::string dir = Folder();
  std::string target = dir + "/b.DAT";
  InUse(2);
  Open("Save");
  PathTyped(target);
  platform->QueueAnswer(MsgAnswer::Cancel);
  CarryOutFileOperation();
  EXPECT_EQ(platform->boxes[0].text, "File 'b.DAT' already exists. Do you wish to overwrite?");
  EXPECT_EQ(platform->boxes[0].icon, MsgIcon::Question);
  EXPECT_EQ(platform->status, " No file written");
  EXPECT_EQ(Read(target), "x");
  EXPECT_EQ(hides, 0);

  AppState.busyCode = kBusyAbort;  // an Escape pressed before
  platform->QueueAnswer(MsgAnswer::Ok);
  CarryOutFileOperation();
  std::string text = Read(target);
  EXPECT_EQ(text.substr(0, 4), "\r\nCo");
  EXPECT_NE(text.find("File_Type=Binary"), std::string::npos);
  EXPECT_EQ(hides, 1);
  EXPECT_FALSE(LoadAbortRequested);
  EXPECT_EQ(LoadRequest.fileType, "Vantorel");  // a save does not set the load type

  // A folder is refused before anything is asked or written.
  PathTyped(dir + "/sub");
  platform->QueueAnswer(MsgAnswer::Ok);
  CarryOutFileOperation();
  EXPECT_EQ(platform->boxes.back().text,
            "'" + dir + "/sub' is a folder, not a data file. Type the name of the file to save into.");
  EXPECT_EQ(platform->status, " No file written");
  // A failing write is reported, and the dialog goes on to hide.
  PathTyped(dir + "/missing/x.dat");
  platform->QueueAnswer(MsgAnswer::Ok);
  CarryOutFileOperation();
  EXPECT_EQ(platform->boxes.back().text,
            "Error:[Path not found] during: File Load/Edit/Build/Save Operation.  Selections or operations may "
            "not be valid.  If errors persist please report them.");
  EXPECT_EQ(hides, 2);
}

TEST_F(FileOperations, EditAndBuildStartTheirProgramWithTheFileAsItsOwnArgument) {
  LoadRequest.path = "/data/a b;rm -rf ~ \"q\".dat";
  FileDialog.option = FileOp::Edit;
  CarryOutFileOperation();
  ASSERT_EQ(platform->started.size(), 1u);
  EXPECT_EQ(platform->started[0].first, "NOTEPAD.EXE");
  EXPECT_EQ(platform->started[0].second, std::vector<std::string>{LoadRequest.path});

  AppOptions.editCommand = "\"/opt/My Editor/ed\" --new-window";
  AppOptions.editSendKeys = "{END}";
  CarryOutFileOperation();
  EXPECT_EQ(platform->started[1].first, "/opt/My Editor/ed");
  EXPECT_EQ(platform->started[1].second, (std::vector<std::string>{"--new-window", LoadRequest.path}));
  EXPECT_EQ(platform->status, std::string(" ") + kKeysSkippedText);

  platform->canSendKeys = true;
  FileDialog.option = FileOp::Build;
  AppOptions.buildSendKeys = "%r";
  CarryOutFileOperation();
  EXPECT_EQ(platform->started[2].first, "QBasic.exe");
  EXPECT_EQ(platform->started[2].second, std::vector<std::string>{LoadRequest.path});
  EXPECT_EQ(platform->sentKeys, std::vector<std::string>{"%r"});

  // With a link open the editor starts alone and pastes the link's data.
  LinkState = 1;
  FileDialog.option = FileOp::Edit;
  CarryOutFileOperation();
  EXPECT_EQ(platform->started[3].second, std::vector<std::string>{"--new-window"});
  EXPECT_EQ(platform->sentKeys, (std::vector<std::string>{"%r", "{END}", "^v"}));
}

TEST_F(FileOperations, AProgramThatCannotStartIsReportedAndGetsNoKeys) {
  platform->startSucceeds = false;
  platform->canSendKeys = true;
  AppOptions.editSendKeys = "{END}";
  FileDialog.option = FileOp::Edit;
  platform->QueueAnswer(MsgAnswer::Ok);
  CarryOutFileOperation();
  // The message names the program and the setting to change.
  EXPECT_EQ(platform->boxes[0].text,
            "Cannot start the program 'NOTEPAD.EXE' (File not found).\n"
            "Set the Data File Editor command line on the Editor Cmd tab of File, Options ...");
  EXPECT_EQ(platform->boxes[0].icon, MsgIcon::Exclamation);
  EXPECT_TRUE(platform->sentKeys.empty());

  AppOptions.buildCommand = "  ";
  FileDialog.option = FileOp::Build;
  platform->QueueAnswer(MsgAnswer::Ok);
  CarryOutFileOperation();
  EXPECT_EQ(platform->boxes[1].text,
            "No program is set for the Data File Builder.\n"
            "Set the Data File Builder command line on the Editor Cmd tab of File, Options ...");
  EXPECT_EQ(platform->started.size(), 1u);
  EXPECT_FALSE(platform->busyPointer);
}

TEST_F(FileOperations, LoadRunsThePipelineIntoTheCurrentItemsSlot) {
  std::string dir = Folder();
  InUse(1);
  LoadRequest.path = dir + "/RUN4.DAT";
  Open("Load");
  int firstSlot = 0, hiddenBefore = -1;
  std::string path;
  LoadPipelineSteps().readDataFile = [&] {
    firstSlot = AppState.firstLoadWindow;
    path = LoadRequest.path;
    hiddenBefore = hides;
  };
  LinkState = 2;
  AppState.ddeTopic = "topic";
  FileDialog.fileType = "DADiSP";
  CarryOutFileOperation();
  EXPECT_EQ(firstSlot, 2);
  EXPECT_EQ(path, dir + "/RUN4.DAT");
  EXPECT_EQ(hiddenBefore, 1);
  EXPECT_EQ(LinkState, 0);
  EXPECT_TRUE(AppState.ddeTopic.empty());
  EXPECT_EQ(LoadRequest.fileType, "DADiSP");

  // The next opening falls back to the native type when the last one is no
  // load type.
  LoadRequest.fileType = "Vantorel-Binary";
  SelectFileOperation(FileOp::Load);
  EXPECT_EQ(FileDialog.fileType, "Vantorel");
}

TEST_F(FileOperations, EscapeAndClose) {
  FileDialog.option = FileOp::Load;
  FileDialog.fileType = "Spice";
  platform->QueueAnswer(MsgAnswer::Ok);
  FileDialogEscape();
  EXPECT_EQ(platform->boxes[0].text, "User Stop in File");
  EXPECT_EQ(AppState.busyCode, kBusyAbort);
  EXPECT_EQ(platform->beeps, 2);

  AppState.busyCode = kBusyLoading;
  platform->QueueAnswer(MsgAnswer::Ok);
  FileDialogClose();
  EXPECT_EQ(platform->boxes[1].text, "File Load aborted by user");
  EXPECT_EQ(platform->boxes[1].icon, MsgIcon::Information);
  EXPECT_TRUE(LoadAbortRequested);
  EXPECT_EQ(hides, 0);
  LoadAbortRequested = false;

  AppState.busyCode = kBusyIdle;
  FileDialogClose();
  EXPECT_EQ(hides, 1);
  EXPECT_EQ(LoadRequest.fileType, "Spice");
  FileDialog.option = FileOp::Save;
  FileDialog.fileType = "Vantorel-ASCII";
  FileDialogClose();
  EXPECT_EQ(LoadRequest.fileType, "Spice");
}

TEST_F(FileOperations, DoubleClickCarriesOutAndShortensOnlyALockedPath) {
  std::string dir = Folder();
  LoadRequest.path = dir + "/RUN4.DAT";
  Open("Load");
  FileDialog.option = FileOp::Edit;
  FileDoubleClicked(0);
  EXPECT_EQ(platform->started.size(), 1u);
  EXPECT_EQ(FileDialog.pathText, ShortenPath(LoadRequest.path, 44));
  FileDialog.option = FileOp::Save;
  FileDialog.operateEnabled = false;
  FileDialog.pathText = LoadRequest.path;
  FileDoubleClicked(0);
  EXPECT_EQ(FileDialog.pathText, LoadRequest.path);
}

TEST(FilePatterns, Wildcards) {
  struct Row {
    const char* name;
    const char* pattern;
    bool fits;
  } rows[] = {
      {"RUN4.DAT", "*.dat", true}, {"run4.dat", "*.DAT", true}, {"run4.dat", "*.txt", false},
      {"README", "*.*", true},     {"a.c", "?.c", true},        {"ab.c", "?.c", false},
      {"x.csv", "*.txt;*.csv", true}, {"data", "*", true},      {"a.b.c", "*.c", true},
      {"abc", "a*b*c*d", false},   {"x", "", false},
  };
  for (const Row& r : rows) EXPECT_EQ(FitsPattern(r.name, r.pattern), r.fits) << r.name << " " << r.pattern;
}

TEST(CommandLines, SplitWithoutAShell) {
  struct Row {
    const char* line;
    std::vector<std::string> words;
  } rows[] = {
      {"NOTEPAD.EXE", {"NOTEPAD.EXE"}},
      {"  gedit   --new-window ", {"gedit", "--new-window"}},
      {"\"/opt/My Editor/ed\" -a \"\"", {"/opt/My Editor/ed", "-a", ""}},
      {"vi; rm x", {"vi;", "rm", "x"}},
      {"", {}},
  };
  for (const Row& r : rows) EXPECT_EQ(SplitCommandLine(r.line), r.words) << r.line;
}
