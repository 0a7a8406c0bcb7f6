// The link transport: conversations with other programs. As a destination
// the program holds one hot link to another program's item, whose source
// pushes the item's text on every change; as a source it serves its own
// topic and takes execute commands. Events arrive through LinkEvents, only
// from the program's event loop (never from inside a call below).
#pragma once
#include <string>

class LinkEvents {
 public:
  virtual ~LinkEvents() = default;
  // Destination side.
  virtual void DestinationOpened() = 0;
  virtual void DestinationData(const std::string& text) = 0;
  virtual void DestinationClosed() = 0;
  virtual void DestinationError() = 0;
  // A link that OpenLink started could not be set up (no such source, or
  // the source refused the item).
  virtual void DestinationFailed() = 0;
  // Source side: one conversation at a time.
  virtual void SourceOpened() = 0;
  virtual void SourceClosed() = 0;
  virtual void SourceError() = 0;
  // An execute command; true acknowledges it as accepted.
  virtual bool SourceExecute(const std::string& command) = 0;
  // False while an event must wait (a load is running, or another event is
  // being handled); the transport keeps it and tries again later.
  virtual bool MayDeliver() = 0;
};

class LinkTransport {
 public:
  virtual ~LinkTransport() = default;
  void SetEvents(LinkEvents* events) { events_ = events; }
  // The link text another program placed on the clipboard when the user
  // copied ("application|topic!item"), empty when there is none.
  virtual std::string ClipboardLink() = 0;
  // Starts an automatic link to `item` of `topic` ("application|topic").
  // False when it cannot even be started; otherwise DestinationOpened or
  // DestinationFailed follows.
  virtual bool OpenLink(const std::string& topic, const std::string& item) = 0;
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
