// Files from outside the File Operations dialog: the command line's words,
// loading several files in turn, the file type of a dropped file, and the
// recent-files list.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "workbench/load_files.h"
#include "workbench/startup.h"
#include "core/window_data.h"
#include "files/settings.h"
#include "support/fixture.h"
#include "files/load_slots.h"

TEST(CommandWords, TheWholeLineOrEachWord) {
  const std::set<std::string> existing = {"/d/a.csv", "/d/b.txt", "/d/my run.dat", "/d/x"};
  auto exists = [&](const std::string& p) { return existing.count(p) != 0; };
  using Words = std::vector<std::string>;
  struct Row {
    const char* name;
    Words words;
    Words files;  // empty: nothing to load
    const char* topic;
  };
  const Row rows[] = {
      {"no arguments", {}, {}, "0"},
      {"one file", {"/d/a.csv"}, {"/d/a.csv"}, "0"},
      {"two files, each a word", {"/d/a.csv", "/d/b.txt"}, {"/d/a.csv", "/d/b.txt"}, "0"},
      {"a name with a blank given as two words", {"/d/my", "run.dat"}, {"/d/my run.dat"}, "0"},
      {"a missing word is kept to be named", {"/d/a.csv", "/d/gone.dat"}, {"/d/a.csv", "/d/gone.dat"}, "0"},
      {"no word exists: the whole line", {"/d/no.dat", "/d/nix.dat"}, {"/d/no.dat /d/nix.dat"}, "0"},
      {"a word without a point is a file too", {"/d/a.csv", "/d/x"}, {"/d/a.csv", "/d/x"}, "0"},
      {"the quoted topic is not a file", {"'Lab", "3'", "/d/a.csv", "/d/b.txt"}, {"/d/a.csv", "/d/b.txt"}, "Lab 3"},
      {"a topic alone", {"'Lab", "3'"}, {}, "Lab 3"},
      {"an unclosed quote takes the rest", {"/d/a.csv", "'Lab", "/d/b.txt"}, {"/d/a.csv"}, "Lab /d/b.txt"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    CommandLine c = ParseCommandWords(r.words, exists);
    EXPECT_EQ(c.loadFile, !r.files.empty());
    EXPECT_EQ(c.files, r.files);
    EXPECT_EQ(c.ddeTopic, r.topic);
  }
}

TEST(DroppedFileType, FromTheExtensionWhereItTellsOne) {
  struct Row {
    const char* path;
    const char* lastUsed;
    const char* type;
  } rows[] = {
      {"/d/rc.lis", "Vantorel", "Spice"},   {"/d/RC.OUT", "DADiSP", "Spice"},
      {"/d/s.csv", "Spice", "Vantorel"},    {"/d/b.TXT", "DADiSP", "Vantorel"},
      {"/d/r.dat", "DADiSP", "DADiSP"},     {"/d/r.dat", "Spice", "Vantorel"},
      {"/d/r.dat", "Vantorel", "Vantorel"}, {"/d/raw", "DADiSP", "DADiSP"},
      {"/d.lis/raw", "Spice", "Spice"},     {"/d.lis/raw", "", "Vantorel"},
      {"/d/rc.raw", "Vantorel", "Spice Raw"},
  };
  for (const auto& r : rows) EXPECT_EQ(FileTypeForPath(r.path, r.lastUsed), r.type) << r.path << " " << r.lastUsed;
}

class LoadFiles : public VtTest {
 protected:
  void SetUp() override {
    VtTest::SetUp();
    // A reader that gives each file as many windows as its name has "w"s
    // before the point, and logs what it was asked.
    LoadPipelineSteps().readDataFile = [this] {
      std::string name = LoadRequest.path.substr(LoadRequest.path.rfind('/') + 1);
      int sets = static_cast<int>(std::count(name.begin(), name.begin() + static_cast<long>(name.find('.')), 'w'));
      log.push_back(name + " " + std::to_string(AppState.firstLoadWindow) + " " + LoadRequest.fileType);
      AppState.loadWindowCount = 0;
      for (int k = 0; k < sets; ++k) {
        if (!LoadSlotAvailable(AppState.firstLoadWindow + k)) break;
        CommitTestDataSet(AppState.firstLoadWindow + k);
      }
    };
    LoadPipelineSteps().readSpiceListing = LoadPipelineSteps().readDataFile;
    LoadPipelineSteps().drawPlot = [] {};
    LoadPipelineSteps().rescale = [](int) {};
  }
  std::string File(const std::string& name) {
    std::string p = (TempDir() / name).string();
    std::ofstream(p) << "x\n";
    return p;
  }
  std::vector<std::string> log;
};

TEST_F(LoadFiles, SeveralFilesLoadInTurnIntoConsecutiveWindows) {
  const std::string a = File("ww.csv"), b = File("w.lis"), c = File("www.dat");
  const std::string gone = (TempDir() / "gone.dat").string();
  LoadRequest.fileType = "DADiSP";
  platform->QueueAnswer(MsgAnswer::Ok);
  StartUpCommandLine(std::vector<std::string>{a, gone, b, c});
  // The command line keeps the last used type; each file starts after the
  // windows of the one before.
  EXPECT_EQ(log, (std::vector<std::string>{"ww.csv 1 DADiSP", "w.lis 3 DADiSP", "www.dat 4 DADiSP"}));
  EXPECT_EQ(platform->BoxTexts(), std::vector<std::string>{"Error: [File not found] Opening file " + gone});
  EXPECT_EQ(platform->boxes[0].icon, MsgIcon::Critical);
  EXPECT_TRUE(SlotInUse(6));
  EXPECT_FALSE(SlotInUse(7));
  // Newest first; the missing file is not in the list.
  EXPECT_EQ(AppState.recentFiles, (std::vector<std::string>{c, b, a}));
}

TEST_F(LoadFiles, ASingleMissingFileIsNamedAndNothingLoads) {
  const std::string gone = (TempDir() / "run 1.dat").string();
  platform->QueueAnswer(MsgAnswer::Ok);
  StartUpCommandLine(std::vector<std::string>{gone});
  EXPECT_EQ(platform->BoxTexts(), std::vector<std::string>{"Error: [File not found] Opening file " + gone});
  EXPECT_TRUE(log.empty());
}

TEST_F(LoadFiles, AFileNameThatIsNotUtf8OpensAsItsBytes) {
  const std::string odd = File(std::string("caf\xe9\xff.dat").insert(0, "w"));
  StartUpCommandLine(std::vector<std::string>{odd});
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(LoadRequest.path, odd);
  EXPECT_TRUE(SlotInUse(1));
}

TEST_F(LoadFiles, DroppedFilesTakeTheirTypeAndTheFirstFreeSlot) {
  WindowTable[1].dataSetName = "in use";
  LoadRequest.fileType = "DADiSP";
  const std::string lis = File("w.lis"), csv = File("w.csv");
  LoadFilesInTurn({lis, csv}, FirstFreeSlot(), FileTypeRule::FromExtension);
  EXPECT_EQ(log, (std::vector<std::string>{"w.lis 2 Spice", "w.csv 3 Vantorel"}));
}

TEST_F(LoadFiles, TheRecentListKeepsTheNewestSixOnceEachAndIsStored) {
  std::ofstream(TempDir() / "WIN.INI") << "[Vantorel]\nVERSION_ID=2.1\nTYPE=1,2,0,0\n\n[other]\nx=1\n";
  std::vector<std::string> files;
  for (int i = 0; i < 8; ++i) files.push_back(File("w" + std::to_string(i) + ";50%.dat"));
  for (const auto& f : files) NoteRecentFile(f);
  NoteRecentFile(files[4]);  // again: moves to the top
  const std::vector<std::string> expected = {files[4], files[7], files[6], files[5], files[3], files[2]};
  EXPECT_EQ(AppState.recentFiles, expected);
  EXPECT_GE(platform->commandsChanged, 9);

  // Stored under its own key, at the end of the section; read back whole.
  std::ifstream in(TempDir() / "WIN.INI");
  std::string ini((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(ini.find("TYPE=1,2,0,0\nRECENT_FILES="), std::string::npos) << ini;
  EXPECT_NE(ini.find("%3B50%25.dat;"), std::string::npos) << ini;
  EXPECT_NE(ini.find("\n\n[other]\nx=1\n"), std::string::npos) << ini;
  AppState.recentFiles.clear();
  ReadSettings();
  EXPECT_EQ(AppState.recentFiles, expected);

  // A relative name is kept as an absolute one; a file gone since is named
  // when chosen and leaves the list.
  std::filesystem::remove(files[7]);
  platform->QueueAnswer(MsgAnswer::Ok);
  OpenRecentFile(2);
  EXPECT_EQ(platform->BoxTexts().back(), "Error: [File not found] Opening file " + files[7]);
  EXPECT_EQ(AppState.recentFiles.size(), 5u);
  OpenRecentFile(1);
  EXPECT_EQ(log.back(), "w4;50%.dat 1 Vantorel");
  EXPECT_EQ(AppState.recentFiles.front(), files[4]);
}

TEST(RecentFiles, CaptionsShowTheNameAndTheFolder) {
  EXPECT_EQ(RecentFileCaption(1, "/home/ann/run 1.dat"), "&1 run 1.dat  (/home/ann)");
  EXPECT_EQ(RecentFileCaption(2, "/a&b/r&d.csv"), "&2 r&&d.csv  (/a&&b)");
  EXPECT_EQ(RecentFileCaption(3, "/top.dat"), "&3 top.dat  (/)");
}
