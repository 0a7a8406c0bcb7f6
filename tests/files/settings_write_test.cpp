// Writing the settings: the round trip, the written forms, what is kept of
// the file, Save Settings, and failures that must leave WIN.INI whole.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "core/commands.h"
#include "core/globals.h"
#include "files/settings_fixture.h"
#include "files/settings_section.h"
#include "workbench/reset.h"

namespace {

// Every field the settings carry, set to values unlike the defaults.
void SetEveryField() {
  // Keep commas out of these texts: FILE_ID, EDIT_BUILD, FILTERS and COLOR_FONT separate their
  // fields with commas, so one inside a value would shift the fields behind it. Blanks, as in this
  // path, are part of the value.
  LoadRequest.path = "/home/me/my data/run 1.txt";
  LoadRequest.fileType = "Spice";
  const char* const filters[] = {"*.dat", "*.prn", "*.out", "*.py", "*.cpp", "*.h"};
  for (int k = 1; k <= 6; ++k) LoadRequest.filters[k] = filters[k - 1];
  AppOptions.editCommand = "gedit --new-window";
  AppOptions.editSendKeys = "^{END}";
  AppOptions.buildCommand = "make";
  AppOptions.buildSendKeys = "";
  AppOptions.numDigits = 7;
  AppOptions.gridDivisions = 4;
  AppOptions.legendChars = 20;
  AppOptions.splinePoints = 9;
  AppOptions.plotLineWidth = 2;
  AppOptions.showGrid = 0;
  AppOptions.symbolSize = 4;
  AppOptions.legendUnits = 0;
  AppOptions.polarAxis = 0;
  AppOptions.markerWidth = 3;
  AppOptions.markerKeyCode = 32;
  AppOptions.markerType = 0;
  AppOptions.toolTips = 0;
  // 1 instead of the default -1: both are nonzero, so the round trip shows that the number itself
  // is kept and not just yes or no.
  AppOptions.confirmDelete = 1;
  AppOptions.gridColor = 0x808080;
  AppOptions.backColor = 0;
  SavedPlacement.fontName = "DejaVu Sans";
  // 12.5 and the fractions of the print record below are exact in binary, so the comparisons after
  // the trip through text can ask for equality.
  SavedPlacement.fontSize = 12.5f;
  SavedPlacement.top = 120;
  SavedPlacement.left = -45;
  SavedPlacement.height = 9000;
  SavedPlacement.width = 12000;
  SavedPlacement.drawModePressed = false;
  AppState.panelTop = 300;
  AppState.panelLeft = -15;
  // The values go in by position, so a member added to or moved within the record shifts them
  // without a word from the compiler where the types still fit.
  PrintSettings = PrintSettingsRecord{0, 7.5f, 9.25f, 0.5f, 0.125f, 0, -1, 2, 0.375f, 0.0625f};
  PlotWindow& t = WindowTable[0];
  t.plotType = 3;
  t.connType = 1;
  t.xLog = kTrue;
  t.yLog = kTrue;
  t.viewArea = 4;
  // The numbers run from 0, 8, 1000 at k=1 to 5, 3, 6000 at k=6, so no two symbols are alike and a
  // mix-up between them shows.
  for (int k = 1; k <= 6; ++k) t.symbols[k] = SymbolDef{uint8_t(k - 1), uint8_t(9 - k), 1000 * k};
  Commands.viewRedraw = false;
  Commands.toolBar = false;
  Commands.active = false;
  // Entries 3, 6 and so on up to 24 are empty and stand between filled ones, so a writer or reader
  // that skipped empty entries would move the later ones.
  for (int n = 1; n <= kHistorySize; ++n) AppState.equationHistory[n] = n % 3 ? "w1.1*" + std::to_string(n) : "";
  // Set after the loop, which also fills entry 2. The comma must survive, since equations are
  // separated by ";" alone.
  AppState.equationHistory[2] = "corr(w1.1,w2.1)";
}

}  // namespace

