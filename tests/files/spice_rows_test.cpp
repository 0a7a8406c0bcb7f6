// The classic listing's fast paths against the general rules they stand
// in for: the split of blank-separated rows against SplitFields (and of
// words between any blanks against a split by characters), the short
// decimals against FieldNumber, the values of a section against
// SplitFields + LeadingNumber, and the sizing scan over the bytes against
// counting the lines DataFile gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/fault.h"
#include "core/globals.h"
#include "core/numbers.h"
#include "files/data_file.h"
#include "files/field_number.h"
#include "files/header_language.h"
#include "files/spice_reader.h"
#include "files/spice_rows.h"
#include "files/value_split.h"
#include "support/fixture.h"
#include "workbench/reset.h"

namespace {

// The fast split gives SplitFields' fields and count, or -1 exactly for a
// row that holds a separator taking priority over blanks.
void ExpectSplitAsTheRule(const std::string& row) {
  const bool priority = row.find_first_of("=;,\t") != std::string::npos;
  std::vector<std::string_view> all;
  const int count = SplitFields(row, all);
  for (size_t keep : {0u, 1u, 3u, 8u, 40u}) {
    std::vector<std::string_view> first(keep);
    const int got = SplitBlankRow(row, first.data(), keep);
    if (priority) {
      EXPECT_EQ(got, -1) << '"' << row << '"';
      continue;
    }
    ASSERT_EQ(got, count) << '"' << row << "\" keep " << keep;
    for (size_t i = 0; i < std::min(keep, all.size()); ++i) {
      EXPECT_EQ(first[i], all[i]) << '"' << row << "\" field " << i;
      EXPECT_EQ(first[i].data(), all[i].data()) << "a view into the row";
    }
  }
}

// The words between blanks (space, tab, CR, form feed, LF), one character
// at a time, against the split 16 bytes at a time.
void ExpectWordsAsTheRule(const std::string& line) {
  std::vector<std::string_view> rule;
  size_t p = 0;
  auto blank = [&](size_t i) { return std::string_view(" \t\r\f\n").find(line[i]) != std::string_view::npos; };
  while (p < line.size()) {
    while (p < line.size() && blank(p)) ++p;
    const size_t s = p;
    while (p < line.size() && !blank(p)) ++p;
    if (p > s) rule.push_back(std::string_view(line).substr(s, p - s));
  }
  std::vector<std::string_view> words = {"left from before"};
  SplitAtSpiceBlanks(line, words);
  ASSERT_EQ(words.size(), rule.size()) << '"' << line << '"';
  for (size_t i = 0; i < rule.size(); ++i) EXPECT_EQ(words[i].data(), rule[i].data()) << '"' << line << "\" word " << i;
  for (size_t i = 0; i < rule.size(); ++i) EXPECT_EQ(words[i], rule[i]) << '"' << line << "\" word " << i;
}

}  // namespace

TEST(SpiceRows, SplitAsTheGeneralSplit) {
  const char* rows[] = {
      "", " ", "        ", "x", " x", "x ", "  x  ", "1 2", " 0.000E+00    1.000E+00    0.000E+00      3   .",
      // Rows of 15, 16, 17, 31, 32 and 33 bytes: fields across and at the
      // ends of the blocks read at once.
      "123456789012345", "1234567890123456", "12345678901234567", "               1", "1               ",
      "                1", "123456789012345 ", "1234567890123456 7", "abcdefghijklmnopqrstuvwxyzABCDE",
      "abcdefghijklmnopqrstuvwxyzABCDEF", " abcdefghijklmnopqrstuvwxyzABCDEF", "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17",
      // What is no blank splits nothing; what takes priority is left to SplitFields.
      "1\f2 \r 3", "\x80\xff 1", "1\t2", "1,2", "a=b", "0;1;2", "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 ,",
  };
  for (const char* r : rows) {
    ExpectSplitAsTheRule(r);
    ExpectWordsAsTheRule(r);
  }
  std::string withNul("1 \0 2", 5);
  ExpectSplitAsTheRule(withNul);
  ExpectWordsAsTheRule(withNul);

  std::mt19937 rng(15);
  // Rows of blanks and number characters (a tenth with a separator that
  // takes priority), and lines of every kind of blank for the words.
  auto random = [&rng](const std::string& alphabet) {
    std::string text(std::uniform_int_distribution<size_t>(0, 70)(rng), ' ');
    for (char& c : text) c = alphabet[std::uniform_int_distribution<size_t>(0, alphabet.size() - 1)(rng)];
    return text;
  };
  for (int i = 0; i < 20000; ++i) {
    std::string row = random("     .0123456789E-+x\f\r");
    if (i % 10 == 0 && !row.empty()) row[rng() % row.size()] = "=;,\t"[i / 10 % 4];
    ExpectSplitAsTheRule(row);
    ExpectWordsAsTheRule(random("  \t\r\f\n.0123456789E-x,"));
  }
}

