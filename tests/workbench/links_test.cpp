// The link rules through the scripted transport: Paste Link, the hot link's
// data loaded into one slot, the close and error paths, and the source
// side's execute commands.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "workbench/load_pipeline.h"
#include "workbench/main_commands.h"
#include "core/window_data.h"
#include "workbench/link_items.h"
#include "workbench/links.h"
#include "platform/testing/scripted_link.h"
#include "support/fixture.h"
#include "workbench/reset.h"
#include "files/load_slots.h"

namespace {

class LinksTest : public VtTest {
 protected:
  void SetUp() override {
    VtTest::SetUp();
    ResetLinks();
    ConnectLinkTransport(&link);
    LoadRequest.fileType = "Vantorel";
  }
  void TearDown() override {
    InstallLinkTransport(nullptr);
    ResetLinks();
    VtTest::TearDown();
  }
  // The user copies in another program and chooses Paste Link; the other
  // program accepts the link.
  void OpenLink(const std::string& data) {
    link.clipboardLink = "Calc|Book1!R1C1:R3C2";
    platform->clipboard = "not the item's text";
    CmdPasteLink();
    link.Accept();
    link.Push(data);  // the source's first push
  }
  std::string LinkFile() {
    std::ifstream in(platform->programFolder + kLinkDataFile, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  bool StatusSeen(const std::string& text) const {
    for (const auto& s : platform->statusHistory)
      if (s == text) return true;
    return false;
  }
  ScriptedLink link;
};

TEST_F(LinksTest, PasteLinkTakesTopicAndItemFromTheClipboardLink) {
  struct Row { const char* clip; const char* topic; const char* item; bool opens; } rows[] = {
      {"Calc|Book1!R1C1:R10C2", "Calc|Book1", "R1C1:R10C2", true},
      {"Calc|Book1!A!B", "Calc|Book1", "A!B", true},  // the first "!" ends the topic
      {"Calc|Book1", "Calc|Book1", "", true},         // the whole topic, no item
      {"", "", "", false},
      {"plain text", "", "", false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.clip);
    ResetLinks();
    link.log.clear();
    platform->boxes.clear();
    LinkState = 5;
    link.clipboardLink = r.clip;
    if (!r.opens) platform->QueueAnswer(MsgAnswer::Ok);
    int before = platform->doEventsCount;
    CmdPasteLink();
    // An item is set after the pending events ran twice.
    EXPECT_EQ(platform->doEventsCount - before, *r.item ? 2 : 0);
    EXPECT_EQ(DDEData.linkTopic, r.topic);
    EXPECT_EQ(DDEData.linkItem, r.item);
    EXPECT_EQ(DDEData.linkMode, r.opens ? 1 : 0);
    if (r.opens) {
      ASSERT_EQ(link.log.size(), 1u);
      EXPECT_EQ(link.log[0], std::string("open ") + r.topic + " " + r.item);
      EXPECT_TRUE(platform->boxes.empty());
    } else {
      EXPECT_TRUE(link.log.empty());
      ASSERT_EQ(platform->boxes.size(), 1u);
      EXPECT_EQ(platform->boxes[0].text, "No DDE Paste Link data is available.");
      EXPECT_EQ(platform->boxes[0].icon, MsgIcon::Information);
      EXPECT_EQ(LinkState, 0);
    }
    EXPECT_FALSE(PasteLinkChecked);  // checked only once the link opened
  }
}

TEST_F(LinksTest, LinkDataLoadIntoTheFirstFreeSlotAndEveryUpdateReplacesIt) {
  WindowTable[1].dataSetName = "one";
  WindowTable[2].dataSetName = "two";
  OpenLink("0\t1\n1\t4\n2\t9\n");
  EXPECT_TRUE(StatusSeen(" Sucessful DDE Destination Connection"));
  EXPECT_TRUE(PasteLinkChecked);
  EXPECT_EQ(DDEData.tag, "3");
  EXPECT_EQ(LinkState, 0);  // back to 0 after the load
  ASSERT_TRUE(SlotInUse(3));
  EXPECT_EQ(WindowTable[3].numSamples, 3);
  EXPECT_FLOAT_EQ(SlotSamples[3].at(3, 1), 9.0f);
  const std::string caption = platform->plotWindows[3].caption;
  ASSERT_GE(caption.size(), 6u);
  EXPECT_EQ(caption.substr(caption.size() - 6), " (DDE)");
  EXPECT_EQ(LinkFile(), "0\t1\n1\t4\n2\t9\n");

  // The update lands in slot 3 again, also after slot 4 filled up meanwhile.
  WindowTable[4].dataSetName = "four";
  link.Push("0\t5\n1\t6\n2\t7\n3\t8\n");
  EXPECT_EQ(DDEData.text, "0\t5\n1\t6\n2\t7\n3\t8\n");
  EXPECT_EQ(WindowTable[3].numSamples, 4);
  EXPECT_FLOAT_EQ(SlotSamples[3].at(4, 1), 8.0f);
  EXPECT_EQ(WindowTable[4].dataSetName, "four");
  EXPECT_EQ(platform->plotWindows[3].showCount, 2);
}

TEST_F(LinksTest, TheLinkFileLosesOnlyATrailingLineEnd) {
  struct Row { const char* pushed; const char* written; } rows[] = {
      {"1 2\n", "1 2\n"}, {"1 2\r\n", "1 2\r\n"}, {"1 2\r", "1 2\n"},
      {"1 2", "1 2\n"},   // no line end: the last digit stays
      {"", "\n"},
  };
  for (const Row& r : rows) EXPECT_EQ(LinkFileText(r.pushed), r.written) << r.pushed;
}

TEST_F(LinksTest, TheLinkEndsByPasteLinkBySourceOrByError) {
  enum class End { PasteLink, SourceEnds, Error };
  for (End end : {End::PasteLink, End::SourceEnds, End::Error}) {
    SCOPED_TRACE(static_cast<int>(end));
    ResetGlobals();
    ResetLinks();
    platform->plotWindows.clear();
    OpenLink("0 1\n1 2\n");
    ASSERT_TRUE(PasteLinkChecked);
    LinkState = 1;
    if (end == End::PasteLink) {
      CmdPasteLink();
      EXPECT_EQ(link.log.back(), "close");
      link.Run();
    } else if (end == End::SourceEnds) {
      link.EndLink();
    } else {
      link.BreakLink();
    }
    EXPECT_FALSE(PasteLinkChecked);
    EXPECT_EQ(DDEData.linkMode, 0);
    EXPECT_EQ(LinkState, 0);
    if (end == End::Error) {
      EXPECT_EQ(platform->status, " DDE Destination Link error");
    } else {
      EXPECT_EQ(platform->status, " DDE Destination Connection closed");
      // The window keeps its data and loses the link's mark.
      EXPECT_EQ(platform->plotWindows[1].caption, " 1: " + WindowTable[1].dataSetName);
    }
    // A late update of a closed link changes nothing.
    link.Push("0 7\n1 8\n");
    EXPECT_FLOAT_EQ(SlotSamples[1].at(2, 1), 2.0f);
  }
}

TEST_F(LinksTest, AFailedSetupUnchecksWithoutABoxAndSaysWhyInTheStatusLine) {
  link.clipboardLink = "Calc|Book1!A1";
  link.openSucceeds = false;
  CmdPasteLink();
  EXPECT_FALSE(PasteLinkChecked);
  EXPECT_EQ(DDEData.linkMode, 0);
  EXPECT_EQ(platform->status, " No program serves the link topic Calc|Book1");

  link.openSucceeds = true;
  CmdPasteLink();
  EXPECT_EQ(DDEData.linkMode, 1);
  link.Refuse("No open window is named 'A1' (items are w1 .. w12).");  // the other program does not know the item
  EXPECT_FALSE(PasteLinkChecked);
  EXPECT_EQ(DDEData.linkMode, 0);
  EXPECT_EQ(platform->status, " The link was not opened: No open window is named 'A1' (items are w1 .. w12).");
  EXPECT_TRUE(platform->boxes.empty());
}

TEST_F(LinksTest, WithEverySlotInUseTheLinkIsNotKept) {
  for (int s = 1; s <= kMaxSlots; ++s) WindowTable[s].dataSetName = std::to_string(s) + ".dat";
  platform->QueueAnswer(MsgAnswer::Ok);
  OpenLink("0 1\n1 2\n");
  EXPECT_EQ(platform->BoxTexts().back(), kTooManyWindowsText);
  link.Run();
  EXPECT_FALSE(PasteLinkChecked);
  EXPECT_EQ(DDEData.linkMode, 0);
  EXPECT_EQ(LinkState, 0);
  EXPECT_FALSE(link.linkOpen);
}

TEST_F(LinksTest, ClosingTheLinksWindowEndsTheLink) {
  WindowTable[1].dataSetName = "one";
  OpenLink("0 1\n1 2\n");
  ASSERT_EQ(DDEData.tag, "2");
  LinkSlotReleased(1);  // another window: the link stays
  EXPECT_EQ(DDEData.linkMode, 1);
  UnloadPlotWindow(2);  // closing the link's own window ends the link
  EXPECT_EQ(DDEData.linkMode, 0);
  link.Run();
  EXPECT_FALSE(PasteLinkChecked);

  // Learnt only afterwards: the next update finds the window gone.
  platform->plotWindows.erase(2);
  WindowTable[2].dataSetName.clear();
  OpenLink("0 1\n1 2\n");
  ASSERT_EQ(DDEData.tag, "2");
  platform->plotWindows.erase(2);
  WindowTable[2].dataSetName.clear();
  link.Push("0 3\n1 4\n");
  EXPECT_EQ(DDEData.linkMode, 0);
  EXPECT_FALSE(SlotInUse(2));
}

TEST_F(LinksTest, SourceConversationStatesAndPasteLinkEnabling) {
  link.ClientOpens();
  EXPECT_EQ(LinkState, 2);
  EXPECT_FALSE(Commands.pasteLinkEnabled);
  EXPECT_EQ(platform->status, "Sucessful DDE Source Connection");
  link.ClientLeaves();
  EXPECT_EQ(LinkState, 0);
  EXPECT_TRUE(Commands.pasteLinkEnabled);
  EXPECT_EQ(platform->status, "DDE Source Connection closed");
  link.ClientOpens();
  link.ClientFails();
  EXPECT_EQ(LinkState, 0);
  EXPECT_TRUE(Commands.pasteLinkEnabled);
  EXPECT_EQ(platform->status, "DDE Source Link error");
}

TEST_F(LinksTest, AnExecuteCommandRunsItsHeaderLinesAndCreatesNoWindow) {
  WindowTable[1].dataSetName = "kept";
  SlotSamples[1].Redim(2, 1);
  SlotSamples[1].at(2, 1) = 42.0f;
  WindowTable[1].numSamples = 2;
  for (bool active : {false, true}) {
    SCOPED_TRACE(active);
    Commands.active = active;
    platform->statusHistory.clear();
    link.ClientOpens();
    EXPECT_TRUE(link.ClientExecutes("comment=Remote run " + std::to_string(active) + "\n").ok);
    EXPECT_EQ(AppState.comment, "Remote run " + std::to_string(active));
    EXPECT_EQ(DDEData.text, "comment=Remote run " + std::to_string(active) + "\n");
    EXPECT_EQ(LinkState, 2);
    EXPECT_TRUE(StatusSeen("DDE command executing ..."));
    EXPECT_EQ(StatusSeen("DDE command complete"), !active);
    // No window was created or replaced; the data stay, no slot is taken.
    EXPECT_TRUE(platform->plotWindows.empty());
    EXPECT_EQ(WindowTable[1].dataSetName, "kept");
    EXPECT_FALSE(SlotInUse(2));
    EXPECT_FLOAT_EQ(SlotSamples[1].at(2, 1), 42.0f);
    EXPECT_TRUE(platform->boxes.empty());
  }
}

TEST_F(LinksTest, AnExecuteCommandDuringAHotLinkIsNotLoadedAsData) {
  OpenLink("0 1\n1 2\n");
  ASSERT_EQ(platform->plotWindows[1].showCount, 1);
  link.ClientOpens();
  EXPECT_TRUE(link.ClientExecutes("comment=While linked").ok);
  EXPECT_EQ(AppState.comment, "While linked");
  EXPECT_EQ(platform->plotWindows[1].showCount, 1);
  EXPECT_EQ(platform->plotWindows.size(), 1u);
  EXPECT_FALSE(SlotInUse(2));
  EXPECT_FLOAT_EQ(SlotSamples[1].at(2, 1), 2.0f);
  EXPECT_TRUE(PasteLinkChecked);
  EXPECT_TRUE(platform->boxes.empty());
  // A Spice type from an earlier load does not read the command as a listing.
  LoadRequest.fileType = "Spice";
  EXPECT_TRUE(link.ClientExecutes("comment=Spice before").ok);
  EXPECT_EQ(AppState.comment, "Spice before");
  EXPECT_EQ(LoadRequest.fileType, "Spice");
}

TEST_F(LinksTest, EventsWaitWhileALoadRunsOrAnotherEventIsHandled) {
  LinkEvents& events = ProgramLinkEvents();
  EXPECT_TRUE(events.MayDeliver());
  struct Row { int16_t busy; int16_t linkState; bool may; } rows[] = {
      {kBusyLoading, 0, false}, {kBusyDrawing, 0, false}, {kBusyAbort, 0, false},
      {kBusyIdle, -1, false},   {kBusyIdle, 3, false},    {kBusyIdle, 2, true},
      {kBusySizing, 1, true},
  };
  for (const Row& r : rows) {
    AppState.busyCode = r.busy;
    LinkState = r.linkState;
    EXPECT_EQ(events.MayDeliver(), r.may) << r.busy << " " << r.linkState;
  }
  AppState.busyCode = kBusyIdle;
  LinkState = 0;
  // A load runs pending events: a link event that comes in then waits.
  bool seen = true;
  link.clipboardLink = "Calc|Book1";
  platform->clipboard = "0 1\n1 2\n";
  CmdPasteLink();
  platform->onDoEvents = [&] { seen = seen && !events.MayDeliver(); };
  link.Accept();
  link.Push("0 1\n1 2\n");
  EXPECT_GT(platform->doEventsCount, 0);
  EXPECT_TRUE(seen);
}

TEST_F(LinksTest, TheSourceServesTheCommandLineTopic) {
  std::string error;
  AppState.ddeTopic = "0";
  EXPECT_TRUE(StartLinkSource(error));
  AppState.ddeTopic = "Rig 4";
  EXPECT_TRUE(StartLinkSource(error));
  EXPECT_EQ(link.log, (std::vector<std::string>{"serve Vantorel|0", "serve Vantorel|Rig 4"}));
  link.sourceSucceeds = false;
  EXPECT_FALSE(StartLinkSource(error));
  EXPECT_EQ(error, "name in use");
}

}  // namespace

namespace {

std::string Rows(int count, int factor) {
  std::string text;
  for (int i = 0; i < count; ++i) text += std::to_string(i) + "," + std::to_string(i * factor % 1000) + "\n";
  return text;
}

class LinkLimitsTest : public LinksTest {
 protected:
  // Windows 1 and 2 loaded from a file, as a user would have them.
  void LoadTwoWindows() {
    std::string path = (TempDir() / "two.dat").string();
    std::ofstream(path) << "DataSet=one\nsignal=a; b\nmap=1; 2\nData\n0, 1, 2\n1, 3, 4\n2, 5, 6\n";
    LoadRequest.path = path;
    AppState.firstLoadWindow = 1;
    RunLoadPipeline("test");
    ASSERT_TRUE(SlotInUse(1) && SlotInUse(2));
    CurrentWindow = 1;
    LoadWorkArray(1);
  }
};

TEST_F(LinkLimitsTest, APushBeyondTheSamplesOfAWindowFillsTheLinksWindowOnly) {
  LoadTwoWindows();
  const std::vector<float> second = SlotSamples[2].data;
  const std::string secondName = WindowTable[2].dataSetName;
  OpenLink("0,1\n1,2\n");
  ASSERT_EQ(DDEData.tag, "3");
  platform->boxes.clear();
  struct Case {
    const char* name;
    std::string text;
    int samples;
    const char* status;
  } cases[] = {
      {"40000 rows", Rows(40000, 7), 32767, " Link data: 7233 rows beyond the 32767 samples of window 3 were dropped"},
      {"two data sets", "0,1\n1,2\n2,3\n\nDataSet=more\nData\n5,5\n6,6\n",
       3, " Link data: 2 rows beyond the 32767 samples of window 3 were dropped"},
      {"entries for two windows", "signal=mine; theirs\ndataset=x; y\n0,1\n1,2\n", 2, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    link.Push(c.text);
    EXPECT_EQ(WindowTable[3].numSamples, c.samples);
    EXPECT_FALSE(SlotInUse(4));
    EXPECT_EQ(SlotSamples[2].data, second);
    EXPECT_EQ(WindowTable[2].signalNames[1], "b");
    EXPECT_EQ(WindowTable[2].dataSetName, secondName);
    if (c.status) EXPECT_TRUE(StatusSeen(c.status));
  }
  EXPECT_EQ(WindowTable[3].signalNames[1], "mine");
  EXPECT_TRUE(platform->boxes.empty());
  EXPECT_FLOAT_EQ(SlotSamples[3].at(2, 1), 2.0f);
}

TEST_F(LinkLimitsTest, CommandsChangeTheWindowsTheyAddressAndSayWhatTheyCouldNot) {
  LoadTwoWindows();
  struct Case {
    const char* command;
    bool ok;
    const char* answer;  // the start of the negative answer
  } cases[] = {
      {"plot_type=hist", true, ""},
      {"set_x=0.5, 1.5; 1, 2", true, ""},
      {"signal=Renamed", true, ""},
      {"dataset=; Second", true, ""},
      {"set_y=1, 2; 3, 4; 5, 6", false, "Window 3 is not open: entry 3 of 'set_y=1, 2; 3, 4; 5, 6' was not applied"},
      {"bogus=1", false, "Unrecognized data header keyword. File type: Vantorel\n'bogus=1'\nContinue anyway ?"},
      {"map=1", false, "A map entry applies to data being loaded"},
      {"marker=99999", false, "Error: [Overflow] Reading MARKER line"},
      {"zoom=full\nnonsense\nredraw", false, "Unrecognized data header keyword"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    LinkAnswer a = link.ClientExecutes(c.command);
    EXPECT_EQ(a.ok, c.ok) << a.text;
    EXPECT_EQ(a.text.substr(0, std::string(c.answer).size()), c.answer);
  }
  EXPECT_TRUE(platform->boxes.empty());  // not one box for a command
  // Entry 1 went to the current window, entry 2 to the next slot.
  EXPECT_FLOAT_EQ(WindowTable[1].xMin, 0.5f);
  EXPECT_FLOAT_EQ(WindowTable[2].xMax, 2.0f);
  EXPECT_EQ(WindowTable[1].signalNames[1], "Renamed");
  EXPECT_EQ(WindowTable[2].signalNames[1], "b");
  EXPECT_EQ(WindowTable[1].plotType, 2);
  EXPECT_EQ(platform->plotWindows[2].caption, " 2: Second");
  EXPECT_FLOAT_EQ(WindowTable[1].yMin, 1.0f);  // entries before the missing window count
  EXPECT_FLOAT_EQ(WindowTable[2].yMin, 3.0f);
  EXPECT_EQ(WindowTable[1].numSignals, 1);  // the map changed nothing
  EXPECT_FALSE(SlotInUse(3));

  // With no window open, a window command says so.
  UnloadPlotWindow(1);
  UnloadPlotWindow(2);
  CurrentWindow = 0;
  for (const char* command : {"set_x=0, 1", "zoom=full", "marker=1, 1", "redraw"}) {
    LinkAnswer a = link.ClientExecutes(command);
    EXPECT_FALSE(a.ok) << command;
    EXPECT_EQ(a.text, std::string("No window is open for the command '") + command + "'");
  }
  EXPECT_TRUE(platform->boxes.empty());
}

TEST_F(LinkLimitsTest, WithTwelveWindowsOpenCommandsStillApplyAndOpenFileSaysWhy) {
  std::string path = (TempDir() / "twelve.dat").string();
  std::ofstream(path) << "map=1;1;1;1;1;1;1;1;1;1;1;1\nData\n0, 1\n1, 3\n";
  LoadRequest.path = path;
  AppState.firstLoadWindow = 1;
  RunLoadPipeline("test");
  ASSERT_TRUE(SlotInUse(12));
  CurrentWindow = 12;
  LoadWorkArray(12);
  EXPECT_TRUE(link.ClientExecutes("zoom=full").ok);
  EXPECT_EQ(WindowTable[12].viewArea, 4);
  LinkAnswer a = link.ClientExecutes("open_file=" + path);
  EXPECT_FALSE(a.ok);
  EXPECT_EQ(a.text, kTooManyWindowsText);
  EXPECT_TRUE(platform->boxes.empty());
}

}  // namespace

namespace {

TEST_F(LinksTest, WindowItemsNameOpenWindowsAndChangeTheirFingerprintWithTheirData) {
  WindowTable[3].dataSetName = "three";
  WindowTable[3].numSamples = 2;
  WindowTable[3].numSignals = 1;
  SlotSamples[3].Redim(2, 1);
  CurrentWindow = 3;
  struct Row { const char* item; int slot; bool served; } rows[] = {
      {"w3", 3, true}, {"W3", 3, true}, {" 3 ", 3, true}, {"", 3, true},
      {"w4", 4, false}, {"w0", 0, false}, {"w13", 0, false}, {"w", 0, false}, {"3a", 0, false}, {"w-1", 0, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.item);
    EXPECT_EQ(WindowItemSlot(r.item), r.slot);
    LinkAnswer a = ServeWindowItem(r.item);
    EXPECT_EQ(a.ok, r.served);
    if (r.served) EXPECT_EQ(a.text, "w3");
  }
  uint64_t before = 0, after = 0;
  ASSERT_TRUE(WindowItemVersion("w3", before));
  SlotSamples[3].at(2, 1) = 5.0f;
  ASSERT_TRUE(WindowItemVersion("w3", after));
  EXPECT_NE(before, after);
  ASSERT_TRUE(WindowItemVersion("w3", before));
  EXPECT_EQ(before, after);  // nothing changed: nothing to push
  EXPECT_FALSE(WindowItemVersion("w4", after));
}

}  // namespace
