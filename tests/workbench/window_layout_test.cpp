// Tile and cascade geometries: every window at least its minimum size.
#include <gtest/gtest.h>

#include "workbench/window_layout.h"

TEST(WindowLayout, TileSharesTheHeightButNeverGoesBelowTheMinimum) {
  struct Row {
    const char* name;
    int count, areaW, areaH;
    std::vector<WindowRect> expected;
  } rows[] = {
      {"two in a tall area", 2, 600, 400, {{0, 0, 600, 200}, {0, 200, 600, 200}}},
      {"three: the last takes the rest", 3, 600, 400, {{0, 0, 600, 133}, {0, 133, 600, 133}, {0, 266, 600, 134}}},
      {"too low: the minimum, reaching below", 3, 600, 150, {{0, 0, 600, 80}, {0, 80, 600, 80}, {0, 160, 600, 80}}},
      {"too narrow: the minimum width", 1, 100, 400, {{0, 0, 160, 400}}},
      {"none", 0, 600, 400, {}},
  };
  for (const Row& r : rows) EXPECT_EQ(TileLayout(r.count, r.areaW, r.areaH, 160, 80), r.expected) << r.name;
}

TEST(WindowLayout, CascadeKeepsEveryWindowAtLeastItsMinimum) {
  // Three in a roomy area: one size, each a step further.
  EXPECT_EQ(CascadeLayout(3, 800, 600, 20, 160, 80),
            (std::vector<WindowRect>{{0, 0, 760, 560}, {20, 20, 760, 560}, {40, 40, 760, 560}}));
  // Twelve in a small area: never smaller than the minimum, and a window
  // that would start too far out begins a new cascade at the top left.
  std::vector<WindowRect> twelve = CascadeLayout(12, 300, 200, 25, 160, 80);
  ASSERT_EQ(twelve.size(), 12u);
  for (const WindowRect& r : twelve) {
    EXPECT_GE(r.width, 160);
    EXPECT_GE(r.height, 80);
    EXPECT_LE(r.left + 160, 300);
    EXPECT_LE(r.top + 80, 200);
  }
  EXPECT_EQ(twelve[5].left, 0);  // 5 x 25 + 160 > 300
}
