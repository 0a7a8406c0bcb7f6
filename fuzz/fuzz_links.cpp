// Fuzzes the reading of link messages: the input is the byte stream of a
// conversation, fed in chunks whose sizes the first byte picks. Whole
// messages must come out within their bounds, the reader must never hold
// more than one message's bytes beyond a chunk, and a stream encoded again
// from its messages must read back the same.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/link_frames.h"
#include "platform/link_folder.h"

namespace {
size_t Limit(LinkKind kind) {
  switch (kind) {
    case LinkKind::Data: return kMaxLinkData;
    default: return kMaxLinkCommand;  // commands, items and answers
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t chunk = 1 + data[0] % 64;
  std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  LinkMessageReader reader;
  std::vector<LinkMessage> got;
  bool bad = false;
  for (size_t at = 0; at < bytes.size() && !bad; at += chunk) {
    reader.Feed(bytes.substr(at, chunk));
    LinkMessage m;
    LinkMessageReader::Result r;
    while ((r = reader.Next(m)) == LinkMessageReader::Result::Message) {
      if (m.text.size() > Limit(m.kind)) std::abort();
      got.push_back(m);
    }
    if (r == LinkMessageReader::Result::Bad) bad = true;
    if (reader.buffered() > kMaxLinkHeader + kMaxLinkData + chunk) std::abort();
  }
  std::string again;
  for (const LinkMessage& m : got) again += EncodeLinkMessage(m.kind, m.text);
  LinkMessageReader check;
  check.Feed(again);
  for (const LinkMessage& m : got) {
    LinkMessage back;
    if (check.Next(back) != LinkMessageReader::Result::Message || back.kind != m.kind || back.text != m.text)
      std::abort();
  }
  // The socket name of any topic holds no path separator.
  // and reads back as that topic, with its names in lower case.
  std::string topic(bytes.substr(0, 200));
  std::string name = LinkSocketName(topic, 1000);
  if (name.find('/') != std::string::npos) std::abort();
  if (!name.empty()) {
    std::string lower = topic;
    for (char& c : lower)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (TopicOfSocketName(name, 1000) != lower) std::abort();
  }
  return 0;
}