namespace {

// The short form gives FieldNumber's double to the bit, or declines.
bool ExpectShortAsTheRule(const std::string& field) {
  double fast = 12345.0;
  if (!ReadShortDecimal(field, fast)) {
    EXPECT_EQ(fast, 12345.0) << "untouched";
    return false;
  }
  const double rule = FieldNumber(field);
  EXPECT_TRUE(std::memcmp(&fast, &rule, sizeof fast) == 0) << '"' << field << "\" " << fast << " vs " << rule;
  EXPECT_EQ(rule, LeadingNumber(field));
  // The whole field is what std::from_chars reads (SpiceNumber's rule).
  double whole = 0;
  const auto r = std::from_chars(field.data(), field.data() + field.size(), whole);
  EXPECT_TRUE(r.ec == std::errc() && r.ptr == field.data() + field.size() &&
              std::memcmp(&fast, &whole, sizeof fast) == 0)
      << '"' << field << '"';
  return true;
}

}  // namespace

TEST(SpiceRows, ShortDecimalsReadAsTheRuleReadsThem) {
  // Taken: the forms listings print, at the edges of what is exact.
  for (const char* f : {"0", "-0", "0.000E+00", "-0.000E+00", "1.000E-04", "-9.516E-02", ".5", "-.25", "5.", "1.e5",
                        "0.0001234", "000123", "1200", "1.500", "9007199254740992", "1e22", "1e-22", "-1E+022",
                        "4503599627370497e-22", "123456789012345e-3", "0e22", "3.4028E+22", "1e0010", "0000000000000000001"})
    EXPECT_TRUE(ExpectShortAsTheRule(f)) << f;
  // Declined: what needs the general rule or is not exact this way.
  for (const char* f : {"", "-", ".", "-.", "+1", "1e", "1e+", "1E-", "1d3", "1D+03", "9007199254740993", "1e23",
                        "1e-23", "12345678901234567890", "1.2.3", "--1", "1e00001", "0x10", "inf", "nan", "1 2",
                        " 1", "1 ", "x7", "1e5x", "1,5", "1234567890123456789e-3", "3.402823E+38", "0e9999",
                        "00000000000000000001"})
    EXPECT_FALSE(ExpectShortAsTheRule(f)) << f;

  std::mt19937 rng(16);
  std::uniform_real_distribution<double> mantissa(-10, 10);
  std::uniform_int_distribution<int> exponent(-30, 30);
  std::uniform_int_distribution<int> digit(0, 9);
  char buffer[64];
  int taken = 0;
  for (int i = 0; i < 60000; ++i) {
    const double v = mantissa(rng) * std::pow(10.0, exponent(rng));
    const char* formats[] = {"%.3E", "%.6E", "%.9f", "%.17g", "%.15g", "%g", "%.0f", "%.20f"};
    std::snprintf(buffer, sizeof buffer, formats[i % 8], v);
    taken += ExpectShortAsTheRule(buffer);
    // Digit strings of every length around 2^53 and 19 digits, with a point.
    std::string d(static_cast<size_t>(1 + i % 22), '0');
    for (char& c : d) c = static_cast<char>('0' + digit(rng));
    const size_t at = static_cast<size_t>(i) % d.size();
    if (i % 3 == 0) d = d.substr(0, at) + "." + d.substr(at);
    if (i % 5 == 0) d.append(1, 'e').append(std::to_string(exponent(rng)));
    taken += ExpectShortAsTheRule(d);
  }
  EXPECT_GT(taken, 60000);  // most of them take the short way
}

