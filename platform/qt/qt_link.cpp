/*
 * Carries link conversations over local sockets in both roles: as a source with several peers and
 * as a destination with one connection. Incoming bytes pass through a message reader, and whole
 * messages become closures on queue_, which Deliver runs from the event loop while MayDeliver()
 * allows. A peer's request goes from Process through Handle and the queue to Answer, which lets
 * Process take the next one; the conversation is busy in between. Hot link data skips the queue:
 * PushItems compares item versions and sends changed texts. Deliver and PushItems share
 * delivering_, so neither runs inside the other.
 */
#include "platform/qt/qt_link.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>
#include <QMimeData>
#include <algorithm>

#include "platform/link_folder.h"

const char* const kLinkMimeType = "application/x-vantorel-link";
const char* const kLinkTimeMimeType = "application/x-vantorel-link-time";

namespace {
constexpr int kConnectTimeoutMs = 2000;
constexpr int kAdviseTimeoutMs = 5000;
constexpr int kRetryMs = 50;
// Also the precision of the time limits: a conversation past its limit is noticed up to about 200
// ms later, and so is a changed item of a hot link.
constexpr int kHousekeepingMs = 200;
// What a conversation may hold unparsed: one whole command and its header.
constexpr qint64 kConversationBuffer = static_cast<qint64>(kMaxLinkCommand + kMaxLinkHeader);
constexpr qint64 kClientBuffer = static_cast<qint64>(kMaxLinkData + kMaxLinkHeader);

// True when the program at the other end runs as this user.
bool SameUser(QLocalSocket* socket) {
#ifdef SO_PEERCRED
  struct ucred cred {};
  socklen_t len = sizeof cred;
  // The kernel supplies these credentials, not the peer's messages. When they cannot be read the
  // peer counts as another user.
  if (getsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0)
    return false;
  return cred.uid == getuid();
#else
  (void)socket;
  return true;  // the private link folder is the guard here
#endif
}

// Data is not shortened here, so the caller checks its size first. What the system does not take
// at the flush stays in the socket's buffer and shows in bytesToWrite(), which Process and
// PushItems use to hold back.
void Send(QLocalSocket* socket, LinkKind kind, const std::string& text = {}) {
  // Answers are short texts; only pushed data may be long.
  std::string bytes = EncodeLinkMessage(kind, kind == LinkKind::Data ? text : text.substr(0, kMaxLinkCommand));
  socket->write(bytes.data(), static_cast<qint64>(bytes.size()));
  socket->flush();
}

void Drop(QLocalSocket* socket) {
  if (!socket) return;
  // Cuts the socket's signals first; otherwise abort() could emit disconnected and come back into
  // EndConversation or ClientGone. The deletion is put off because the call may come from one of
  // the socket's own signals.
  socket->disconnect();
  socket->abort();
  socket->deleteLater();
}

void Feed(LinkMessageReader& reader, const QByteArray& bytes) {
  reader.Feed(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}
}  // namespace

QtLinkTransport::QtLinkTransport() {
  retry_.setSingleShot(true);
  connect(&retry_, &QTimer::timeout, this, [this] { Deliver(); });
  adviseTimer_.setSingleShot(true);
  connect(&adviseTimer_, &QTimer::timeout, this, [this] {
    if (clientState_ != ClientState::Advising) return;
    DropClient();
    Queue([this] { events_->DestinationFailed("The link source did not answer."); });
  });
  housekeeping_.setInterval(kHousekeepingMs);
  connect(&housekeeping_, &QTimer::timeout, this, [this] { Housekeeping(); });
}

QtLinkTransport::~QtLinkTransport() {
  Drop(client_);
  StopSource();
}

// --- The link clipboard -------------------------------------------------

std::string QtLinkTransport::ClipboardLink() {
  // Of a link on the clipboard and one in the link clipboard file (which
  // "vantorel-link copy" and programs without a shared clipboard use), the
  // one offered last counts; a clipboard link without a time counts as new.
  std::string fromClipboard;
  qint64 clipboardMs = -1;
  if (const QMimeData* data = QGuiApplication::clipboard()->mimeData();
      data && data->hasFormat(QString::fromLatin1(kLinkMimeType))) {
    QByteArray bytes = data->data(QString::fromLatin1(kLinkMimeType));
    // A link that is too long leaves the string empty and so counts as no link, and the file
    // decides.
    if (static_cast<size_t>(bytes.size()) <= kMaxLinkCommand) fromClipboard = bytes.toStdString();
    bool ok = false;
    qint64 t = data->data(QString::fromLatin1(kLinkTimeMimeType)).toLongLong(&ok);
    clipboardMs = ok ? t : INT64_MAX;
  }
  std::string fromFile;
  int64_t fileMs = 0;
  if (!ReadLinkClipboard(fromFile, fileMs)) fromFile.clear();
  if (fromFile.empty()) return fromClipboard;
  if (fromClipboard.empty()) return fromFile;
  // With a file time of 2000 and a clipboard time of 1500 the file wins; equal times go to the
  // clipboard, and no file time exceeds the INT64_MAX of a link without a time.
  return fileMs > clipboardMs ? fromFile : fromClipboard;
}

// Offers the link in both places that ClipboardLink reads. The result tells of the file alone: the
// clipboard is already set when writing the file fails.
bool QtLinkTransport::OfferLink(const std::string& link, std::string& error) {
  auto* data = new QMimeData;
  QByteArray bytes = QByteArray::fromStdString(link);
  data->setData(QString::fromLatin1(kLinkMimeType), bytes);
  data->setData(QString::fromLatin1(kLinkTimeMimeType),
                QByteArray::number(QDateTime::currentMSecsSinceEpoch()));
  data->setText(QString::fromStdString(link));
  QGuiApplication::clipboard()->setMimeData(data);
  return WriteLinkClipboard(link, error);
}

// --- Events -------------------------------------------------------------

void QtLinkTransport::Queue(std::function<void()> event) {
  queue_.push_back(std::move(event));
  // Never from inside the call that caused the event.
  QTimer::singleShot(0, this, [this] { Deliver(); });
}

// A call that comes while an event runs, say from a nested event loop, returns at once, which
// keeps events in order and one at a time. MayDeliver() is asked again before each event: if it
// turns false after the first of three, the other two stay queued and are tried again after
// kRetryMs.
void QtLinkTransport::Deliver() {
  if (delivering_ || !events_) return;
  delivering_ = true;
  while (!queue_.empty() && events_->MayDeliver()) {
    auto event = std::move(queue_.front());
    queue_.pop_front();
    event();
    if (afterEvent) afterEvent();
  }
  delivering_ = false;
  if (!queue_.empty()) retry_.start(kRetryMs);
}

// --- Source -------------------------------------------------------------

bool QtLinkTransport::StartSource(const std::string& topic, std::string& error) {
  // The former source ends first, so it is gone even when the new topic cannot be served.
  StopSource();
  QString name = QString::fromStdString(LinkSocketPath(topic, error));
  if (name.isEmpty()) return false;
  // A name that another program still serves is not taken over; a socket
  // file left by a program that ended is removed.
  QLocalSocket probe;
  probe.connectToServer(name);
  if (probe.waitForConnected(200)) {
    probe.abort();
    error = "Another program serves the link topic " + topic;
    return false;
  }
  QLocalServer::removeServer(name);
  server_ = new QLocalServer(this);
  // Must come before listen(), which creates the socket with these access rights.
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(name)) {
    error = "The link topic " + topic + " cannot be served: " + server_->errorString().toStdString();
    delete server_;
    server_ = nullptr;
    return false;
  }
  connect(server_, &QLocalServer::newConnection, this, [this] { AcceptConversations(); });
  housekeeping_.start();
  return true;
}

