// Where the main window opens: the first-start place and the clamping of a
// stored place to the screens there are now.
#include "workbench/window_placement.h"

#include <gtest/gtest.h>

#include <ostream>

static std::ostream& operator<<(std::ostream& os, const ScreenRect& r) {
  return os << r.left << "," << r.top << " " << r.width << "x" << r.height;
}

TEST(WindowPlacement, FirstStartTakesFourFifthsOfTheAvailableAreaCentred) {
  // A 1920 x 1080 screen with a 40-pixel panel at the top.
  EXPECT_EQ(FirstStartPlacement({0, 40, 1920, 1040}), (ScreenRect{192, 144, 1536, 832}));
  EXPECT_EQ(FirstStartPlacement({0, 0, 1920, 1080}), (ScreenRect{192, 108, 1536, 864}));
  // A primary screen right of another one keeps its own origin.
  EXPECT_EQ(FirstStartPlacement({1280, 0, 1600, 1000}), (ScreenRect{1440, 100, 1280, 800}));
}

TEST(WindowPlacement, AStoredPlaceIsKeptOnAVisibleScreen) {
  const std::vector<ScreenRect> one = {{0, 0, 1600, 1000}};
  const std::vector<ScreenRect> two = {{0, 0, 1600, 1000}, {1600, 0, 1280, 1024}};
  struct Case {
    const char* name;
    ScreenRect stored;
    const std::vector<ScreenRect>& screens;
    size_t primary;
    ScreenRect expected;
  };
  const Case cases[] = {
      {"inside: unchanged", {100, 50, 800, 600}, one, 0, {100, 50, 800, 600}},
      {"the whole screen: unchanged", {0, 0, 1600, 1000}, one, 0, {0, 0, 1600, 1000}},
      {"on the second screen: unchanged", {1700, 100, 900, 700}, two, 0, {1700, 100, 900, 700}},
      {"the second screen is gone", {1700, 100, 900, 700}, one, 0, {700, 100, 900, 700}},
      {"far off every screen goes to the primary", {-5000, 9000, 800, 600}, two, 1, {1600, 424, 800, 600}},
      {"partly off to the left", {-300, 200, 800, 600}, one, 0, {0, 200, 800, 600}},
      {"below the bottom edge", {100, 900, 800, 600}, one, 0, {100, 400, 800, 600}},
      {"larger than the screen is shrunk", {-10, -10, 3000, 2000}, one, 0, {0, 0, 1600, 1000}},
      {"across two screens goes to the one it covers most", {1400, 0, 800, 600}, two, 0, {1600, 0, 800, 600}},
      {"no size takes the first-start size", {100, 100, 0, 0}, one, 0, {100, 100, 1280, 800}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ClampToScreens(c.stored, c.screens, c.primary), c.expected);
  }
  EXPECT_EQ(ClampToScreens({5, 5, 10, 10}, {}, 0), (ScreenRect{5, 5, 10, 10}));  // no screen known
}