TEST_F(SettingsTest, SavingAndReadingAgainGivesTheSameSettings) {
  // This has to come before SetEveryField, because reading puts the values of the file over
  // whatever the globals hold.
  ReadSettings();  // a first start: the default section
  SetEveryField();
  ASSERT_TRUE(WriteSettings());
  // These are copies, not references: the globals they are taken from are reset and read again
  // before the comparison.
  const auto options = AppOptions;
  const auto print = PrintSettings;
  const auto request = LoadRequest;
  const auto history = AppState.equationHistory;
  const auto templ = WindowTable[0];
  const auto placement = SavedPlacement;
  const int16_t panelTop = AppState.panelTop, panelLeft = AppState.panelLeft;

  // With the globals, the commands and the placement all reset, a value that was never written
  // cannot pass by being left in memory.
  ResetGlobals();
  ResetCommands();
  SavedPlacement = MainWindowPlacement{};
  ReadSettings();
  // No box means that the reader accepted each written field as well formed and in range.
  EXPECT_TRUE(platform->boxes.empty());
  const AppOptionsRecord& o = AppOptions;
  EXPECT_EQ(o.editCommand, options.editCommand);
  EXPECT_EQ(o.editSendKeys, options.editSendKeys);
  EXPECT_EQ(o.buildCommand, options.buildCommand);
  EXPECT_EQ(o.buildSendKeys, options.buildSendKeys);
  EXPECT_EQ(o.gridColor, options.gridColor);
  EXPECT_EQ(o.backColor, options.backColor);
  EXPECT_EQ(o.plotLineWidth, options.plotLineWidth);
  EXPECT_EQ(o.markerWidth, options.markerWidth);
  EXPECT_EQ(o.polarAxis, options.polarAxis);
  EXPECT_EQ(o.legendUnits, options.legendUnits);
  EXPECT_EQ(o.gridDivisions, options.gridDivisions);
  EXPECT_EQ(o.numDigits, options.numDigits);
  EXPECT_EQ(o.legendChars, options.legendChars);
  EXPECT_EQ(o.markerKeyCode, options.markerKeyCode);
  EXPECT_EQ(o.markerType, options.markerType);
  EXPECT_EQ(o.showGrid, options.showGrid);
  EXPECT_EQ(o.symbolSize, options.symbolSize);
  EXPECT_EQ(o.splinePoints, options.splinePoints);
  EXPECT_EQ(o.toolTips, options.toolTips);
  EXPECT_EQ(o.confirmDelete, options.confirmDelete);
  const PrintSettingsRecord& p = PrintSettings;
  EXPECT_EQ(p.height, print.height);
  EXPECT_EQ(p.width, print.width);
  EXPECT_EQ(p.top, print.top);
  EXPECT_EQ(p.left, print.left);
  EXPECT_EQ(p.fitPage, print.fitPage);
  EXPECT_EQ(p.blackAndWhite, print.blackAndWhite);
  EXPECT_EQ(p.lineWidth, print.lineWidth);
  EXPECT_EQ(p.windowGap, print.windowGap);
  EXPECT_EQ(p.physicalMargin, print.physicalMargin);
  EXPECT_EQ(LoadRequest.path, request.path);
  EXPECT_EQ(LoadRequest.fileType, request.fileType);
  EXPECT_EQ(LoadRequest.filters, request.filters);
  EXPECT_EQ(AppState.equationHistory, history);
  const PlotWindow& t = WindowTable[0];
  EXPECT_EQ(t.plotType, templ.plotType);
  EXPECT_EQ(t.connType, templ.connType);
  EXPECT_EQ(t.xLog, templ.xLog);
  EXPECT_EQ(t.yLog, templ.yLog);
  EXPECT_EQ(t.viewArea, templ.viewArea);
  for (int k = 1; k <= 6; ++k) {
    EXPECT_EQ(t.symbols[k].pointType, templ.symbols[k].pointType);
    EXPECT_EQ(t.symbols[k].lineType, templ.symbols[k].lineType);
    EXPECT_EQ(t.symbols[k].color, templ.symbols[k].color);
  }
  // No copy of the commands was taken, so these compare with the false that SetEveryField stored.
  EXPECT_FALSE(Commands.viewRedraw);
  EXPECT_FALSE(Commands.toolBar);
  EXPECT_FALSE(Commands.active);
  EXPECT_EQ(SavedPlacement.fontName, placement.fontName);
  EXPECT_EQ(SavedPlacement.fontSize, placement.fontSize);
  EXPECT_EQ(SavedPlacement.top, placement.top);
  EXPECT_EQ(SavedPlacement.left, placement.left);
  EXPECT_EQ(SavedPlacement.height, placement.height);
  EXPECT_EQ(SavedPlacement.width, placement.width);
  EXPECT_FALSE(SavedPlacement.drawModePressed);
  EXPECT_EQ(AppState.panelTop, panelTop);
  EXPECT_EQ(AppState.panelLeft, panelLeft);
}

