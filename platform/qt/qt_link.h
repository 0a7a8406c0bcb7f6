// The link transport over local sockets. A topic "application|topic" is a
// socket whose name holds the user id; the server admits the same user
// only (user-only access, and each side checks its peer's user id), and
// every message is bounded in size (files/link_frames.h). The program's
// link events run from the event loop, one at a time and never while a
// load runs: what arrives meanwhile waits, and of pushed data only the
// latest text is kept.
#pragma once
#include <QLocalServer>
#include <QLocalSocket>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <deque>
#include <functional>
#include <optional>

#include "files/link_frames.h"
#include "platform/link_transport.h"

// The clipboard format of a link text "application|topic!item".
extern const char* const kLinkMimeType;

class QtLinkTransport : public QObject, public LinkTransport {
 public:
  QtLinkTransport();
  ~QtLinkTransport() override;

  std::string ClipboardLink() override;
  bool OpenLink(const std::string& topic, const std::string& item) override;
  void CloseLink() override;
  bool StartSource(const std::string& topic, std::string& error) override;
  void StopSource() override;

  // Runs after each delivered event (the main window mirrors the menus).
  std::function<void()> afterEvent;
  // The socket name the source serves, empty when none.
  QString sourceName() const { return server_ ? server_->serverName() : QString(); }

 private:
  enum class ClientState { None, Advising, Open };
  void Queue(std::function<void()> event);
  void Deliver();
  void AcceptConversation();
  void ConversationData();
  void DropConversation();
  void ClientData();
  void ClientGone(bool broken);
  void DropClient();

  QLocalServer* server_ = nullptr;
  QPointer<QLocalSocket> conversation_;
  LinkMessageReader conversationReader_;
  QPointer<QLocalSocket> client_;
  LinkMessageReader clientReader_;
  ClientState clientState_ = ClientState::None;
  QTimer adviseTimer_;
  // Pushed text waiting for its event; a newer text replaces it.
  std::optional<std::string> pendingData_;
  std::deque<std::function<void()>> queue_;
  QTimer retry_;
  bool delivering_ = false;
};
