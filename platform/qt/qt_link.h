// The link transport over local sockets. A topic "application|topic" is a
// socket in this user's private link folder (platform/link_folder.h); the
// server admits the same user only (user-only access, and each side checks
// its peer's user id), and every message is bounded in size
// (platform/link_frames.h). The program's link events run from the event
// loop, one at a time and never while a load runs: what arrives meanwhile
// waits, and of pushed data only the latest text is kept.
//
// What a peer can make the program hold is bounded: a conversation's read
// buffer takes one command, a conversation has one request in hand at a
// time, a peer that does not read its answers is not read from until it
// does (and is dropped when it stays so), and a hot link gets its next
// push only once the last one has gone out.
#pragma once
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/link_frames.h"
#include "platform/link_transport.h"

// The clipboard format of a link text "application|topic!item", and the
// time it was offered (ms since the epoch, as text).
extern const char* const kLinkMimeType;
extern const char* const kLinkTimeMimeType;

// The limits of the source side.
struct LinkLimits {
  int maxConversations = 8;       // served at once; more wait to be accepted
  int idleMs = 60000;             // a conversation with nothing to do is closed
  int partialMs = 10000;          // a message begun must be whole by then
  int stalledMs = 10000;          // a peer that does not read its answers is dropped
  qint64 pauseBytes = 64 << 10;   // unread answers beyond this: stop reading the peer
};

class QtLinkTransport : public QObject, public LinkTransport {
 public:
  QtLinkTransport();
  ~QtLinkTransport() override;

  std::string ClipboardLink() override;
  bool OfferLink(const std::string& link, std::string& error) override;
  bool OpenLink(const std::string& topic, const std::string& item, std::string& error) override;
  void CloseLink() override;
  bool StartSource(const std::string& topic, std::string& error) override;
  void StopSource() override;

  // Runs after each delivered event (the main window mirrors the menus).
  std::function<void()> afterEvent;
  // The socket path the source serves, empty when none.
  QString sourceName() const { return server_ ? server_->fullServerName() : QString(); }
  int conversationCount() const { return static_cast<int>(conversations_.size()); }
  LinkLimits limits;

 private:
  struct Conversation {
    int id = 0;
    QLocalSocket* socket = nullptr;
    LinkMessageReader reader;
    bool busy = false;        // a request of it waits for its answer
    bool paused = false;      // its answers are not being read
    QElapsedTimer quiet;      // since the last byte from it
    QElapsedTimer pausedFor;
    bool advising = false;    // a hot link to one of our items
    std::string item;
    bool versionKnown = false;
    uint64_t version = 0;
  };
  enum class ClientState { None, Advising, Open };
  void Queue(std::function<void()> event);
  void Deliver();
  void AcceptConversations();
  Conversation* Find(int id);
  void Process(int id);
  void Handle(Conversation& c, LinkMessage& m);
  void Answer(int id, const LinkAnswer& answer);
  void EndConversation(int id, bool failed);
  void Housekeeping();
  void PushItems();
  void ClientData();
  void ClientGone(bool broken, const std::string& reason = {});
  void DropClient();

  QLocalServer* server_ = nullptr;
  std::vector<std::unique_ptr<Conversation>> conversations_;
  int nextId_ = 1;
  QTimer housekeeping_;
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
