// After a zoom into a part of the data, samples lie far outside the data
// area on both sides, and a segment between two of them can cross the
// whole area or run backwards in x. Nothing of a trace may be drawn
// outside the data area (over the axis labels, the title or the legend).
#include <cmath>
#include <cstdlib>
#include <limits>

#include "plot/draw_parts.h"
#include "plot_fixture.h"

namespace {
struct ZoomCase {
  const char* name;
  int plotType, connType;
  std::vector<float> xs, ys;
  const char *x1, *x2, *y1, *y2;  // the zoomed ranges
};
}  // namespace

class ZoomClipping : public PlotTest {};

TEST_F(ZoomClipping, NothingOfATraceLiesOutsideTheDataArea) {
  const ZoomCase cases[] = {
      {"line across the whole area", 1, 2, {0, 10, 20}, {0, 100, 0}, "4", "6", "30", "70"},
      {"line from left of the area to above it", 1, 2, {0, 10}, {40, 100}, "4", "6", "30", "70"},
      {"line from below the area to right of it", 1, 2, {4.5f, 7}, {0, 100}, "4", "6", "30", "70"},
      {"line going back in x across the area", 1, 2, {10, 0, 10}, {50, 50, 60}, "4", "6", "30", "70"},
      {"line from above to below within x", 1, 2, {4.5f, 5.5f}, {500, -500}, "4", "6", "30", "70"},
      {"curve across the whole area", 1, 3, {0, 10, 20, 30}, {0, 100, 0, 100}, "4", "6", "30", "70"},
      {"step rising through the top", 1, 1, {0, 5, 10}, {50, 500, 50}, "4", "6", "30", "70"},
      {"histogram bars wider than the area", 2, 1, {0, 5, 10}, {50, 60, 50}, "4", "6", "30", "70"},
      {"polar trace across the area", 3, 2, {0.0f, 3.14159f}, {10, 10}, "-2", "2", "-2", "2"},
  };
  for (const ZoomCase& c : cases) {
    MakeWindow(c.xs, {c.ys}, c.plotType, c.connType);
    SetBoxes(c.x1, c.x2, c.y1, c.y2);
    DrawPlot();
    ASSERT_TRUE(WindowMetafiles[1]) << c.name;
    const int l = Draw.plotLeft, r = Draw.plotRight, t = Draw.plotTop, b = Draw.plotBottom;
    auto inside = [&](int x, int y) { return l <= x && x <= r && t <= y && y <= b; };
    int lines = 0, penX = 0, penY = 0;
    for (const Record* rec : SignalRecords()) {
      if (rec->type == RecordType::MoveTo) {
        penX = rec->v[0], penY = rec->v[1];  // moving the pen draws nothing
      } else if (rec->type == RecordType::LineTo) {
        ++lines;
        EXPECT_TRUE(inside(penX, penY) && inside(rec->v[0], rec->v[1]))
            << c.name << ": line " << penX << "," << penY << " to " << rec->v[0] << "," << rec->v[1] << " outside "
            << l << ".." << r << " x " << t << ".." << b;
        penX = rec->v[0], penY = rec->v[1];
      } else if (rec->type == RecordType::Rectangle) {
        ++lines;
        for (int k : {0, 2}) EXPECT_TRUE(l <= rec->v[k] && rec->v[k] <= r) << c.name << ": bar x " << rec->v[k];
        for (int k : {1, 3}) EXPECT_TRUE(t <= rec->v[k] && rec->v[k] <= b) << c.name << ": bar y " << rec->v[k];
      }
    }
    // The part that lies inside is still drawn.
    EXPECT_GT(lines, 0) << c.name;
  }
}

