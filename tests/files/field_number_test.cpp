/*
 * Holds FieldNumber to the results of LeadingNumber, on a list of odd texts and on 20000 random
 * numbers printed in three formats. ExpectSame gives one text to both and compares their fault
 * texts, then their values if neither failed.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#include "core/fault.h"
#include "core/numbers.h"
#include "files/field_number.h"

namespace {
// Both rules give the same double, or both fail the same way.
void ExpectSame(const std::string& text) {
  double fast = 0, general = 0;
  std::string fastFault, generalFault;
  // Each call has its own try, so a fault in the first does not skip the second.
  try { fast = FieldNumber(text); } catch (const Fault& f) { fastFault = f.text(); }
  try { general = LeadingNumber(text); } catch (const Fault& f) { generalFault = f.text(); }
  EXPECT_EQ(fastFault, generalFault) << '"' << text << '"';
  if (fastFault.empty()) {
    // Since 0 == -0 holds, the sign is compared separately.
    EXPECT_TRUE(fast == general && std::signbit(fast) == std::signbit(general))
        << '"' << text << "\" " << fast << " vs " << general;
  }
}
}  // namespace

TEST(FieldNumber, SameAsTheNumberOfAText) {
  const char* odd[] = {" .5", "1e3", "-", "1,5", "  2 3", "", " ", "+4", "-.25", "5.", ".",
                       "1.234568E+07", "1e", "1e+", "1E-5x", "12abc", "abc", "0", "-0", "00012",
                       "1d3", "1D-2", "1e400", "1e-400", "-1e400", "9e99999999999", "1e00000000005",
                       "1e000000000005", "\t7", "7\t", "1.2.3", "--1", "-+1", "inf", "nan", "0x10",
                       " 3.402823E+38", "1 e 3", "1.5e+3 ", "  -0.0001234567  "};
  for (const char* t : odd) ExpectSame(t);
}

TEST(FieldNumber, SameOnRandomDataFields) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> mant(-10, 10);
  std::uniform_int_distribution<int> exp(-45, 45);
  // The longest text is "%.9f" near -1e46: a sign, 47 digits, a point and 9 decimals make 58
  // characters.
  char buf[64];
  for (int i = 0; i < 20000; ++i) {
    double v = mant(rng) * std::pow(10.0, exp(rng));
    const char* fmt = i % 3 == 0 ? "%.7g" : i % 3 == 1 ? " %.6E" : "%.9f";
    std::snprintf(buf, sizeof buf, fmt, v);
    ExpectSame(buf);
  }
}