// Ends the conversations without EndConversation, so no closing event is queued. The sockets are
// children of the server and would be deleted with it; dropping them first keeps their signals
// from arriving during that.
void QtLinkTransport::StopSource() {
  housekeeping_.stop();
  for (auto& c : conversations_) Drop(c->socket);
  conversations_.clear();
  delete server_;
  server_ = nullptr;
}

// Callbacks and queued events hold an id instead of a pointer, since the conversation may end
// before they run. Ids count upwards, so a late callback gets null here and not a newer
// conversation.
QtLinkTransport::Conversation* QtLinkTransport::Find(int id) {
  for (auto& c : conversations_)
    if (c->id == id) return c.get();
  return nullptr;
}

void QtLinkTransport::AcceptConversations() {
  if (!server_) return;
  // Beyond the limit a new conversation waits in the server's queue (and
  // then in the system's) until one ends; it is not turned away.
  while (static_cast<int>(conversations_.size()) < limits.maxConversations && server_->hasPendingConnections()) {
    QLocalSocket* socket = server_->nextPendingConnection();
    if (!socket) break;
    if (!SameUser(socket)) {
      Drop(socket);
      continue;
    }
    auto c = std::make_unique<Conversation>();
    c->id = nextId_++;
    c->socket = socket;
    c->quiet.start();
    // Bytes beyond this stay in the system's socket buffer, which in the end makes the peer wait.
    socket->setReadBufferSize(kConversationBuffer);
    const int id = c->id;
    connect(socket, &QLocalSocket::readyRead, this, [this, id] { Process(id); });
    connect(socket, &QLocalSocket::bytesWritten, this, [this, id] {
      if (Conversation* c = Find(id); c && c->paused) Process(id);
    });
    connect(socket, &QLocalSocket::disconnected, this, [this, id] { EndConversation(id, false); });
    // Taken before the new one is added: SourceOpened is queued on the step from no conversation
    // to one. With three peers at once it comes for the first, and the closing event when the last
    // has ended.
    bool first = conversations_.empty();
    conversations_.push_back(std::move(c));
    if (first) Queue([this] { events_->SourceOpened(); });
    // Bytes may have arrived before readyRead was connected, and no signal would come for those.
    Process(id);
  }
}

