/*
 * Checks the lookups between names and codes of line types, point types and colours in both
 * directions: names match in any letter case, an unknown name gives 0 and an unknown code an empty
 * name, and since 0 is itself a valid code, a result of 0 alone doesn't show that a name was
 * unknown.
 */
#include <gtest/gtest.h>

#include "files/name_tables.h"

TEST(NameTables, LookupsByNameIgnoreCaseAndReadDisplayNamesBack) {
  EXPECT_EQ(PointTypeCode("Star"), 7);
  EXPECT_EQ(PointTypeCode("-none-"), 8);
  EXPECT_EQ(PointTypeCode("NONE"), 8);
  EXPECT_EQ(LineTypeCode("dash_dot"), 3);
  EXPECT_EQ(LineTypeCode("-None-"), 5);
  EXPECT_EQ(LineTypeCode("wavy"), 0);
  EXPECT_EQ(LineTypeCode(""), 0);
  EXPECT_EQ(PointTypeCode("star "), 0);  // compared exactly
  EXPECT_EQ(LineTypeName(6), "");
  EXPECT_EQ(PointTypeName(9), "");
  EXPECT_EQ(LineTypeName(-1), "");
  // What the writer puts into a header reads back to the same code.
  for (int c = 0; c <= 5; ++c) EXPECT_EQ(LineTypeCode(LineTypeName(c)), c) << LineTypeName(c);
  for (int c = 0; c <= 8; ++c) EXPECT_EQ(PointTypeCode(PointTypeName(c)), c) << PointTypeName(c);
}

TEST(NameTables, Colours) {
  EXPECT_EQ(ColorName(12632256), "Gray");
  EXPECT_EQ(ColorName(12648447), "Yellow");
  EXPECT_EQ(ColorName(16777152), "Blue");  // light blue of "blue" comes before "lblue"
  EXPECT_EQ(ColorName(0), "Black");
  EXPECT_EQ(ColorName(3), "Black");        // by index
  EXPECT_EQ(ColorName(123), "");
  // The second argument selects which number of the colour comes back: for gray, 0 gives 8421504,
  // 1 the lighter 12632256 and 5 the small number 2.
  EXPECT_EQ(ColorValue("GREY", 0), 8421504);
  EXPECT_EQ(ColorValue("GREY", 5), 2);
  EXPECT_EQ(ColorValue("gray", 1), 12632256);
  EXPECT_EQ(ColorValue("LBlue", 0), 16776960);
  EXPECT_EQ(ColorValue("pink", 0), 0);
  EXPECT_EQ(ColorValue("pink", 7), 0);
  const char* names[] = {"White", "Gray", "Black", "Blue", "Brown", "Green",
                         "Purple", "Red", "Orange", "Yellow", "LBlue"};
  // Only the values for argument 0 are read back here.
  for (const char* n : names) EXPECT_EQ(ColorName(ColorValue(n, 0)), n);
}