TEST_F(SettingsTest, WrittenDefaultsDifferFromTheDefaultLinesOnlyByBlanks) {
  ReadSettings();
  ASSERT_TRUE(WriteSettings());
  std::string written = GetIni();
  // A number is written with a blank in front, and a minus sign takes the place of that blank: "
  // 1" but "-1". The line breaks in the pattern pin down the whole line, so an extra field would
  // fail too.
  EXPECT_NE(written.find("\nDISP_OPTN= 10, 10, 12, 4, 1,-1, 3,-1,-1\n"), std::string::npos);
  // Texts get no leading blank, so "Arial" follows its comma directly while the font size after it
  // is " 10".
  EXPECT_NE(written.find("\nCOLOR_FONT= 12632256, 16777215,Arial, 10\n"), std::string::npos);
  // A fraction below one is written without its zero: 0.25 becomes " .25".
  EXPECT_NE(written.find("\nPRINT_SET= 4, 6, 1, 1,-1, 3, 1, .25, .4\n"), std::string::npos);
  EXPECT_NE(written.find("\nPOS_SIZE= 0, 0, 6800, 7700, 0, 7700\n"), std::string::npos);
  // Only the written text is stripped, so the comparison relies on the default section holding no
  // blanks of its own.
  std::string blanksOut;
  for (char c : written)
    if (c != ' ') blanksOut += c;
  // The equations line now holds all 25 entries.
  std::string expected = AppendedSection();
  // "Gtri(30,1);" is 11 characters long, so eq lands just behind the tenth entry. The 15 entries
  // from 11 to 25 are empty and add one ";" each.
  size_t eq = expected.find("Gtri(30,1);") + 11;
  expected.insert(eq, std::string(15, ';'));
  EXPECT_EQ(blanksOut, expected);
  // The copy holds the new text, not the one that was there before the write. It exists at this
  // point, so StrayFiles does not count it.
  EXPECT_EQ(GetIni("WININI.BAK"), written);
  EXPECT_EQ(StrayFiles(), 0);
}

TEST_F(SettingsTest, WritingKeepsTheRestOfTheFileAndAddsNoMissingKey) {
  const std::string before = "; first\r\n[windows]\r\nrun=\r\n";
  const std::string after = "[fonts]\r\nArial=arial.ttf\r\nlast";
  PutIni(before +
         "[Vantorel]\r\n"
         "TYPE=1,2,0,0\r\n"
         "\r\n"
         "; a comment of the section\r\n"
         "DISPLAY=-1,3,-1,-1\r\n" +
         after);
  // Nothing is read before the write, so the numbers come from memory alone: connType is written
  // as 0 although the line in the file says 2.
  WindowTable[0].plotType = 2;
  WindowTable[0].viewArea = 1;
  // The section has no FILE_ID line, so this path must not turn up in the file at all.
  LoadRequest.path = "line\nbreak";
  Commands.viewRedraw = true;
  ASSERT_TRUE(WriteSettings());
  // The CRLF line ends and the empty line of the section stay, while its comment line is dropped.
  // Both rewritten lines keep their places.
  EXPECT_EQ(GetIni(), before +
                          "[Vantorel]\r\n"
                          "TYPE= 2, 0, 0, 0\r\n"
                          "\r\n"
                          "DISPLAY=-1, 1,-1, 0\r\n" +
                          after);
}

