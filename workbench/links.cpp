#include "workbench/links.h"

#include <array>

#include "core/commands.h"
#include "core/fault.h"
#include "core/globals.h"
#include "workbench/load_pipeline.h"
#include "workbench/main_commands.h"
#include "core/numbers.h"
#include "core/report.h"
#include "core/status.h"
#include "workbench/work_guard.h"
#include "files/atomic_file.h"
#include "files/data_reader.h"
#include "workbench/link_commands.h"
#include "workbench/link_items.h"
#include "platform/platform.h"
#include "files/load_slots.h"

LinkBox DDEData;
bool PasteLinkChecked = false;

const char* const kNoPasteLinkText = "No DDE Paste Link data is available.";
const char* const kLinkDataFile = "/DdeData.txt";
const char* const kLinkApplication = "Vantorel";

namespace {
// The link's slot has shown a window of link data since the link opened.
bool g_linkWindowShown = false;
// An event is being handled: the next waits (loads run pending events).
bool g_handling = false;

struct Handling {
  Handling() { g_handling = true; }
  ~Handling() { g_handling = false; }
};

// The first slot 1..12 whose data set name is empty, 13 when none is.
int FirstFreeSlot() {
  int slot = 1;
  while (slot <= kMaxSlots && !WindowTable[slot].dataSetName.empty()) ++slot;
  return slot;
}

int LinkSlot() { return static_cast<int>(LeadingNumber(DDEData.tag)); }

void SetChecked(bool checked) {
  PasteLinkChecked = checked;
  PMdi().CommandsChanged();
}

// Link mode none: the transport ends an open link (and reports it).
void LinkModeNone() {
  if (DDEData.linkMode == 0) return;
  DDEData.linkMode = 0;
  PLink().CloseLink();
}

void SetupFailed() {
  SetChecked(false);
  LinkModeNone();
}

// Writes `text` to the link data file and runs it through the load
// pipeline with LinkState as it stands (-1 link data, 3 a command).
void LoadThroughFile(const std::string& text) {
  std::string path = PSystem().ProgramFolder() + kLinkDataFile;
  try {
    AtomicFile file(path);
    file.Write(LinkFileText(text));
    file.Commit();
  } catch (const Fault& f) {
    ReportOperationError(f.text(), "writing " + path);
    return;
  }
  LoadRequest.path = path;
  RunLoadPipeline("DDE");
}

class ProgramEvents : public LinkEvents {
 public:
  void DestinationOpened() override {
    Handling h;
    LinkState = 1;
    SetStatusText("Sucessful DDE Destination Connection");
    int slot = FirstFreeSlot();
    if (slot > kMaxSlots) {
      // Every slot is in use: no place for the data, so no link.
      PUi().MessageBox(kTooManyWindowsText, MsgIcon::Exclamation, MsgButtons::Ok, "");
      SetupFailed();
      return;
    }
    DDEData.tag = std::to_string(slot);
    g_linkWindowShown = false;
    SetChecked(true);
    // The source pushes the item's first text as soon as the link stands;
    // the clipboard's plain text is not loaded, for it need not be the
    // item's (it may be anything the user copied since, or the link text).
  }
  void DestinationData(const std::string& text) override {
    Handling h;
    CheckLinkWindow();
    if (DDEData.linkMode == 0) return;
    SetDdeDataText(text);
  }
  void DestinationClosed() override {
    Handling h;
    DDEData.linkMode = 0;
    LinkState = 0;
    SetChecked(false);
    // The window the link fed is no longer marked as fed.
    int slot = LinkSlot();
    std::string caption = PMdi().PlotCaption(slot);
    const std::string mark = " (DDE)";
    if (caption.size() >= mark.size() && caption.compare(caption.size() - mark.size(), mark.size(), mark) == 0)
      PMdi().SetPlotCaption(slot, caption.substr(0, caption.size() - mark.size()));
    SetStatusText("DDE Destination Connection closed");
    PUi().SetBusyPointer(false);
  }
  void DestinationError() override {
    Handling h;
    DDEData.linkMode = 0;
    LinkState = 0;
    SetChecked(false);
    SetStatusText("DDE Destination Link error");
  }
  void DestinationFailed(const std::string& reason) override {
    Handling h;
    SetupFailed();
    SetStatusText("The link was not opened: " + reason);
  }
  void SourceOpened() override { DdeSourceOpened(); }
  void SourceClosed() override { DdeSourceClosed(); }
  void SourceError() override { DdeSourceError(); }
  LinkAnswer SourceExecute(const std::string& command) override {
    Handling h;
    return RunLinkCommand(command);
  }
  LinkAnswer SourceAdvise(const std::string& item) override { return ServeWindowItem(item); }
  bool SourceItemVersion(const std::string& item, uint64_t& version) override {
    return WindowItemVersion(item, version);
  }
  std::string SourceItemText(const std::string& item) override { return WindowItemText(item); }
  bool MayDeliver() override {
    // Data and commands wait (the transport retries) while long work runs.
    return !g_handling && LinkState != -1 && LinkState != 3 && AppState.busyCode != kBusyLoading &&
           AppState.busyCode != kBusyDrawing && AppState.busyCode != kBusyAbort && !WorkRunning();
  }
};

ProgramEvents g_events;
}  // namespace

