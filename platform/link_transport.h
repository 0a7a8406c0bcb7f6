// The link transport: conversations with other programs. As a destination
// the program holds one hot link to another program's item, whose source
// pushes the item's text on every change; as a source it serves its own
// topic to several conversations at once, takes execute commands and
// offers its windows as items. Events arrive through LinkEvents, only from
// the program's event loop (never from inside a call below).
#pragma once
#include <cstdint>
#include <string>

// What a request over a link is answered: positive, or negative with the
// reason (the text the program would have shown in a message box).
struct LinkAnswer {
  bool ok = true;
  std::string text;
};

class LinkEvents {
 public:
  virtual ~LinkEvents() = default;
  // Destination side.
  virtual void DestinationOpened() = 0;
  virtual void DestinationData(const std::string& text) = 0;
  virtual void DestinationClosed() = 0;
  virtual void DestinationError() = 0;
  // A link that OpenLink started could not be set up: the source refused
  // the item (with its reason) or did not answer.
  virtual void DestinationFailed(const std::string& reason) = 0;
  // Source side. Opened comes with the first conversation, Closed and
  // Error when the last one ends.
  virtual void SourceOpened() = 0;
  virtual void SourceClosed() = 0;
  virtual void SourceError() = 0;
  // An execute command and its answer.
  virtual LinkAnswer SourceExecute(const std::string& command) = 0;
  // A hot link to an item of this program: on ok, `text` is the item's
  // own name (an empty item means the current window).
  virtual LinkAnswer SourceAdvise(const std::string& item) = 0;
  // A fingerprint of the item's present state, false once it is gone; and
  // the text to push when the fingerprint changed.
  virtual bool SourceItemVersion(const std::string& item, uint64_t& version) = 0;
  virtual std::string SourceItemText(const std::string& item) = 0;
  // False while an event must wait (a load is running, or another event is
  // being handled); the transport keeps it and tries again later.
  virtual bool MayDeliver() = 0;
};

class LinkTransport {
 public:
  virtual ~LinkTransport() = default;
  void SetEvents(LinkEvents* events) { events_ = events; }
  // The link text last offered by Copy Link here or in another program
  // ("application|topic!item"), empty when there is none.
  virtual std::string ClipboardLink() = 0;
  // Offers a link text for Paste Link in this or another program; false
  // with the reason when it cannot.
  virtual bool OfferLink(const std::string& link, std::string& error) = 0;
  // Starts an automatic link to `item` of `topic` ("application|topic").
  // False with the reason when it cannot even be started (nobody serves
  // the topic); otherwise DestinationOpened or DestinationFailed follows.
  virtual bool OpenLink(const std::string& topic, const std::string& item, std::string& error) = 0;
  // Link mode none. A link that was open reports DestinationClosed.
  virtual void CloseLink() = 0;
  // Serves `topic` of this program until StopSource; false (with `error`)
  // when the name cannot be taken.
  virtual bool StartSource(const std::string& topic, std::string& error) = 0;
  virtual void StopSource() = 0;

 protected:
  LinkEvents* events_ = nullptr;
};

// The installed transport; without one every link fails to open.
void InstallLinkTransport(LinkTransport* transport);
LinkTransport& PLink();