// Takes at most one message per call. While the conversation is busy it does not even read, so
// further requests stay in the socket until Answer calls again.
void QtLinkTransport::Process(int id) {
  Conversation* c = Find(id);
  if (!c || c->busy) return;
  if (c->socket->bytesToWrite() > limits.pauseBytes) {
    // Its answers are not being read: read no more of its requests.
    if (!c->paused) c->pausedFor.start();
    c->paused = true;
    return;
  }
  c->paused = false;
  // Never more unparsed bytes than one whole command.
  qint64 room = kConversationBuffer - static_cast<qint64>(c->reader.buffered());
  // With 300 bytes still unparsed, at most kConversationBuffer - 300 are read. With no room left
  // the reader is still asked below, as it may hold a whole message.
  if (room > 0 && c->socket->bytesAvailable() > 0) {
    Feed(c->reader, c->socket->read(room));
    c->quiet.start();
  }
  LinkMessage m;
  switch (c->reader.Next(m)) {
    case LinkMessageReader::Result::Message:
      Handle(*c, m);
      // The next request of this conversation in a later turn of the
      // event loop, so that other conversations get theirs in between.
      if (Conversation* again = Find(id); again && !again->busy)
        QTimer::singleShot(0, this, [this, id] { Process(id); });
      break;
    case LinkMessageReader::Result::Bad:
      // Send flushes before EndConversation aborts the socket; what the system has not taken by
      // then is discarded.
      Send(c->socket, LinkKind::Nack, c->reader.error());
      EndConversation(id, true);
      break;
    case LinkMessageReader::Result::Wait:
      break;
  }
}

// The queued closures take the id and the moved text, not c or m, which may be gone when they run.
// A refused request leaves the conversation open and not busy, so its next message is handled as
// usual.
void QtLinkTransport::Handle(Conversation& c, LinkMessage& m) {
  const int id = c.id;
  if (m.kind == LinkKind::Exec) {
    c.busy = true;
    Queue([this, id, text = std::move(m.text)] { Answer(id, events_->SourceExecute(text)); });
  } else if (m.kind == LinkKind::Advise && !c.advising) {
    c.busy = true;
    Queue([this, id, item = std::move(m.text)] {
      LinkAnswer a = events_->SourceAdvise(item);
      // Looked up after SourceAdvise, as the conversation may have ended while the request was
      // queued or being answered.
      if (Conversation* c = Find(id); c && a.ok) {
        c->advising = true;
        // On success the answer's text is the item name that PushItems will ask for, and the Ack
        // goes out empty; on failure the text stays and goes out with the Nack.
        c->item = a.text;
        // Makes the first push happen whatever the item's version is, even 0.
        c->versionKnown = false;
        a.text.clear();
      }
      Answer(id, a);
      // Called directly, PushItems would return at once, because delivering_ is still set during
      // this event.
      QTimer::singleShot(0, this, [this] { PushItems(); });
    });
  } else {
    Send(c.socket, LinkKind::Nack,
         c.advising ? "This conversation holds a hot link already." : "Only ADVISE and EXEC requests are taken.");
  }
}