TEST_F(SettingsTest, WritingWithoutASectionAppendsOneAndWritesIt) {
  PutIni("[windows]\nrun=\n");
  ReadSettings();  // appended and read
  AppOptions.numDigits = 6;
  // Written as it is, this value would start a second FILE_ID line and a new section, because keys
  // and headers count at the start of a line. Each line break must come out as a blank.
  LoadRequest.path = "/data/a\nFILE_ID=/etc/passwd,\n[evil]";
  ASSERT_TRUE(WriteSettings());
  std::string ini = GetIni();
  // rfind with position 0 tests only the start of the text. The empty line before the header
  // belongs to the appended section.
  EXPECT_EQ(ini.rfind("[windows]\nrun=\n\n[Vantorel]\nVERSION_ID=2.1\n", 0), 0u);
  EXPECT_NE(ini.find("\nDISP_OPTN= 6,"), std::string::npos);
  // A line break in a value never makes a line of its own.
  EXPECT_NE(ini.find("\nFILE_ID=/data/a FILE_ID=/etc/passwd, [evil],\n"), std::string::npos);
  EXPECT_EQ(ini.find("\n[evil]"), std::string::npos);

  // A missing WIN.INI is created in the same way.
  std::filesystem::remove(IniPath());
  ASSERT_TRUE(WriteSettings());
  EXPECT_EQ(GetIni().rfind("\n[Vantorel]\nVERSION_ID=2.1\nFILE_ID=/data/a FILE_ID", 0), 0u);
}

TEST_F(SettingsTest, SaveSettingsTakesWindowOneAsTheTemplateWhenItIsInUse) {
  ReadSettings();
  PlotWindow& w1 = WindowTable[1];
  w1.dataSetName = "run";
  w1.plotType = 2;
  w1.connType = 3;
  w1.viewArea = 1;
  w1.symbols[4] = SymbolDef{2, 8, 77};
  // The command copies window 1 into WindowTable[0] before it writes, so the template in memory
  // changes along with the file.
  SaveSettingsCommand();
  EXPECT_EQ(platform->statusHistory.back(), " Saving settings");
  EXPECT_EQ(WindowTable[0].plotType, 2);
  // After the reset, the values below can only come from the file. It also clears window 1, which
  // the second half of the test needs.
  ResetGlobals();
  ReadSettings();
  EXPECT_EQ(WindowTable[0].plotType, 2);
  EXPECT_EQ(WindowTable[0].connType, 3);
  EXPECT_EQ(WindowTable[0].viewArea, 1);
  EXPECT_EQ(WindowTable[0].symbols[4].color, 77);

  // Without window 1 the template is written as it is.
  WindowTable[0].plotType = 3;
  SaveSettingsCommand();
  ResetGlobals();
  ReadSettings();
  EXPECT_EQ(WindowTable[0].plotType, 3);
}

TEST_F(SettingsTest, RemoveSettingsSectionKeepsEveryOtherLine) {
  // The section occurs twice and both must go. Each reaches from its header to the next one, so
  // the empty line before [b] goes with it, and "last" gains no line end.
  PutIni("[a]\nx=1\n[Vantorel]\nTYPE=1,2,0,0\n\n[b]\ny=2\n[Vantorel]\nFILE_ID=c,\n[c]\nlast");
  ASSERT_TRUE(RemoveSettingsSection());
  EXPECT_EQ(GetIni(), "[a]\nx=1\n[b]\ny=2\n[c]\nlast");
  ASSERT_TRUE(AppendDefaultSettings());
  // "last" first gets the line end it lacked, otherwise the appended text would continue that
  // line.
  EXPECT_EQ(GetIni(), "[a]\nx=1\n[b]\ny=2\n[c]\nlast\n" + AppendedSection());
  EXPECT_FALSE(platform->busyPointer);
}

