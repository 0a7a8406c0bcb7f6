/*
 * Holds one blocking conversation over a local socket: open it by topic, then send and receive
 * whole messages. The topic leads to a socket path, and a connection counts as open only once the
 * peer's user has been checked. Received bytes collect in a reader that lasts as long as the
 * connection, so a message may arrive in pieces.
 */
#include "link_client.h"

#include <sys/socket.h>
#include <unistd.h>

#include "platform/link_folder.h"

const char* const kProgramApplication = "Vantorel";
const char* const kServeTopic = "VantorelLink|data";

std::string FullTopic(const std::string& topic, const char* application) {
  if (topic.find('|') != std::string::npos) return topic;
  return std::string(application) + "|" + topic;
}

// Asks the kernel who is at the other end, so the answer does not depend on anything the peer
// sends. A failed query counts as another user.
bool PeerIsThisUser(QLocalSocket& socket) {
  struct ucred cred {};
  socklen_t len = sizeof cred;
  if (getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0)
    return false;
  return cred.uid == getuid();
}

bool LinkConnection::Open(const std::string& topic, std::string& error) {
  std::string path = LinkSocketPath(topic, error);
  if (path.empty()) return false;
  socket_.connectToServer(QString::fromStdString(path));
  if (!socket_.waitForConnected(2000)) {
    error = "No program serves the link topic " + topic;
    return false;
  }
  if (!PeerIsThisUser(socket_)) {
    socket_.abort();
    error = "The program serving " + topic + " runs as another user";
    return false;
  }
  return true;
}

bool LinkConnection::Send(LinkKind kind, const std::string& text) {
  std::string bytes = EncodeLinkMessage(kind, text);
  if (socket_.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()))
    return false;
  // write() only queues the bytes; this loop pushes them out without an event loop. The 5 seconds
  // apply to each wait, not to the whole message.
  while (socket_.bytesToWrite() > 0)
    if (!socket_.waitForBytesWritten(5000)) return false;
  return true;
}

bool LinkConnection::Receive(LinkMessage& m, int timeoutMs, std::string& error) {
  for (;;) {
    // Messages already buffered come first: one read can bring several, and waiting on the socket
    // then could time out with an answer in hand.
    switch (reader_.Next(m)) {
      case LinkMessageReader::Result::Message: return true;
      case LinkMessageReader::Result::Bad: error = reader_.error(); return false;
      case LinkMessageReader::Result::Wait: break;
    }
    // waitForReadyRead() waits for new bytes, so bytes that have already arrived must be checked
    // for first.
    if (socket_.bytesAvailable() == 0 && !socket_.waitForReadyRead(timeoutMs)) {
      error = socket_.state() == QLocalSocket::ConnectedState ? "No answer in time"
                                                               : "The program ended the conversation";
      return false;
    }
    QByteArray b = socket_.readAll();
    reader_.Feed(std::string_view(b.constData(), static_cast<size_t>(b.size())));
  }
}
