/*
 * Checks how a line of text is cut into values: where the next separator lies, which tokens come
 * out, and how many fields a long row has. The tests go from the single separator to whole lines
 * and share no state.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "files/value_split.h"

TEST(FindSeparator, PriorityOverTheWholeText) {
  // Positions count from 1, and a word with no separator gives one past its end, so "word" gives
  // 5. Leading blanks are skipped, and blank text gives 0. In "a,b=c" the = at 4 wins over the
  // earlier comma.
  struct Row { const char* text; int pos; } rows[] = {
      {"", 0},         {"   ", 0},           {"word", 5},        {"  ab cd", 5},
      {"a,b=c", 4},    {"a b;c,d", 4},       {"x, y", 2},        {"a\tb c", 2},
      {"NUM_SIG 2", 8}, {"k=v;w", 2}};
  for (auto r : rows) EXPECT_EQ(FindSeparator(r.text), r.pos) << '"' << r.text << '"';
}

TEST(SplitValues, Tokens) {
  struct Row { const char* text; std::vector<std::string> tokens; } rows[] = {
      {"a, b,", {"a", "b"}},
      {"a, b", {"a", "b"}},
      {"NUM_SIG    2", {"NUM_SIG", "2"}},
      {"DataSet=Run 4 Volts,", {"DataSet", "Run 4 Volts"}},
      {"set_x=0, 10, log", {"set_x", "0", "10", "log"}},
      {" 1.5 ,2 ", {"1.5 ", "2"}},
      {"", {}},
      {"1\t2\t3", {"1", "2", "3"}},
      {"a,,b", {"a", "", "b"}}};
  for (const auto& r : rows) EXPECT_EQ(SplitValues(r.text), r.tokens) << '"' << r.text << '"';
  std::string text = "x=1,2";
  std::vector<std::string> tokens;
  int count = -1;
  // This form uses text up: three values are counted, and one empty token follows them.
  SplitValues(text, tokens, count);
  EXPECT_EQ(count, 3);
  ASSERT_EQ(tokens.size(), 4u);
  EXPECT_EQ(tokens[3], "");
  EXPECT_TRUE(text.empty());
}

TEST(SplitValues, LinearInTheLineLength) {
  std::string line;
  // Makes 400,000 characters; copying the remainder after each value would take quadratic time.
  for (int i = 0; i < 80000; ++i) line += "1.25,";
  auto start = std::chrono::steady_clock::now();
  auto tokens = SplitValues(line);
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(tokens.size(), 80000u);
  EXPECT_LT(ms, 200);
}

// A data row keeps views of the fields it uses only; the rest are counted.
TEST(SplitFields, StoresTheFieldsKeptAndCountsAll) {
  std::string row;
  for (int i = 0; i < 100000; ++i) row += std::to_string(i % 10) + ", ";
  // The views point into row, which must stay unchanged while they are read.
  std::vector<std::string_view> fields;
  EXPECT_EQ(SplitFields(row, fields, 3), 100000);
  ASSERT_EQ(fields.size(), 3u);
  EXPECT_EQ(fields[2], "2");
  EXPECT_EQ(SplitFields(row, fields, 0), 100000);
  EXPECT_TRUE(fields.empty());
  EXPECT_EQ(SplitFields("1;2;3", fields), 3);
  EXPECT_EQ(fields.size(), 3u);
}
