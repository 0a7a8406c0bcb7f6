/*
 * Plays the far side of a link for tests. The script calls such as Accept and ClientOpens go
 * straight to events_ before they return, while the LinkTransport calls write to log and set
 * state. linkOpen joins the two sides: OpenLink leaves it false until Accept, and Push, EndLink
 * and BreakLink do nothing without it.
 */
#include "platform/testing/scripted_link.h"

void ScriptedLink::Accept() {
  pending_ = false;
  linkOpen = true;
  events_->DestinationOpened();
}

void ScriptedLink::Refuse(const std::string& reason) {
  pending_ = false;
  events_->DestinationFailed(reason);
}

void ScriptedLink::Push(const std::string& text) {
  if (linkOpen) events_->DestinationData(text);
}

void ScriptedLink::EndLink() {
  if (!linkOpen) return;
  // Cleared before the event, so a handler that calls CloseLink finds the link down and queues no
  // second DestinationClosed.
  linkOpen = false;
  events_->DestinationClosed();
}

void ScriptedLink::BreakLink() {
  if (!linkOpen) return;
  linkOpen = false;
  events_->DestinationError();
}

void ScriptedLink::ClientOpens() { events_->SourceOpened(); }
LinkAnswer ScriptedLink::ClientExecutes(const std::string& command) { return events_->SourceExecute(command); }
void ScriptedLink::ClientLeaves() { events_->SourceClosed(); }
void ScriptedLink::ClientFails() { events_->SourceError(); }

void ScriptedLink::Run() {
  while (!queue_.empty()) {
    auto event = std::move(queue_.front());
    // The event leaves the queue before it runs; one that it queues in turn is delivered by this
    // same loop.
    queue_.pop_front();
    event();
  }
}

bool ScriptedLink::OfferLink(const std::string& link, std::string&) {
  log.push_back("offer " + link);
  clipboardLink = link;
  return true;
}

bool ScriptedLink::OpenLink(const std::string& topic, const std::string& item, std::string& error) {
  log.push_back("open " + topic + " " + item);
  if (!openSucceeds) {
    error = "No program serves the link topic " + topic;
    return false;
  }
  pending_ = true;
  return true;
}

void ScriptedLink::CloseLink() {
  log.push_back("close");
  pending_ = false;
  if (linkOpen) {
    linkOpen = false;
    queue_.push_back([this] { events_->DestinationClosed(); });
  }
}

bool ScriptedLink::StartSource(const std::string& topic, std::string& error) {
  log.push_back("serve " + topic);
  if (!sourceSucceeds) {
    error = "name in use";
    return false;
  }
  servedTopic = topic;
  return true;
}