namespace {

class SpiceRowsLoad : public VtTest {
 protected:
  std::string Write(const std::string& bytes) {
    std::string path = (TempDir() / "rows.lis").string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  void Load(const std::string& path) {
    LoadRequest.fileType = "Spice";
    LoadRequest.path = path;
    AppState.firstLoadWindow = 1;
    ReadSpiceListing();
  }
};

const std::string kHead =
    "Circuit: rows\n\n****     TRANSIENT ANALYSIS         Temperature =   27.000 DEG C\n"
    "*****************************\n\n\n  TIME  V(1)  V(2)  V(3)  V(4)  V(5)  V(6)  NITER\n\n\n";

}  // namespace

TEST_F(SpiceRowsLoad, ValuesAsTheRuleReadsThem) {
  // Number forms the general rule reads its own way, rows of each length
  // class, rows of more fields (they ask; the matrix takes X and 7 more,
  // the fields beyond are never read: 1e999 there is no overflow), of
  // fewer, and of other separators.
  const std::vector<std::string> rows = {
      " 1.5D+03  +2.5  -.5  5.  .  1e  1E0000000001  3  .",
      "1e-400 -0 00012 1.2.3 --1 0x10 inf 3.402823E+38 2 . 1e999 1e999",
      "1\f 2\v 3 4 5 6 7 8 9 .",
      "7 6 5 4 3 2 1 1 .",
      "12345678901234567 1 2 3 4 5 6 7 .",
      "8 7 6",
      "1;2;3;4;5;6;7;8;9",
      "2\t3\t4\t5\t6\t7\t8\t1\t.",
      "4E-03, 0 1 2 3 4 5 6 7 .",
  };
  std::string text = kHead;
  for (const auto& r : rows) text += r + "\n";
  platform->answerAllQuietly = true;  // rows of other lengths ask
  Load(Write(text));
  ASSERT_EQ(WindowTable[1].numSamples, static_cast<int>(rows.size()));
  size_t asks = 0;
  // The rule: the fields of SplitFields (the comma row: X up to the comma,
  // the signals from the second field of the rest) as LeadingNumber reads
  // them, for the columns the matrix has.
  for (size_t r = 0; r < rows.size(); ++r) {
    SCOPED_TRACE(rows[r]);
    std::vector<float> expected(8, 0.0f);
    std::vector<std::string_view> f;
    const std::string& row = rows[r];
    const size_t comma = row.find(',');
    if (comma == std::string::npos) {
      const int m = SplitFields(row, f);
      asks += m != 9;
      for (int i = 0; i <= std::min(m - 3, 7); ++i) expected[static_cast<size_t>(i)] = ToSingle(LeadingNumber(f[static_cast<size_t>(i)]));
    } else {
      expected[0] = ToSingle(LeadingNumber(std::string_view(row).substr(0, comma + 1)));
      const int m = SplitFields(std::string_view(row).substr(comma + 2), f);
      asks += m != 9;
      for (int i = 1; i < std::min(m, 8); ++i) expected[static_cast<size_t>(i)] = ToSingle(LeadingNumber(f[static_cast<size_t>(i)]));
    }
    for (int c = 0; c <= 7; ++c) EXPECT_EQ(WorkArray.at(static_cast<int>(r) + 1, c), expected[static_cast<size_t>(c)]) << "column " << c;
  }
  EXPECT_EQ(platform->boxes.size(), asks);
  for (const auto& box : platform->boxes) EXPECT_EQ(box.text.substr(0, 34), "Data error -Missing Column- found ");
  // The rows end with the file: the step text names the last one.
  EXPECT_EQ(LoadStepText, "Reading line: [ 18] ='" + rows.back() + "'");
}

TEST_F(SpiceRowsLoad, MatrixSizedAsTheLinesRead) {
  // The longest block of lines between separator lines, counted as the
  // lines DataFile gives: every kind of line end, a last line without one,
  // a last lone line end or digit, a byte order mark, separators of more
  // stars and two in one line.
  const std::string sep = std::string(29, '*');
  const std::string rows = "1 2 3 4 5 6 7 1 .\n2 2 3 4 5 6 7 1 .\n\n";
  const std::vector<std::string> files = {
      kHead + rows,
      kHead + rows + "\n\n\n\n\n" + sep + "\n1\n",
      kHead + rows + sep + sep + "\n\n" + sep + "**\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n",
      kHead + rows + "\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r",
      kHead + rows + "\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n",
      kHead + rows + "\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n7",
      kHead + rows + "\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n7\n",
      kHead + rows + "\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\nxy",
      "\xEF\xBB\xBF" + kHead + rows + "\r\n\n\r\r\n\n\n\n\n\n\n\n\n\n\n\n",
      kHead + rows + "***************** ************\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n",
      // Without a CR after the rows (lines counted by their LF): separator
      // lines last (with and without their LF), twice in a line, between
      // blocks of other lengths, and a last byte alone.
      kHead + rows + "\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n" + sep,
      kHead + rows + "\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n" + sep + "\n",
      kHead + rows + sep + " " + sep + "\n\n\n" + sep + "\n" + std::string(40, '\n') + sep + "\n\n\n\n9",
      kHead + rows + sep + "\n" + std::string(30, '\n') + "x",
      kHead + rows + sep + "\n" + std::string(30, '\n') + "5",
      kHead + rows + sep + "\n" + std::string(30, '\n') + "55",
      kHead + rows + "\r\n\r" + sep + "\n\n\n" + sep + std::string(20, '\n') + sep + "\n\n",
      "\n\n\n" + sep + "\n" + kHead + rows + "\n\n\n\n\n\n",
  };
  for (const auto& bytes : files) {
    SCOPED_TRACE(testing::PrintToString(bytes.substr(kHead.size())));
    ResetGlobals();
    const std::string path = Write(bytes);
    // The count as it was made: line by line through DataFile.
    DataFile file;
    file.Open(path);
    long longest = 0, run = 0;
    while (!file.Ended()) {
      if (file.NextLine().find(sep) != std::string_view::npos) {
        longest = std::max(longest, run);
        run = 0;
      }
      ++run;
    }
    longest = std::max(longest, run);
    Load(path);
    EXPECT_EQ(WindowTable[1].numSamples, 2);
    EXPECT_EQ(WorkArray.samples, longest);
  }
}
