// The program's links with other programs, free of the window system.
//
// Destination: Data, Paste Link reads the link text another program put on
// the clipboard and opens a hot link to that item. The first data (the
// clipboard's text) and every update are written to the link data file and
// loaded through the load pipeline into one slot, chosen when the link
// opens, whose window the new data replace each time.
//
// Source: the main window serves its topic (AppState.ddeTopic); another
// program opens a conversation and sends execute commands, texts in the
// header keyword language, which run through the data reader in command
// mode (LinkState 3): every line is a header entry, no data, no windows.
#pragma once
#include <cstdint>
#include <string>

#include "platform/link_transport.h"

// The hidden text box that carries the destination link.
struct LinkBox {
  std::string text;       // the last text that arrived (or the last command)
  std::string tag;        // the slot the link's data go to, as text
  std::string linkTopic;  // application|topic
  std::string linkItem;
  int linkMode = 0;       // 0 none, 1 automatic
};
extern LinkBox DDEData;
// The check mark of Data, Paste Link: set while a destination link is open.
extern bool PasteLinkChecked;

extern const char* const kNoPasteLinkText;
// The link data file in the program's folder.
extern const char* const kLinkDataFile;

// Back to no link, no text, unchecked (with the other globals).
void ResetLinks();
// Installs `transport` and hands it the program's link events.
void ConnectLinkTransport(LinkTransport* transport);
LinkEvents& ProgramLinkEvents();

// Data, Paste Link (F3): opens a link from the clipboard, or closes the open one.
void CmdPasteLink();
// Opens a link to `link` ("application|topic!item") as Paste Link does
// with the link on the clipboard.
void PasteLinkText(const std::string& link);
// Data, Copy Link: offers the current window as a link item ("w3") of this
// program's topic, for Paste Link here or in another program.
void CmdCopyLink();
// The link text Copy Link offers for `slot`.
std::string WindowLinkText(int slot);
// Assigning DDEData.Text: while a link is open the text is loaded as link data.
void SetDdeDataText(const std::string& text);
// The window of `slot` was closed: when it is the link's slot, the link ends.
void LinkSlotReleased(int slot);
// Ends the link when the window it has fed is gone (for callers that learn
// of closed windows only afterwards).
void CheckLinkWindow();

// Starts serving the topic AppState.ddeTopic of this program ("Vantorel");
// false with the reason when the name is taken or cannot be served.
extern const char* const kLinkApplication;
bool StartLinkSource(std::string& error);

// The first slot 1..12 whose data set name is empty, 13 when none is.
int FirstFreeLinkSlot();

// LinkState for the length of a load, and `after` once it is over, also
// when the load ends with an error that no handler of the pipeline caught.
struct LinkStateDuring {
  int16_t after;
  LinkStateDuring(int16_t during, int16_t afterwards);
  ~LinkStateDuring();
  LinkStateDuring(const LinkStateDuring&) = delete;
  LinkStateDuring& operator=(const LinkStateDuring&) = delete;
};

// What a file written for a text holds: the text without a trailing line
// end, then one line end.
std::string LinkFileText(const std::string& text);