// A failing write anywhere leaves WIN.INI byte for byte as it was and is
// reported; no temporary file stays behind.
TEST_F(SettingsTest, AFullDiskLeavesWinIniWholeAndIsReported) {
  struct Case {
    const char* what;
    int failAtWrite;  // the n-th write call fails (after a short write)
    int error;
    const char* failure;
  };
  const Case cases[] = {
      {"the copy WININI.BAK", 1, ENOSPC, "Disk full"},
      {"the new WIN.INI", 2, ENOSPC, "Disk full"},
      {"a quota", 2, EDQUOT, "Disk full"},
      {"an I/O error", 1, EIO, "Device I/O error"},
  };
  const std::string user = "[windows]\nrun=\n\n[Vantorel]\nVERSION_ID=2.1\nTYPE=1,2,0,0\n[fonts]\nArial=x\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PutIni(user);
    // A case that fails at the second write has already made the copy, so it is removed to give
    // each case the same start.
    std::filesystem::remove(IniPath("WININI.BAK"));
    platform->boxes.clear();
    int calls = 0;
    bool shortDone = false;
    // The hook refers to calls and shortDone of this round, so it must be replaced before anything
    // writes through it in a later round.
    IniWriteHook = [&](int fd, const void* data, size_t size) -> ssize_t {
      // With failAtWrite 2, the first call passes whole and calls becomes 1. The second writes
      // half and leaves calls alone, so the attempt to write the rest matches again and gets the
      // error. The case names hold as long as each file is written with one call.
      if (calls + 1 == c.failAtWrite) {
        if (!shortDone && size > 4) {
          shortDone = true;
          return ::write(fd, data, size / 2);  // a short write first, as a filling disk does
        }
        errno = c.error;
        return -1;
      }
      ++calls;
      return ::write(fd, data, size);
    };
    // Unlike the TYPE=1 in the file, so a write that got through would show in the comparison with
    // user.
    WindowTable[0].plotType = 3;
    platform->QueueAnswer(MsgAnswer::Ok);
    EXPECT_FALSE(WriteSettings());
    EXPECT_EQ(platform->BoxTexts(), std::vector<std::string>{ErrorText(c.failure, "Writing")});
    EXPECT_EQ(GetIni(), user);
    EXPECT_EQ(StrayFiles(), 0);
  }

  // Removing and appending the section fail in the same safe way.
  IniWriteHook = [](int, const void*, size_t) -> ssize_t {
    errno = ENOSPC;
    return -1;
  };
  platform->boxes.clear();
  platform->QueueAnswer(MsgAnswer::Ok);
  platform->QueueAnswer(MsgAnswer::Ok);
  EXPECT_FALSE(RemoveSettingsSection());
  EXPECT_FALSE(AppendDefaultSettings());
  EXPECT_EQ(platform->boxes.size(), 2u);
  EXPECT_EQ(GetIni(), user);
  EXPECT_EQ(StrayFiles(), 0);
}

TEST_F(SettingsTest, AReadOnlyFolderLeavesWinIniWhole) {
  const std::string user = "[Vantorel]\nTYPE=1,2,0,0\n";
  PutIni(user);
  // The file itself stays writable; only the folder refuses, so it is the making of new files
  // beside WIN.INI that fails.
  chmod(IniPath().c_str(), 0644);
  chmod(TempDir().c_str(), 0555);
  // Root writes into read-only folders: the write then runs in a child
  // that has given up root.
  bool asRoot = geteuid() == 0;
  // Without root there is no fork and child is 0, so the test process itself takes the first
  // branch. As root, the child takes it and the parent waits in the else branch.
  pid_t child = asRoot ? fork() : 0;
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The group goes first, since a process that has given up root may no longer change it. Exit
    // code 2 tells this failure from a wrong result, which gives 1.
    if (asRoot && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
    platform->QueueAnswer(MsgAnswer::Ok);
    bool written = WriteSettings();
    bool reported = platform->BoxTexts() == std::vector<std::string>{ErrorText("Permission denied", "Writing")};
    // A failed EXPECT in the child would not reach the parent, so the result travels in the exit
    // code. _exit also keeps the child from running the fixture's cleanup on the folder it shares
    // with the parent.
    if (asRoot) _exit(!written && reported ? 0 : 1);
    EXPECT_FALSE(written);
    EXPECT_TRUE(reported);
  } else {
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  }
  // Without write permission on the folder, a user other than root could not delete its files
  // afterwards.
  chmod(TempDir().c_str(), 0700);
  EXPECT_EQ(GetIni(), user);
  EXPECT_EQ(StrayFiles(), 0);
}