void QtLinkTransport::Answer(int id, const LinkAnswer& answer) {
  Conversation* c = Find(id);
  if (!c) return;
  Send(c->socket, answer.ok ? LinkKind::Ack : LinkKind::Nack, answer.text);
  c->busy = false;
  c->quiet.start();  // a long command is no idle time
  // Requests that arrived while the conversation was busy were left unread, and their readyRead
  // has passed; this call picks them up.
  QTimer::singleShot(0, this, [this, id] { Process(id); });
}

// An id that has ended already is ignored, so two causes may both report the same end. The value
// of failed counts only for the last conversation: if one peer fails and another then closes
// normally, SourceClosed alone is queued.
void QtLinkTransport::EndConversation(int id, bool failed) {
  auto it = std::find_if(conversations_.begin(), conversations_.end(), [id](auto& c) { return c->id == id; });
  if (it == conversations_.end()) return;
  Drop((*it)->socket);
  conversations_.erase(it);
  if (conversations_.empty())
    Queue([this, failed] { failed ? events_->SourceError() : events_->SourceClosed(); });
  // A conversation that waited for its turn takes the place.
  QTimer::singleShot(0, this, [this] { AcceptConversations(); });
}

void QtLinkTransport::Housekeeping() {
  // Collected first and ended after the loop, because EndConversation erases from the vector being
  // walked.
  std::vector<std::pair<int, bool>> ending;  // id, failed
  for (auto& c : conversations_) {
    if (c->paused) {
      if (c->socket->bytesToWrite() <= limits.pauseBytes) {
        QTimer::singleShot(0, this, [this, id = c->id] { Process(id); });
      } else if (c->pausedFor.elapsed() > limits.stalledMs) {
        ending.emplace_back(c->id, true);  // it does not read what it asked for
      }
      continue;
    }
    // Waiting for our own answer counts neither as idle nor as a stalled message.
    if (c->busy) continue;
    // With the default limits, five bytes buffered and 10001 ms of quiet end the conversation as
    // failed. With nothing buffered it has 60000 ms, and a hot link has no idle limit.
    if (c->reader.buffered() > 0 && c->quiet.elapsed() > limits.partialMs)
      ending.emplace_back(c->id, true);  // half a message, and the rest does not come
    else if (!c->advising && c->reader.buffered() == 0 && c->quiet.elapsed() > limits.idleMs)
      ending.emplace_back(c->id, false);
  }
  for (auto [id, failed] : ending) EndConversation(id, failed);
  PushItems();
  AcceptConversations();
}

// Queued events go first, so nothing is pushed while one waits or runs. Setting delivering_ here
// keeps Deliver out while the program is asked for versions and texts.
void QtLinkTransport::PushItems() {
  if (delivering_ || !events_ || !queue_.empty() || !events_->MayDeliver()) return;
  delivering_ = true;
  std::vector<int> gone;
  for (auto& c : conversations_) {
    // The next push only once the last one has gone out.
    if (!c->advising || c->busy || c->socket->bytesToWrite() > 0) continue;
    uint64_t version = 0;
    if (!events_->SourceItemVersion(c->item, version)) {
      gone.push_back(c->id);  // the window closed: so does its link
      continue;
    }
    // Versions are compared for equality only. If the item goes from 4 through 5 and 6 to 7
    // between two calls, the peer gets one text, that of 7.
    if (c->versionKnown && version == c->version) continue;
    c->version = version;
    c->versionKnown = true;
    std::string text = events_->SourceItemText(c->item);
    // The version is noted already, so a text too long to send is not fetched again until the item
    // changes.
    if (text.size() <= kMaxLinkData) Send(c->socket, LinkKind::Data, text);
  }
  delivering_ = false;
  for (int id : gone) EndConversation(id, false);
}

