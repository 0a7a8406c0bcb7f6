// The messages of a link conversation: whole messages out of any split of
// the bytes, and a bad or oversized header ends the conversation.
#include <gtest/gtest.h>

#include "platform/link_frames.h"

namespace {

TEST(LinkFrames, MessagesComeOutWholeHoweverTheBytesAreSplit) {
  const std::string text = "comment=Run 4\r\nset_x=0, 10\n";
  std::string bytes = EncodeLinkMessage(LinkKind::Exec, text) + EncodeLinkMessage(LinkKind::Ack) +
                      EncodeLinkMessage(LinkKind::Data, std::string("a\0b", 3));
  EXPECT_EQ(bytes.substr(0, 8), "EXEC 27\n");
  for (size_t chunk : {size_t(1), size_t(3), size_t(7), bytes.size()}) {
    SCOPED_TRACE(chunk);
    LinkMessageReader reader;
    std::vector<LinkMessage> got;
    for (size_t at = 0; at < bytes.size(); at += chunk) {
      reader.Feed(std::string_view(bytes).substr(at, chunk));
      LinkMessage m;
      while (reader.Next(m) == LinkMessageReader::Result::Message) got.push_back(m);
    }
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].kind, LinkKind::Exec);
    EXPECT_EQ(got[0].text, text);
    EXPECT_EQ(got[1].kind, LinkKind::Ack);
    EXPECT_EQ(got[1].text, "");
    EXPECT_EQ(got[2].kind, LinkKind::Data);
    EXPECT_EQ(got[2].text, std::string("a\0b", 3));
    EXPECT_EQ(reader.buffered(), 0u);
  }
}

TEST(LinkFrames, BadHeadersAndOversizedMessagesEndTheConversation) {
  const std::string cases[] = {
      "HELLO 3\nabc",                                        // unknown kind
      "EXEC\n",                                              // no length
      "EXEC -1\nx",                                          // not a count
      "EXEC 1x\nx",
      "EXEC  1\nx",
      "NACK " + std::to_string(kMaxLinkCommand + 1) + "\n",  // an answer is a short text
      "EXEC " + std::to_string(kMaxLinkCommand + 1) + "\n",  // over its bound
      "DATA " + std::to_string(kMaxLinkData + 1) + "\n",
      "DATA 99999999999999999999999\n",                      // beyond any number
      std::string(kMaxLinkHeader, 'A'),                      // a header that never ends
  };
  for (const std::string& c : cases) {
    SCOPED_TRACE(c.substr(0, 40));
    LinkMessageReader reader;
    reader.Feed(c);
    LinkMessage m;
    EXPECT_EQ(reader.Next(m), LinkMessageReader::Result::Bad);
    // Bad for good: later bytes are not looked at.
    reader.Feed(EncodeLinkMessage(LinkKind::Ack));
    EXPECT_EQ(reader.Next(m), LinkMessageReader::Result::Bad);
    EXPECT_LE(reader.buffered(), c.size());
  }
  // At its bound a message is fine, and waits for all of its bytes.
  LinkMessageReader reader;
  reader.Feed("EXEC " + std::to_string(kMaxLinkCommand) + "\n");
  LinkMessage m;
  EXPECT_EQ(reader.Next(m), LinkMessageReader::Result::Wait);
  reader.Feed(std::string(kMaxLinkCommand, 'x'));
  EXPECT_EQ(reader.Next(m), LinkMessageReader::Result::Message);
  EXPECT_EQ(m.text.size(), kMaxLinkCommand);
}

TEST(LinkFrames, SocketNamesHoldTheUserAndNoPathCharacters) {
  struct Row { const char* topic; const char* name; } rows[] = {
      {"Vantorel|0", "vantorel-link-1000-vantorel-0"},
      {"CALC|Book1", "vantorel-link-1000-calc-book1"},  // names do not depend on case
      {"Calc|../../etc/x", "vantorel-link-1000-calc-_2e_2e_2f_2e_2e_2fetc_2fx"},
      {"Calc|Rig 4-b", "vantorel-link-1000-calc-rig_204_2db"},
      {"Calc", ""}, {"|Book1", ""}, {"Calc|", ""},
      {"Calc|0123456789012345678901234567890123456789012345678901234567890123456789", ""},  // too long
  };
  for (const Row& r : rows) EXPECT_EQ(LinkSocketName(r.topic, 1000), r.name) << r.topic;
  EXPECT_NE(LinkSocketName("Vantorel|0", 1000), LinkSocketName("Vantorel|0", 1001));
}

}  // namespace
