#include "platform/qt/qt_link.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

const char* const kLinkMimeType = "application/x-vantorel-link";

namespace {
constexpr int kConnectTimeoutMs = 2000;
constexpr int kAdviseTimeoutMs = 5000;
constexpr int kRetryMs = 50;
// Execute commands waiting for their turn; beyond this the conversation's
// bytes stay in its (bounded) socket buffer until the queue drains.
constexpr size_t kMaxQueued = 16;
constexpr qint64 kReadBuffer = static_cast<qint64>(kMaxLinkData + kMaxLinkHeader);

// True when the program at the other end runs as this user.
bool SameUser(QLocalSocket* socket) {
#ifdef SO_PEERCRED
  struct ucred cred {};
  socklen_t len = sizeof cred;
  if (getsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0)
    return false;
  return cred.uid == getuid();
#else
  (void)socket;
  return true;  // user-only access of the socket file is the guard here
#endif
}

void Send(QLocalSocket* socket, LinkKind kind, const std::string& text = {}) {
  std::string bytes = EncodeLinkMessage(kind, text);
  socket->write(bytes.data(), static_cast<qint64>(bytes.size()));
  socket->flush();
}

void Drop(QLocalSocket* socket) {
  if (!socket) return;
  socket->disconnect();
  socket->abort();
  socket->deleteLater();
}
}  // namespace

QtLinkTransport::QtLinkTransport() {
  retry_.setSingleShot(true);
  connect(&retry_, &QTimer::timeout, this, [this] { Deliver(); });
  adviseTimer_.setSingleShot(true);
  connect(&adviseTimer_, &QTimer::timeout, this, [this] {
    if (clientState_ != ClientState::Advising) return;
    DropClient();
    Queue([this] { events_->DestinationFailed(); });
  });
}

QtLinkTransport::~QtLinkTransport() {
  Drop(client_);
  Drop(conversation_);
}

std::string QtLinkTransport::ClipboardLink() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (!data || !data->hasFormat(QString::fromLatin1(kLinkMimeType))) return "";
  QByteArray bytes = data->data(QString::fromLatin1(kLinkMimeType));
  if (static_cast<size_t>(bytes.size()) > kMaxLinkCommand) return "";
  return bytes.toStdString();
}

void QtLinkTransport::Queue(std::function<void()> event) {
  queue_.push_back(std::move(event));
  // Never from inside the call that caused the event.
  QTimer::singleShot(0, this, [this] { Deliver(); });
}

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
  if (!queue_.empty()) {
    retry_.start(kRetryMs);
  } else if (conversation_ && conversation_->bytesAvailable() > 0) {
    ConversationData();  // what waited while the queue was full
  }
}

// --- Source -----------------------------------------------------------

bool QtLinkTransport::StartSource(const std::string& topic, std::string& error) {
  StopSource();
  QString name = QString::fromStdString(LinkSocketName(topic, getuid()));
  if (name.isEmpty()) {
    error = "The topic cannot be served: " + topic;
    return false;
  }
  // A name that another program still serves is not taken over; a socket
  // file left by a program that ended is removed.
  QLocalSocket probe;
  probe.connectToServer(name);
  if (probe.waitForConnected(200)) {
    probe.abort();
    error = "Another program serves the topic " + topic;
    return false;
  }
  QLocalServer::removeServer(name);
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(name)) {
    error = server_->errorString().toStdString();
    delete server_;
    server_ = nullptr;
    return false;
  }
  connect(server_, &QLocalServer::newConnection, this, [this] { AcceptConversation(); });
  return true;
}

void QtLinkTransport::StopSource() {
  DropConversation();
  delete server_;
  server_ = nullptr;
}

void QtLinkTransport::AcceptConversation() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    // One conversation at a time, and only with this user's programs.
    if (conversation_ || !SameUser(socket)) {
      Drop(socket);
      continue;
    }
    conversation_ = socket;
    conversationReader_ = LinkMessageReader();
    socket->setReadBufferSize(kReadBuffer);
    connect(socket, &QLocalSocket::readyRead, this, [this] { ConversationData(); });
    connect(socket, &QLocalSocket::disconnected, this, [this] {
      DropConversation();
      Queue([this] { events_->SourceClosed(); });
    });
    Queue([this] { events_->SourceOpened(); });
    if (socket->bytesAvailable() > 0) ConversationData();
  }
}

