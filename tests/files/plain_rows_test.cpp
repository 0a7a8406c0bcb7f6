// The one-pass reading of plain data rows against the field-by-field rules
// (SplitFields, then FieldNumber of each field): on rows built from tricky
// fields and separators, and through the whole reader.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/fault.h"
#include "core/globals.h"
#include "core/numbers.h"
#include "files/data_reader.h"
#include "files/field_number.h"
#include "files/load_notices.h"
#include "files/value_split.h"
#include "support/fixture.h"
#include "workbench/reset.h"

namespace {

// Numbers first (kNumbers of them: plain, or of the plain form but out of
// range or with long exponents), then other fields.
const char* const kFields[] = {
    "1", "-2.5", ".5", "-.5", "5.", "1e5", "1E-5", "-1.234567E+03", "3.402823E+38", "1e39", "1e-50",
    "-0", "0", "00012", "0.001", "123456789012345678901234567890", "9e-320", "4.9e-324", "2.5e-324",
    "1e400", "1e-400", "1.5e+12345678901", "1e0000000005", "1e00000000005", "1e000000000005",
    "1e", "1e+", "1e-", ".", "-", "+4", "--1", "inf", "-inf", "nan", "1,5", "0,25", "12abc", "0x10", "1d3",
    "", " ", " 7 ", "1 2", "7\t", "#3", "=", "e5", "1.2.3"};
constexpr size_t kNumbers = 25;
const char* const kSeparators[] = {",", ", ", " ,", ";", "; ", "\t", "\t ", " ", "  ", ",,", "=", ";,"};

std::string LongField() { return "-" + std::string(400, '7') + "." + std::string(300, '3') + "e-200"; }

// A row of `count` fields from the table, mostly with one separator
// throughout (the rows of real files), sometimes with mixed ones, blanks or
// a separator at either end.
std::string RandomRow(std::mt19937& rng) {
  const size_t nf = std::size(kFields), ns = std::size(kSeparators);
  std::uniform_int_distribution<size_t> field(0, nf), sep(0, ns - 1);
  std::uniform_int_distribution<int> count(1, 9), percent(0, 99);
  const bool plainOnly = percent(rng) < 50;  // rows of numbers only, most of them taken by the one pass
  const char* one = kSeparators[sep(rng)];
  std::string row = percent(rng) < 20 ? " " : "";
  int n = count(rng);
  for (int i = 0; i < n; ++i) {
    if (i > 0) row += percent(rng) < 90 ? one : kSeparators[sep(rng)];
    size_t f = field(rng);
    if (plainOnly) f %= kNumbers;
    row += f == nf ? LongField() : kFields[f];
  }
  int end = percent(rng);
  if (end < 15) row += one;
  else if (end < 25) row += " ";
  return row;
}

bool SameDouble(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A row that the one pass reads gives what the general rules give: its
// field count, the number of each field, no numberless cell, no decimal
// commas, and whether it holds a "0" (which the end-of-data rule asks).
// True when the one pass took the row.
bool ExpectSameAsTheGeneralRules(const std::string& row) {
  double numbers[8];
  bool zero = false;
  const int n = PlainRowNumbers(row, numbers, 8, zero);
  if (n < 0) return false;
  std::vector<std::string_view> fields;
  EXPECT_EQ(SplitFields(row, fields), n) << '"' << row << '"';
  EXPECT_FALSE(HasDecimalCommas(row)) << '"' << row << '"';
  EXPECT_FALSE(row[0] == '#') << '"' << row << '"';
  EXPECT_EQ(zero, row.find('0') != std::string::npos) << '"' << row << '"';
  for (size_t i = 0; i < fields.size() && i < 8; ++i) {
    double general = 0;
    try {
      general = FieldNumber(fields[i]);
    } catch (const Fault& f) {
      ADD_FAILURE() << '"' << row << "\" field " << i << ": " << f.text();
    }
    EXPECT_TRUE(SameDouble(numbers[i], general)) << '"' << row << "\" field " << i << ": " << numbers[i] << " vs " << general;
    EXPECT_FALSE(HoldsNoNumber(fields[i])) << '"' << row << "\" field " << i;
  }
  return true;
}

}  // namespace

TEST(PlainRowNumbers, TakesTheRowsOfRealFiles) {
  const char* rows[] = {"0, -0.6117688, 1, 0, 0.200314, 3.157472, -0.02624879",
                        " 1.000E-04    -2.345E+00    1.000E+00",
                        "1;2.5;-3",
                        "1\t2\t3\t",
                        "1,2,",
                        "-.5 .5 5.",
                        "7"};
  for (const char* r : rows) EXPECT_TRUE(ExpectSameAsTheGeneralRules(r)) << '"' << r << '"';
  // Rows the general rules read (the one pass gives -1 and leaves them).
  const char* others[] = {"",    " ",     "1,,2",  "1, 2 3", "1,2;3", "0,5;1,5", "x=1", "+1, 2",
                          "1,e", "inf,1", "#1, 2", "1 2,3",  "1\t2 3", "1, 1e400"};
  for (const char* r : others) {
    double numbers[8];
    bool zero;
    EXPECT_EQ(PlainRowNumbers(r, numbers, 8, zero), -1) << '"' << r << '"';
  }
}

TEST(PlainRowNumbers, SameAsTheFieldByFieldRulesOnTrickyRows) {
  std::mt19937 rng(15);
  int taken = 0;
  for (int i = 0; i < 40000; ++i) taken += ExpectSameAsTheGeneralRules(RandomRow(rng));
  EXPECT_GT(taken, 5000);  // the comparison is not empty
}

namespace {

class PlainRowsReadTest : public VtTest {};

// What the field-by-field rules make of the rows of a file whose first row
// has four fields: the values of the four, the rows asked about ("Missing
// Column"), the cells read as 0 and the decimal-comma rows.
struct Expected {
  std::vector<std::array<float, 4>> samples;
  std::vector<int> missingColumnRows;
  long numberless = 0, numberlessLine = 0, numberlessColumn = 0;
  long decimalCommaRows = 0;
  std::string fault;  // the fault that stops the load, if one does
  size_t rows = 0;    // rows read, the one that ends the data included
};

Expected ByTheRules(const std::vector<std::string>& rows, long firstLine, bool labelled) {
  const size_t skip = labelled ? 1 : 0;
  Expected e;
  try {
    for (size_t k = 0; k < rows.size(); ++k) {
      e.rows = k + 1;
      std::string points;
      const long line = firstLine + static_cast<long>(k);
      std::string_view row = rows[k];
      if (HasDecimalCommas(row)) {
        row = WithDecimalPoints(row, points);
        ++e.decimalCommaRows;
      }
      if (!row.empty() && row[0] == '#') break;
      // A labelled row is judged without its label.
      const size_t p = labelled ? static_cast<size_t>(FindSeparator(row)) : 0;
      std::string_view rest = labelled && p == 0 ? std::string_view() : row.substr(std::min(p, row.size()));
      if (rest.find('0') == std::string_view::npos && LeadingNumber(rest) == 0.0) break;
      std::vector<std::string_view> fields;
      const int n = SplitFields(row, fields);
      if (n - static_cast<int>(skip) != 4) e.missingColumnRows.push_back(static_cast<int>(k) + 1);
      std::array<float, 4> s{};
      for (size_t i = 0; i < 4 && skip + i < fields.size(); ++i) {
        const std::string_view field = fields[skip + i];
        s[i] = ToSingle(FieldNumber(field));
        if (s[i] == 0.0f && HoldsNoNumber(field) && e.numberless++ == 0) {
          e.numberlessLine = line;
          e.numberlessColumn = static_cast<long>(skip + i) + 1;
        }
      }
      e.samples.push_back(s);
    }
  } catch (const Fault& f) {
    e.fault = f.text();
  }
  return e;
}

}  // namespace

TEST_F(PlainRowsReadTest, TheReaderGivesWhatTheFieldByFieldRulesGive) {
  platform->answerAllQuietly = true;  // every "Missing Column" question: Presume 0
  std::mt19937 rng(1215);
  // Fields that neither overflow a single nor end the data.
  const char* fields[] = {"1", "-2.5", ".5", "-.5", "5.", "1e5", "1E-5", "-0", "0", "00012", "1e-50",
                          "1e", "+4", "7x", "", "1 2", "-", "nan", "1E+30", "1,5", "2,75"};
  const char* seps[] = {",", ", ", ";", "\t", " ", " , "};
  // Labels of the labelled files (from file 12 on); "=" and ";" in a label
  // decide about the separator of the label and about decimal commas.
  const char* labels[] = {"run", "a b", "", "s1", "Motor A", "x;y", "q=1"};
  for (int file = 0; file < 18; ++file) {
    const bool labelled = file >= 12;
    std::vector<std::string> rows = {labelled ? "name, 0, 1, 2, 3" : "0, 1, 2, 3"};
    std::uniform_int_distribution<size_t> f(0, std::size(fields) - 1), s(0, std::size(seps) - 1);
    std::uniform_int_distribution<int> count(2, 6), percent(0, 99);
    for (int r = 0; r < 300; ++r) {
      const char* sep = seps[s(rng)];
      const int n = percent(rng) < 70 ? 4 : count(rng);  // some rows with fewer or more fields
      std::string row = "1" + std::to_string(r);       // a first field that keeps the data going
      if (labelled) row = labels[r < 280 ? r % 5 : r % 7] + std::string(", ") + row;
      for (int i = 1; i < n; ++i) {
        std::string field = percent(rng) < 60 ? "0.25" : fields[f(rng)];
        // A comma in a row of blanks joins the numbers before it (and may overflow).
        if (std::string(sep) == " " && field.find(',') != std::string::npos) field = "2";
        row += sep + field;
      }
      if (percent(rng) < 10) row += sep;
      rows.push_back(row);
    }
    if (file % 2) rows.push_back("end of the data");
    // Rows that stop the load: blanks before a comma join numbers beyond a
    // single; blanks join the number of a row without a "0" (which says
    // whether it ends the data) beyond a double, though every field is in
    // range and the one with the exponent is not even kept.
    if (file == 10 || file == 16) rows.insert(rows.begin() + 100, "12 2 3 4 5 6 7 8 9 1 1 1 9e299");
    if (file == 11) rows.insert(rows.begin() + 100, "12 2 3.402823E+38, 1");
    // Every third file generates X: its four columns are all signals.
    const bool generated = file % 3 == 1;
    // (A labelled first row is no numeric line: "Data" ends the header.)
    std::string bytes = std::string(generated ? "interval=0.5, 1\r\n" : "") + (labelled || !generated ? "Data\r\n" : "");
    const Expected e = ByTheRules(rows, generated && labelled ? 3 : 2, labelled);  // the line of the first row
    // The file ends with the data (the rows after would be another data set).
    for (size_t r = 0; r < e.rows; ++r) bytes += rows[r] + (file % 3 == 0 ? "\n" : "\r\n");
    ResetGlobals();
    platform->boxes.clear();
    std::string path = (TempDir() / "plain.dat").string();
    std::ofstream(path, std::ios::binary) << bytes;
    LoadRequest.fileType = "Vantorel";
    LoadRequest.path = path;
    AppState.firstLoadWindow = 1;
    ReadDataFile();
    if (!e.fault.empty()) {
      ASSERT_FALSE(platform->boxes.empty());
      EXPECT_EQ(platform->boxes.back().text.rfind("Error: [" + e.fault + "]", 0), 0u) << platform->boxes.back().text;
      continue;
    }
    ASSERT_EQ(WindowTable[1].numSamples, static_cast<int>(e.samples.size())) << "file " << file;
    ASSERT_EQ(WindowTable[1].numSignals, generated ? 4 : 3);
    for (size_t r = 0; r < e.samples.size(); ++r)
      for (int c = 0; c < 4; ++c)
        EXPECT_TRUE(SlotSamples[1].at(static_cast<int>(r) + 1, c + (generated ? 1 : 0)) ==
                    e.samples[r][static_cast<size_t>(c)])
            << "file " << file << " row \"" << rows[r] << "\" column " << c;
    std::vector<int> asked;
    for (const auto& b : platform->boxes) {
      const std::string head = "Data error -Missing Column- found in row ";
      if (b.text.rfind(head, 0) == 0) asked.push_back(std::stoi(b.text.substr(head.size())));
    }
    EXPECT_EQ(asked, e.missingColumnRows) << "file " << file;
    EXPECT_EQ(LoadNotices.numberless, e.numberless) << "file " << file;
    EXPECT_EQ(LoadNotices.numberlessLine, e.numberlessLine) << "file " << file;
    EXPECT_EQ(LoadNotices.numberlessColumn, e.numberlessColumn) << "file " << file;
    EXPECT_EQ(LoadNotices.decimalCommaRows, e.decimalCommaRows) << "file " << file;
  }
}
