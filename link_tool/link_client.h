// The pieces of vantorel-link that talk to one topic: a connection with
// the peer checked, and whole messages in and out.
#pragma once
#include <QLocalSocket>
#include <string>

#include "platform/link_frames.h"

// The topics vantorel-link speaks to and serves by default.
extern const char* const kProgramApplication;  // "Vantorel"
extern const char* const kServeTopic;          // "VantorelLink|data"

// "T" with a "|" is a whole topic; otherwise it is the topic of `application`.
std::string FullTopic(const std::string& topic, const char* application);

// True when the program at the other end runs as this user.
bool PeerIsThisUser(QLocalSocket& socket);

class LinkConnection {
 public:
  // Connects to the program serving `topic`; false with the reason.
  bool Open(const std::string& topic, std::string& error);
  bool Send(LinkKind kind, const std::string& text);
  // Waits for one whole message; false on timeout, a closed or a bad peer.
  bool Receive(LinkMessage& m, int timeoutMs, std::string& error);
  QLocalSocket& socket() { return socket_; }

 private:
  QLocalSocket socket_;
  LinkMessageReader reader_;
};

int RunServe(const std::string& topic, const std::string& file);