TEST_F(SettingsTest, ALinkedWinIniStaysLinkedAndKeepsItsMode) {
  std::filesystem::create_directory(TempDir() / "dotfiles");
  std::string real = (TempDir() / "dotfiles" / "win.ini").string();
  std::ofstream(real) << "[Vantorel]\nTYPE=1,2,0,0\n";
  chmod(real.c_str(), 0640);
  std::filesystem::create_symlink(real, IniPath());
  WindowTable[0].plotType = 2;
  ASSERT_TRUE(WriteSettings());
  // Renaming a new file onto the link itself would leave a plain file here and the linked one
  // unchanged, so the write has to go to the link's target.
  EXPECT_TRUE(std::filesystem::is_symlink(IniPath()));
  EXPECT_EQ(GetIni(), "[Vantorel]\nTYPE= 2, 0, 0, 0\n");
  struct stat st;
  ASSERT_EQ(stat(real.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// The place of the main window at the end of a session: its line alone is
// rewritten, every other byte of the file stays, and no line is added.
TEST_F(SettingsTest, KeepingThePlaceRewritesOnlyThePositionLine) {
  const std::string head = "[windows]\r\nrun=\r\n[Vantorel]\r\nTYPE=3,3,0,0\r\n; mine\r\n";
  // The tail starts with the line end of the POS_SIZE line, so the comparison also covers that
  // CRLF.
  const std::string tail = "\r\nDISPLAY=0,1,0,0\r\n[fonts]\r\nlast";
  PutIni(head + "POS_SIZE=0,0,6800,7700,0,7700" + tail);
  WindowTable[0].plotType = 1;  // unlike the file: must not be written
  SavedPlacement.top = 1620;
  SavedPlacement.left = 2880;
  SavedPlacement.height = 12960;
  SavedPlacement.width = 23040;
  AppState.panelTop = 300;
  AppState.panelLeft = 9000;
  ASSERT_TRUE(WriteMainWindowPosition());
  // The order is top, left, height and width of the window, then top and left of the panel. The
  // comment line in head stays, unlike in WriteSettings.
  EXPECT_EQ(GetIni(), head + "POS_SIZE= 1620, 2880, 12960, 23040, 300, 9000" + tail);
  EXPECT_EQ(StrayFiles(), 0);

  // A section without the line gets none; a file without the section is
  // left alone, as is a missing file.
  const std::string without = "[Vantorel]\nTYPE=3,3,0,0\n";
  PutIni(without);
  // Having no line to rewrite counts as success, so the result is true and no box appears.
  ASSERT_TRUE(WriteMainWindowPosition());
  EXPECT_EQ(GetIni(), without);
  PutIni("[windows]\n");
  ASSERT_TRUE(WriteMainWindowPosition());
  EXPECT_EQ(GetIni(), "[windows]\n");
  std::filesystem::remove(IniPath());
  ASSERT_TRUE(WriteMainWindowPosition());
  EXPECT_FALSE(std::filesystem::exists(IniPath()));
  EXPECT_TRUE(platform->boxes.empty());
}

// A key added to a section that ends the file without a line end: each
// added line is a line of its own.
TEST_F(SettingsTest, KeysAddedAtTheEndOfTheFileGetLinesOfTheirOwn) {
  PutIni("[a]\n[Vantorel]");
  AppState.recentFiles = {"/d/one.dat"};
  // Unlike WriteSettings, this call adds the keys that the section lacks, in the order given here.
  ASSERT_TRUE(WriteSettingsKeys({SettingsKey::PosSize, SettingsKey::RecentFiles}, true));
  // The panel's left is 0 and not the 7700 of a first start, because no settings were read before.
  // The header gets its missing line end first.
  EXPECT_EQ(GetIni(), "[a]\n[Vantorel]\nPOS_SIZE= 0, 0, 6800, 7700, 0, 0\nRECENT_FILES=/d/one.dat;\n");
}
