// The messages of a link conversation over a local socket. A message is a
// header line "KIND LENGTH\n" followed by LENGTH bytes of text:
//   ADVISE item    destination -> source: start a hot link to the item
//   EXEC command   destination -> source: run an execute command
//   ACK / NACK     source -> destination: the request was accepted / refused;
//                  a NACK carries the reason (the message the program
//                  would have shown), an ACK may carry a short text
//   DATA text      source -> destination: the item's text, on every change
// Sizes are bounded: a peer cannot make the program hold more than one
// message of at most kMaxLinkData bytes.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

enum class LinkKind { Advise, Exec, Ack, Nack, Data };

constexpr size_t kMaxLinkHeader = 32;            // "DATA 16777216\n" and room
constexpr size_t kMaxLinkData = 16u << 20;       // a pushed text
constexpr size_t kMaxLinkCommand = 64u << 10;    // an execute command or an item name

struct LinkMessage {
  LinkKind kind = LinkKind::Ack;
  std::string text;
};

std::string EncodeLinkMessage(LinkKind kind, std::string_view text = {});

// Collects the bytes of a conversation and takes whole messages out of
// them. A malformed header, an unknown kind or a size over its bound makes
// the reader bad for good: the conversation is to be dropped.
class LinkMessageReader {
 public:
  enum class Result { Wait, Message, Bad };
  void Feed(std::string_view bytes);
  // The next whole message into `out`.
  Result Next(LinkMessage& out);
  bool bad() const { return bad_; }
  size_t buffered() const { return buffer_.size() - start_; }
  // Why the reader went bad, for the answer to the peer.
  const std::string& error() const { return error_; }

 private:
  void Fail(std::string why);
  std::string buffer_;
  size_t start_ = 0;
  bool bad_ = false;
  std::string error_;
};

// The local socket name of a topic "application|topic" for the user `uid`:
// both names in lower case (link names do not depend on case), every byte
// other than a-z and 0-9 as "_xx", so that no name can hold a path
// separator. Empty when the topic has no "|", either name is empty or the
// result would be too long for a socket path.
std::string LinkSocketName(std::string_view topic, unsigned uid);