TEST_F(ZoomClipping, ASegmentAcrossTheAreaIsCutAtBothEdges) {
  // From (0, 0) to (10, 100) through X 4..6: it enters at x = 4, y = 40 and
  // leaves at x = 6, y = 60.
  MakeWindow({0, 10}, {{0, 100}});
  SetBoxes("4", "6", "30", "70");
  DrawPlot();
  auto at = [](double x, double y) {
    return std::pair<int, int>(static_cast<int>(std::lround(x * Draw.xFactor + Draw.xOffset)),
                               static_cast<int>(std::lround(y * Draw.yFactor + Draw.yOffset)));
  };
  std::vector<std::pair<int, int>> drawn;
  for (const Record* rec : SignalRecords())
    if (rec->type == RecordType::MoveTo || rec->type == RecordType::LineTo) drawn.push_back({rec->v[0], rec->v[1]});
  ASSERT_GE(drawn.size(), 2u);
  auto near = [](std::pair<int, int> a, std::pair<int, int> b) {
    return std::abs(a.first - b.first) <= 1 && std::abs(a.second - b.second) <= 1;
  };
  EXPECT_TRUE(near(drawn[drawn.size() - 2], at(4, 40))) << drawn[drawn.size() - 2].first << "," << drawn[drawn.size() - 2].second;
  EXPECT_TRUE(near(drawn.back(), at(6, 60))) << drawn.back().first << "," << drawn.back().second;
}

TEST_F(ZoomClipping, PassingOverHiddenSamplesRecordsWhatTheFullLoopRecords) {
  // Noise on 4000 samples with X mostly rising, some steps back, a NaN and
  // samples far out; each window zoomed into a narrow middle part.
  std::vector<float> xs, ys, wild;
  unsigned seed = 7;
  auto rnd = [&] { return (seed = seed * 1103515245u + 12345u) / 4294967296.0f; };
  for (int j = 0; j < 4000; ++j) {
    xs.push_back(j % 500 == 499 ? j - 300.0f : static_cast<float>(j));
    ys.push_back(rnd() * 100 - 50);
    wild.push_back(j % 777 == 0 ? 1e9f : rnd() * 10);
  }
  std::vector<float> withNan = ys;
  withNan[3900] = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    int plotType, connType, lineType, pointType;
    std::vector<float> ys;
    const char *x1, *x2;
  } cases[] = {
      {"line", 1, 2, kPenSolid, 8, ys, "1800", "2200"},
      {"line with symbols", 1, 2, kPenSolid, 0, ys, "1800", "2200"},
      {"dashed line", 1, 2, kPenDash, 8, ys, "1700", "2300"},
      {"symbols alone", 1, 2, kPenNull, 3, ys, "1800", "2200"},
      {"steps", 1, 1, kPenSolid, 8, ys, "1800", "2200"},
      {"histogram bars", 2, 1, kPenSolid, 8, ys, "1800", "2200"},
      {"histogram needles", 2, 2, kPenSolid, 0, ys, "1800", "2200"},
      {"a NaN beyond the right edge", 1, 2, kPenSolid, 8, withNan, "1800", "2200"},
      {"samples far beyond the top", 1, 2, kPenSolid, 8, wild, "1800", "2200"},
      {"a zoom too deep for 16 bits", 1, 2, kPenSolid, 8, ys, "1999", "2000"},
  };
  int failed = 0;
  for (const Case& c : cases) {
    std::string dump[2];
    std::vector<std::string> status[2], boxes[2];
    platform->answerAllQuietly = true;  // a failing drawing ends with its box
    for (int pass = 0; pass < 2; ++pass) {
      SkipHiddenSamples = pass == 1;
      MakeWindow(xs, {c.ys}, c.plotType, c.connType);
      WindowTable[1].symbols[1] = SymbolDef{static_cast<uint8_t>(c.lineType), static_cast<uint8_t>(c.pointType), 0xFF};
      SetBoxes(c.x1, c.x2, "-60", "60");
      platform->statusHistory.clear();
      platform->boxes.clear();
      DrawPlot();
      for (const BoxRecord& b : platform->boxes) boxes[pass].push_back(b.text);
      dump[pass] = WindowMetafiles[1] ? Rec().Dump() : "no picture";
      status[pass] = platform->statusHistory;
    }
    SkipHiddenSamples = true;
    EXPECT_EQ(dump[0], dump[1]) << c.name;
    EXPECT_EQ(status[0].back(), status[1].back()) << c.name;
    EXPECT_EQ(boxes[0], boxes[1]) << c.name;
    failed += !boxes[1].empty();
  }
  EXPECT_EQ(failed, 3);  // the NaN, the far samples and the deep zoom do not fit 16 bits
}
