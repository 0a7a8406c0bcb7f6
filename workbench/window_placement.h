// Where the main window opens: on a first start a large centred window on
// the primary screen, later where the user left it, but always on a screen
// that is there now (a second monitor may be gone, the resolution smaller).
#pragma once
#include <cstddef>
#include <vector>

// A rectangle in screen pixels: the window's outer frame, or a screen's
// available area (without panels and docks).
struct ScreenRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool operator==(const ScreenRect&) const = default;
};

// The share of the available area a first start takes, each way.
constexpr double kFirstStartShare = 0.8;

// About 80% of the available area each way, centred in it.
ScreenRect FirstStartPlacement(const ScreenRect& available);

// The stored frame made to fit the screens: unchanged when one screen holds
// it whole; otherwise moved (and shrunk where larger) onto the screen it
// overlaps most, or onto screens[primary] when it overlaps none. Sizes
// below 1 pixel take the first-start size.
ScreenRect ClampToScreens(const ScreenRect& stored, const std::vector<ScreenRect>& screens, std::size_t primary);