LinkEvents& ProgramLinkEvents() { return g_events; }

LinkStateDuring::LinkStateDuring(int16_t during, int16_t afterwards) : after(afterwards) { LinkState = during; }
LinkStateDuring::~LinkStateDuring() { LinkState = after; }

int FirstFreeLinkSlot() { return FirstFreeSlot(); }

void ResetLinks() {
  DDEData = LinkBox{};
  PasteLinkChecked = false;
  g_linkWindowShown = false;
  g_handling = false;
}

void ConnectLinkTransport(LinkTransport* transport) {
  InstallLinkTransport(transport);
  PLink().SetEvents(&g_events);
}

std::string LinkFileText(const std::string& text) {
  std::string body = text;
  if (!body.empty() && (body.back() == '\n' || body.back() == '\r')) body.pop_back();
  return body + "\n";
}

void CmdPasteLink() {
  if (PasteLinkChecked) {
    LinkModeNone();
    return;
  }
  PasteLinkText(PLink().ClipboardLink());
}

void PasteLinkText(const std::string& link) {
  try {
    size_t bang = link.find('!');
    if (bang != std::string::npos) {
      LinkModeNone();
      DDEData.linkTopic = link.substr(0, bang);
      DDEData.linkItem = link.substr(bang + 1);
      PUi().DoEvents();
      PUi().DoEvents();
    } else if (link.find('|') != std::string::npos) {
      LinkModeNone();
      DDEData.linkTopic = link;
      DDEData.linkItem.clear();
    } else {
      PUi().MessageBox(kNoPasteLinkText, MsgIcon::Information, MsgButtons::Ok, "");
      LinkState = 0;
      return;
    }
    DDEData.linkMode = 1;
    std::string error;
    if (!PLink().OpenLink(DDEData.linkTopic, DDEData.linkItem, error)) {
      SetupFailed();
      SetStatusText(error);
    }
  } catch (const std::exception&) {
    SetupFailed();
  }
}

void SetDdeDataText(const std::string& text) {
  DDEData.text = text;
  int slot = LinkSlot();
  if (slot >= 1 && slot <= kMaxSlots) AppState.firstLoadWindow = static_cast<uint8_t>(slot);
  if (PasteLinkChecked) {
    LinkStateDuring state(-1, 0);
    LoadThroughFile(text);
    if (SlotInUse(slot)) g_linkWindowShown = true;
    if (LinkRowsDropped > 0)
      SetStatusText("Link data: " + std::to_string(LinkRowsDropped) + " rows beyond the " +
                    std::to_string(kMaxSamples) + " samples of window " + std::to_string(slot) + " were dropped");
  }
  PUi().SetBusyPointer(false);
}

std::string WindowLinkText(int slot) {
  std::string topic = AppState.ddeTopic.empty() ? "0" : AppState.ddeTopic;
  return std::string(kLinkApplication) + "|" + topic + "!w" + std::to_string(slot);
}

void CmdCopyLink() {
  if (!SlotInUse(CurrentWindow)) {
    SetStatusText("Copy Link: no window is open");
    return;
  }
  std::string link = WindowLinkText(CurrentWindow);
  std::string error;
  if (PLink().OfferLink(link, error))
    SetStatusText("Link to window " + std::to_string(CurrentWindow) + " copied: " + link);
  else
    SetStatusText("Copy Link: " + error);
}

void LinkSlotReleased(int slot) {
  if (DDEData.linkMode != 0 && slot == LinkSlot()) LinkModeNone();
}

void CheckLinkWindow() {
  int slot = LinkSlot();
  if (DDEData.linkMode != 0 && g_linkWindowShown && !PMdi().HasPlotWindow(slot)) LinkSlotReleased(slot);
}

bool StartLinkSource(std::string& error) {
  std::string topic = AppState.ddeTopic.empty() ? "0" : AppState.ddeTopic;
  return PLink().StartSource(std::string(kLinkApplication) + "|" + topic, error);
}
