// A scripted link transport: records what the program asks of it and plays
// the other programs' side when the test says so. Events the program's own
// calls cause (the close of an open link) wait in a queue until Run().
#pragma once
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/link_transport.h"

class ScriptedLink : public LinkTransport {
 public:
  // --- script ---------------------------------------------------------
  std::string clipboardLink;     // what ClipboardLink answers (OfferLink sets it)
  bool openSucceeds = true;      // OpenLink's answer
  bool sourceSucceeds = true;    // StartSource's answer
  // The other program accepts the link / refuses it / pushes / ends it.
  void Accept();
  void Refuse(const std::string& reason = "refused");
  void Push(const std::string& text);
  void EndLink();
  void BreakLink();
  // Another program opens a conversation, sends a command, leaves, fails.
  void ClientOpens();
  LinkAnswer ClientExecutes(const std::string& command);
  void ClientLeaves();
  void ClientFails();
  // Delivers the queued events.
  void Run();

  // --- records --------------------------------------------------------
  std::vector<std::string> log;  // "open Calc|Book1 R1C1", "close", "serve Vantorel|0"
  bool linkOpen = false;         // the destination link is up (opened or accepted)
  std::string servedTopic;

  // --- LinkTransport --------------------------------------------------
  std::string ClipboardLink() override { return clipboardLink; }
  bool OfferLink(const std::string& link, std::string& error) override;
  bool OpenLink(const std::string& topic, const std::string& item, std::string& error) override;
  void CloseLink() override;
  bool StartSource(const std::string& topic, std::string& error) override;
  void StopSource() override { servedTopic.clear(); }

 private:
  bool pending_ = false;  // a link started but not yet accepted or refused
  std::deque<std::function<void()>> queue_;
};