void QtLinkTransport::ConversationData() {
  if (!conversation_ || queue_.size() >= kMaxQueued) return;
  QByteArray bytes = conversation_->readAll();
  conversationReader_.Feed(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
  LinkMessage m;
  LinkMessageReader::Result r;
  while ((r = conversationReader_.Next(m)) == LinkMessageReader::Result::Message) {
    if (m.kind == LinkKind::Exec) {
      QPointer<QLocalSocket> from = conversation_;
      Queue([this, from, text = std::move(m.text)] {
        bool accepted = events_->SourceExecute(text);
        if (from) Send(from, accepted ? LinkKind::Ack : LinkKind::Nack);
      });
    } else {
      // Requests and pokes of items are not offered.
      Send(conversation_, LinkKind::Nack);
    }
  }
  if (r == LinkMessageReader::Result::Bad) {
    DropConversation();
    Queue([this] { events_->SourceError(); });
  }
}

void QtLinkTransport::DropConversation() {
  Drop(conversation_);
  conversation_ = nullptr;
}

// --- Destination ------------------------------------------------------

bool QtLinkTransport::OpenLink(const std::string& topic, const std::string& item) {
  DropClient();
  QString name = QString::fromStdString(LinkSocketName(topic, getuid()));
  if (name.isEmpty() || item.size() > kMaxLinkCommand) return false;
  auto* socket = new QLocalSocket(this);
  socket->connectToServer(name);
  if (!socket->waitForConnected(kConnectTimeoutMs) || !SameUser(socket)) {
    Drop(socket);
    return false;
  }
  client_ = socket;
  clientReader_ = LinkMessageReader();
  clientState_ = ClientState::Advising;
  socket->setReadBufferSize(kReadBuffer);
  connect(socket, &QLocalSocket::readyRead, this, [this] { ClientData(); });
  connect(socket, &QLocalSocket::disconnected, this, [this] { ClientGone(false); });
  Send(socket, LinkKind::Advise, item);
  adviseTimer_.start(kAdviseTimeoutMs);
  return true;
}

void QtLinkTransport::CloseLink() {
  bool wasOpen = clientState_ == ClientState::Open;
  DropClient();
  if (wasOpen) Queue([this] { events_->DestinationClosed(); });
}

void QtLinkTransport::ClientData() {
  if (!client_) return;
  QByteArray bytes = client_->readAll();
  clientReader_.Feed(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
  LinkMessage m;
  LinkMessageReader::Result r;
  while ((r = clientReader_.Next(m)) == LinkMessageReader::Result::Message) {
    if (clientState_ == ClientState::Advising) {
      if (m.kind == LinkKind::Ack) {
        adviseTimer_.stop();
        clientState_ = ClientState::Open;
        Queue([this] { events_->DestinationOpened(); });
      } else {
        ClientGone(m.kind != LinkKind::Nack);
        return;
      }
    } else if (m.kind == LinkKind::Data) {
      // Only the latest text counts: the window shows the item as it is now.
      bool queued = pendingData_.has_value();
      pendingData_ = std::move(m.text);
      if (!queued)
        Queue([this] {
          if (!pendingData_) return;
          std::string text = std::move(*pendingData_);
          pendingData_.reset();
          events_->DestinationData(text);
        });
    }
  }
  if (r == LinkMessageReader::Result::Bad) ClientGone(true);
}

void QtLinkTransport::ClientGone(bool broken) {
  ClientState was = clientState_;
  DropClient();
  if (was == ClientState::Advising)
    Queue([this] { events_->DestinationFailed(); });
  else if (was == ClientState::Open)
    Queue([this, broken] { broken ? events_->DestinationError() : events_->DestinationClosed(); });
}

void QtLinkTransport::DropClient() {
  adviseTimer_.stop();
  pendingData_.reset();  // never handed to a later link
  Drop(client_);
  client_ = nullptr;
  clientState_ = ClientState::None;
}
