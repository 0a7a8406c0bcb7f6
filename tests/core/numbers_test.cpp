/*
 * Checks the number helpers with tables of inputs and exact expected results: rounding, number to
 * text, digit patterns, reading a number from the front of a string, and range-checked conversion.
 * Text made from a number without a pattern begins with a sign place, a blank from zero up or a
 * minus below, and the expected strings include it. Text without a number reads as 0, while a
 * value too large for its target throws a Fault.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/fault.h"
#include "core/numbers.h"

TEST(Nearest, HalvesGoToTheEvenNeighbour) {
  // An input of -0.5 may give a negative zero and still pass, because EXPECT_EQ compares with ==.
  struct Row { double in, out; } rows[] = {
      {0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2},
      {2.4999, 2}, {2.5001, 3}, {-2.6, -3}, {1e9 + 0.5, 1e9}, {7, 7}};
  for (auto r : rows) EXPECT_EQ(Nearest(r.in), r.out) << r.in;
}

TEST(SingleText, GeneralNumberText) {
  // Seven significant digits are kept: 1234567 prints in full, while 12345678 rounds to 1.234568
  // and takes an exponent.
  struct Row { float in; const char* out; } rows[] = {
      {0.0f, " 0"},          {0.5f, " .5"},           {-0.25f, "-.25"},
      {-2.25f, "-2.25"},     {1.0f, " 1"},            {12345678.0f, " 1.234568E+07"},
      {1234567.0f, " 1234567"}, {0.1f, " .1"},        {0.0001f, " .0001"},
      {0.00001f, " 1E-05"},  {-3.402823E+38f, "-3.402823E+38"}, {3.402823E+38f, " 3.402823E+38"},
      {100.0f, " 100"},      {1e7f, " 1E+07"},        {1.0f / 3.0f, " .3333333"},
      {123.456f, " 123.456"}, {-1e-10f, "-1E-10"},    {2.5e-3f, " .0025"}};
  for (auto r : rows) EXPECT_EQ(SingleText(r.in), r.out) << r.in;
}

TEST(DoubleText, FifteenDigits) {
  EXPECT_EQ(DoubleText(0.1), " .1");
  EXPECT_EQ(DoubleText(1.0 / 3.0), " .333333333333333");
  EXPECT_EQ(DoubleText(-1234567890123.0), "-1234567890123");
  EXPECT_EQ(DoubleText(1e15), " 1E+15");
  EXPECT_EQ(IntText(5), " 5");
  EXPECT_EQ(IntText(-3), "-3");
  EXPECT_EQ(Bare(SingleText(0.5f)), ".5");
}

TEST(FormatNumber, Patterns) {
  // Halves go away from zero here, unlike in Nearest: 2.5 gives 3 and -2.5 gives -3. Rounding 9.96
  // to 10.0 carries into the exponent, and -0.001 loses its minus once it rounds to zero.
  struct Row { double v; const char* pattern; const char* out; } rows[] = {
      {1500, "0.0e+00", "1.5e+03"},   {1500, "0e+00", "2e+03"},     {1500, "0.e+00", "2.e+03"},
      {1234.5, "0.00e+00", "1.23e+03"}, {-0.00123, "0.0e+00", "-1.2e-03"}, {0, "0.0e+00", "0.0e+00"},
      {9.96, "0.0e+00", "1.0e+01"},   {0.5, "0.00", "0.50"},        {3.14159, "0.00", "3.14"},
      {2.5, "0", "3"},                {-2.5, "0", "-3"},            {0.25, "0.0", "0.3"},
      {42, "00000", "00042"},         {123456, "00000", "123456"},  {-0.001, "0.00", "0.00"},
      {1e-20, "0.0e+00", "1.0e-20"},  {3.402823E+38, "0.0e+00", "3.4e+38"}};
  for (auto r : rows) EXPECT_EQ(FormatNumber(r.v, r.pattern), r.out) << r.v << " " << r.pattern;
  EXPECT_EQ(FormatNumber(0.5, ""), ".5");
}

TEST(LeadingNumber, ReadsTheLeadingDecimalNumber) {
  // Blanks between digits are skipped, so "1 2 3" is 123, but a comma ends the number. An exponent
  // without digits is ignored, and D works like E.
  struct Row { const char* in; double out; } rows[] = {
      {"", 0},          {"abc", 0},        {"  42", 42},        {"-1.5e3x", -1500},
      {".5", 0.5},      {"1 2 3", 123},    {" 1 2.5e1x", 125},  {"+7", 7},
      {"1,000", 1},     {"1e", 1},         {"1e+", 1},          {"-", 0},
      {"3.402823E+38", 3.402823E+38},      {"1.5.5", 1.5},      {"2D2", 200},
      {"\t-0.25 V", -0.25}, {"1e-400", 0}};
  for (auto r : rows) EXPECT_DOUBLE_EQ(LeadingNumber(r.in), r.out) << r.in;
  EXPECT_THROW(LeadingNumber("1e999"), Fault);
}

TEST(Fault, CheckedArithmeticRaisesTheSystemText) {
  try {
    CheckedDivide(1, 0);
    FAIL();
  } catch (const Fault& f) {
    EXPECT_EQ(f.text(), "Division by zero");
    EXPECT_EQ(f.number(), 11);
  }
  // Rounding comes before the range check: 32767.6 becomes 32768 and faults, while -32768.4
  // becomes -32768 and fits.
  EXPECT_THROW(ToShort(32767.6), Fault);
  EXPECT_EQ(ToShort(-32768.4), -32768);
  EXPECT_EQ(ToShort(2.5), 2);
  // The bounds themselves: halves go to the even neighbour, which lies
  // inside at -32768.5 and outside at 32767.5.
  EXPECT_EQ(ToShort(-32768.5), -32768);
  EXPECT_THROW(ToShort(32767.5), Fault);
  EXPECT_EQ(ToShort(32767.499), 32767);
  EXPECT_THROW(ToShort(-32768.51), Fault);
  EXPECT_THROW(ToShort(std::nan("")), Fault);
  EXPECT_THROW(ToShort(-HUGE_VAL), Fault);
  EXPECT_THROW(ToByte(-1), Fault);
  EXPECT_THROW(ToSingle(1e39), Fault);
  EXPECT_THROW(ToSingle(std::nan("")), Fault);
  EXPECT_FLOAT_EQ(ToSingle(3.402823E+38), 3.402823E+38f);
  EXPECT_EQ(FaultText(FaultCode::Overflow), "Overflow");
  EXPECT_EQ(FaultText(FaultCode::SubscriptRange), "Subscript out of range");
}
