#include "platform/link_frames.h"

#include <charconv>
#include <utility>

namespace {
struct KindName {
  LinkKind kind;
  std::string_view name;
  size_t limit;
};
constexpr KindName kKinds[] = {
    {LinkKind::Advise, "ADVISE", kMaxLinkCommand}, {LinkKind::Exec, "EXEC", kMaxLinkCommand},
    {LinkKind::Ack, "ACK", kMaxLinkCommand},       {LinkKind::Nack, "NACK", kMaxLinkCommand},
    {LinkKind::Data, "DATA", kMaxLinkData},
};

// Socket paths are limited to 107 bytes; the folder takes some of them.
constexpr size_t kMaxSocketName = 80;

void AppendEncoded(std::string& out, std::string_view name) {
  static const char hex[] = "0123456789abcdef";
  for (char ch : name) {
    auto c = static_cast<unsigned char>(ch);
    if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      out += static_cast<char>(c);
    } else {
      out += '_';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
}
}  // namespace

std::string EncodeLinkMessage(LinkKind kind, std::string_view text) {
  std::string out;
  for (const KindName& k : kKinds)
    if (k.kind == kind) out = std::string(k.name);
  out += ' ';
  out += std::to_string(text.size());
  out += '\n';
  out += text;
  return out;
}

void LinkMessageReader::Fail(std::string why) {
  bad_ = true;
  buffer_.clear();
  start_ = 0;
  error_ = std::move(why);
}

void LinkMessageReader::Feed(std::string_view bytes) {
  if (bad_) return;
  // Drop what was taken before, so the buffer holds at most one message.
  if (start_ > 0) {
    buffer_.erase(0, start_);
    start_ = 0;
  }
  buffer_.append(bytes);
}

LinkMessageReader::Result LinkMessageReader::Next(LinkMessage& out) {
  if (bad_) return Result::Bad;
  std::string_view rest(buffer_);
  rest.remove_prefix(start_);
  size_t eol = rest.substr(0, kMaxLinkHeader).find('\n');
  if (eol == std::string_view::npos) {
    if (rest.size() < kMaxLinkHeader) return Result::Wait;
    Fail("Message refused: no message header (\"KIND LENGTH\" and a line end) in the first " +
         std::to_string(kMaxLinkHeader) + " bytes");
    return Result::Bad;
  }
  std::string_view header = rest.substr(0, eol);
  size_t blank = header.find(' ');
  const KindName* kind = nullptr;
  if (blank != std::string_view::npos)
    for (const KindName& k : kKinds)
      if (header.substr(0, blank) == k.name) kind = &k;
  std::string_view digits = blank == std::string_view::npos ? std::string_view() : header.substr(blank + 1);
  size_t length = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), length);
  if (!kind) {
    Fail("Message refused: unknown kind '" + std::string(header.substr(0, blank)) +
         "' (ADVISE, EXEC, ACK, NACK, DATA)");
    return Result::Bad;
  }
  if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) {
    Fail("Message refused: its length is not a number");
    return Result::Bad;
  }
  if (length > kind->limit) {
    Fail("Message refused: " + std::string(kind->name) + " of " + std::to_string(length) +
         " bytes, at most " + std::to_string(kind->limit) + " are taken");
    return Result::Bad;
  }
  if (rest.size() - eol - 1 < length) return Result::Wait;
  out.kind = kind->kind;
  out.text.assign(rest.substr(eol + 1, length));
  start_ += eol + 1 + length;
  return Result::Message;
}

std::string LinkSocketName(std::string_view topic, unsigned uid) {
  size_t bar = topic.find('|');
  if (bar == std::string_view::npos || bar == 0 || bar + 1 == topic.size()) return "";
  std::string name = "vantorel-link-" + std::to_string(uid) + "-";
  AppendEncoded(name, topic.substr(0, bar));
  name += '-';
  AppendEncoded(name, topic.substr(bar + 1));
  if (name.size() > kMaxSocketName) return "";
  return name;
}