// --- Destination --------------------------------------------------------

bool QtLinkTransport::OpenLink(const std::string& topic, const std::string& item, std::string& error) {
  // The former link ends here without an event, also when the new one then fails.
  DropClient();
  QString name = QString::fromStdString(LinkSocketPath(topic, error));
  if (name.isEmpty()) return false;
  if (item.size() > kMaxLinkCommand) {
    error = "The link item is too long.";
    return false;
  }
  auto* socket = new QLocalSocket(this);
  socket->connectToServer(name);
  if (!socket->waitForConnected(kConnectTimeoutMs) || !SameUser(socket)) {
    Drop(socket);
    error = "No program serves the link topic " + topic;
    return false;
  }
  client_ = socket;
  // A fresh reader, so that half a message from the former link cannot mix with the new one.
  clientReader_ = LinkMessageReader();
  clientState_ = ClientState::Advising;
  socket->setReadBufferSize(kClientBuffer);
  connect(socket, &QLocalSocket::readyRead, this, [this] { ClientData(); });
  connect(socket, &QLocalSocket::disconnected, this, [this] { ClientGone(false); });
  Send(socket, LinkKind::Advise, item);
  // Returning true means that the request is on its way. DestinationOpened or DestinationFailed
  // follows through the queue, unless the link is closed or replaced first.
  adviseTimer_.start(kAdviseTimeoutMs);
  return true;
}

void QtLinkTransport::CloseLink() {
  // Read before DropClient resets it. Closing a link that is still waiting for its Ack queues no
  // event.
  bool wasOpen = clientState_ == ClientState::Open;
  DropClient();
  if (wasOpen) Queue([this] { events_->DestinationClosed(); });
}

void QtLinkTransport::ClientData() {
  if (!client_) return;
  Feed(clientReader_, client_->readAll());
  LinkMessage m;
  LinkMessageReader::Result r;
  while ((r = clientReader_.Next(m)) == LinkMessageReader::Result::Message) {
    if (clientState_ == ClientState::Advising) {
      if (m.kind == LinkKind::Ack) {
        adviseTimer_.stop();
        clientState_ = ClientState::Open;
        Queue([this] { events_->DestinationOpened(); });
      } else {
        // Before the link is open, ClientGone reports the reason alone; an empty one gets a
        // standard text.
        ClientGone(m.kind != LinkKind::Nack, m.kind == LinkKind::Nack ? m.text : std::string());
        return;
      }
    } else if (m.kind == LinkKind::Data) {
      // Only the latest text counts: the window shows the item as it is now.
      bool queued = pendingData_.has_value();
      // If A, B and C arrive before the event runs, one event is queued and it delivers C.
      pendingData_ = std::move(m.text);
      if (!queued)
        Queue([this] {
          // DropClient may have emptied this while the event waited; then there is nothing to
          // deliver.
          if (!pendingData_) return;
          std::string text = std::move(*pendingData_);
          pendingData_.reset();
          events_->DestinationData(text);
        });
    }
  }
  if (r == LinkMessageReader::Result::Bad) ClientGone(true);
}

void QtLinkTransport::ClientGone(bool broken, const std::string& reason) {
  // DropClient resets the state, so it is kept here to choose the event. With no link in hand
  // nothing is queued.
  ClientState was = clientState_;
  DropClient();
  if (was == ClientState::Advising)
    Queue([this, reason] {
      events_->DestinationFailed(reason.empty() ? "The link source ended the conversation." : reason);
    });
  else if (was == ClientState::Open)
    Queue([this, broken] { broken ? events_->DestinationError() : events_->DestinationClosed(); });
}

// Queues no event itself; callers that have something to report do so afterwards. Calling it
// without a client is harmless, as Drop accepts null.
void QtLinkTransport::DropClient() {
  adviseTimer_.stop();
  pendingData_.reset();  // never handed to a later link
  Drop(client_);
  client_ = nullptr;
  clientState_ = ClientState::None;
}
