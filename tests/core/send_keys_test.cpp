/*
 * Checks that a SendKeys string becomes the right xdotool argument lists, one per call, in typing
 * order.
 */
#include <gtest/gtest.h>

#include "platform/send_keys.h"

TEST(SendKeys, NotationBecomesXdotoolCalls) {
  using Calls = std::vector<std::vector<std::string>>;
  // A modifier covers just the next key: "%fs" is alt+f, then a typed s. Unknown brace names are
  // typed literally.
  struct Row { const char* keys; Calls calls; } rows[] = {
      {"abc", {{"type", "--", "abc"}}},
      {"^v", {{"key", "--", "ctrl+v"}}},
      {"{END}~", {{"key", "--", "End"}, {"key", "--", "Return"}}},
      {"%fs", {{"key", "--", "alt+f"}, {"type", "--", "s"}}},
      {"+{TAB}x", {{"key", "--", "shift+Tab"}, {"type", "--", "x"}}},
      {"^%{F5}", {{"key", "--", "ctrl+alt+F5"}}},
      {"run {ENTER}", {{"type", "--", "run "}, {"key", "--", "Return"}}},
      {"{+}{{}", {{"type", "--", "+{"}}},
      {"{WHAT}", {{"type", "--", "{WHAT}"}}},
      {"", {}}};
  for (const auto& r : rows) EXPECT_EQ(XdotoolCalls(r.keys), r.calls) << r.keys;
}
