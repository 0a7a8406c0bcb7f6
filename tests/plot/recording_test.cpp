// The recording's records, its text dump and its 16-bit coordinates.
#include "plot/recording.h"

#include <gtest/gtest.h>

TEST(Recording, DumpsOneLinePerRecord) {
  Recording r;
  r.SetRop(kRopCopyPen);
  int pen = r.CreatePen(kPenDot, 1, 0x0000FF);
  r.SelectObject(pen);
  r.MoveTo(10, 20);
  r.LineTo(-30, 40);
  r.Rectangle(1, 2, 3, 4);
  r.Ellipse(5, 6, 7, 8);
  r.Arc(0, 0, 100, 100, 100, 50, 0, 50);
  r.SetPixel(9, 9, 0x00FF00);
  r.TextOut(5, 6, "Time");
  int font = r.CreateFont("Arial", 37);
  r.DeleteObject(pen);
  EXPECT_EQ(pen, 1);
  EXPECT_EQ(font, 2);
  EXPECT_EQ(r.Dump(),
            "rop 13\n"
            "pen 1 dot 1 #FF0000\n"
            "select 1\n"
            "move 10 20\n"
            "line -30 40\n"
            "rect 1 2 3 4\n"
            "ellipse 5 6 7 8\n"
            "arc 0 0 100 100 100 50 0 50\n"
            "pixel 9 9 #00FF00\n"
            "text 5 6 \"Time\"\n"
            "font 2 \"Arial\" 37\n"
            "delete 1\n");
}

TEST(Recording, CoordinatesBeyond16BitsOverflowAndRecordNothing) {
  Recording r;
  r.MoveTo(-32768, 32767);
  EXPECT_THROW(r.LineTo(32768, 0), Fault);
  EXPECT_THROW(r.Rectangle(0, 0, 0, -32769), Fault);
  EXPECT_EQ(r.records().size(), 1u);
}

// Records come back as they went in whatever the distance between points
// (packed as differences of 0, 1, 2 or 4 bytes) and across the blocks the
// bytes are kept in.
TEST(Recording, PackedRecordsComeBackWhole) {
  Recording r;
  const int xs[] = {0, 1, -1, 127, -128, 128, -129, 32767, -32768, 32767, 5, 5};
  std::vector<std::array<int, 4>> expected;  // type, x, y, color
  for (int round = 0; round < 3000; ++round)
    for (int i = 0; i < 12; ++i) {
      int x = xs[i], y = xs[(i + round) % 12];
      switch ((i + round) % 4) {
        case 0: r.MoveTo(x, y), expected.push_back({0, x, y, 0}); break;
        case 1: r.LineTo(x, y), expected.push_back({1, x, y, 0}); break;
        case 2: {
          int32_t color = round % 3 == 0 ? 0x00FF00 : 0x123456;
          r.SetPixel(x, y, color), expected.push_back({2, x, y, color});
          break;
        }
        default: r.Rectangle(x, y, xs[11 - i], -y), expected.push_back({3, x, y, xs[11 - i]}); break;
      }
    }
  ASSERT_EQ(r.records().size(), expected.size());
  ASSERT_GT(r.BytesHeld(), 64u * 1024u);  // more than one block
  size_t k = 0;
  for (const Record& rec : r.records()) {
    const auto& e = expected[k++];
    const RecordType types[] = {RecordType::MoveTo, RecordType::LineTo, RecordType::SetPixel, RecordType::Rectangle};
    ASSERT_EQ(rec.type, types[e[0]]) << k;
    EXPECT_EQ(rec.v[0], e[1]) << k;
    EXPECT_EQ(rec.v[1], e[2]) << k;
    if (e[0] == 2) EXPECT_EQ(rec.color, e[3]) << k;
    if (e[0] == 3) {
      EXPECT_EQ(rec.v[2], e[3]) << k;
      EXPECT_EQ(rec.v[3], -e[2]) << k;
    }
  }
}

// A symbol is kept as one packed entry but reads back as the records that
// draw it; one that crosses the 16-bit limit records what fits before the
// overflow, as drawing it record by record would.
TEST(Recording, SymbolsReadBackAsTheirRecords) {
  Recording r;
  r.Symbol(4, 100, 200, 5, -7);  // diamond
  r.Symbol(1, 110, 190, 5, -7);  // square of the same size
  EXPECT_EQ(r.records().size(), 6u);
  EXPECT_EQ(r.Dump(),
            "move 100 207\nline 95 200\nline 100 193\nline 105 200\nline 100 207\n"
            "rect 105 197 115 183\n");
  Recording edge;
  EXPECT_THROW(edge.Symbol(3, 32765, 0, 5, 5), Fault);  // the second corner is beyond 32767
  EXPECT_EQ(edge.Dump(), "move 32760 -5\nline 32765 5\n");
}

// Dense samples: a line that moves a little, the same symbol on each of
// its points and the move back to the point after it (as a line drawn on
// from a sample with a symbol records them) are kept in about a byte each
// (the bulk of a window's picture). Every step around the limits of that
// form reads back exactly, as do symbols that change kind, size or point
// in between, moves elsewhere, and a copy that goes on recording.
TEST(Recording, SmallStepsAndRepeatedSymbolsReadBackAndStaySmall) {
  Recording r;
  std::vector<Record> expected;
  auto point = [&](RecordType t, int x, int y) {
    Record e{};
    e.type = t;
    e.v[0] = static_cast<int16_t>(x);
    e.v[1] = static_cast<int16_t>(y);
    expected.push_back(e);
  };
  auto symbol = [&](Recording& rec, int kind, int x, int y, int w, int h) {
    rec.Symbol(kind, x, y, w, h);
    std::array<Record, 8> rs;
    int n = ExpandSymbol(kind, x, y, w, h, rs);
    expected.insert(expected.end(), rs.begin(), rs.begin() + n);
  };
  const int steps[][2] = {{0, 0}, {1, 3}, {0, -4}, {1, 4}, {0, -5}, {2, 0}, {-1, 0}, {1, -4}, {0, 3}};
  int x = -20, y = 50;
  r.MoveTo(x, y);
  point(RecordType::MoveTo, x, y);
  for (int i = 0; i < 60000; ++i) {
    x += steps[i % 9][0];
    y += steps[i % 9][1];
    r.LineTo(x, y);
    point(RecordType::LineTo, x, y);
    if (i % 1000 == 500) symbol(r, 4, x, y, 3, 3);   // another kind
    if (i % 1000 == 700) symbol(r, 5, x, y, 4, 2);   // another size
    if (i % 1000 == 900) symbol(r, 5, x + 1, y, 4, 3);  // beside the point
    symbol(r, 5, x, y, 4, 3);
    if (i % 1000 == 200) continue;  // no move back
    const int back = i % 1000 == 300 ? x + 1 : x;  // now and then a move elsewhere
    r.MoveTo(back, y);
    point(RecordType::MoveTo, back, y);
    if (back != x) {
      r.MoveTo(x, y);
      point(RecordType::MoveTo, x, y);
    }
    if (i % 1000 == 400) {  // a second move back and the symbol again
      r.MoveTo(x, y);
      point(RecordType::MoveTo, x, y);
      symbol(r, 5, x, y, 4, 3);
    }
  }
  // Five of the nine steps fit the one-byte line, which takes the symbol
  // and the move back with it; the others take two or three bytes and one
  // for the symbol with its move: about 2 bytes a sample (over 5 when each
  // line, symbol and move carried its differences), and one block beyond.
  EXPECT_LE(r.BytesHeld(), 60000u * 23u / 10u + 16u * 1024u) << r.BytesHeld();
  Recording copy = r;
  symbol(copy, 5, x, y, 4, 3);
  copy.MoveTo(x, y);
  point(RecordType::MoveTo, x, y);
  std::vector<Record> all = copy.Decoded();
  ASSERT_EQ(all.size(), expected.size());
  for (size_t k = 0; k < all.size(); ++k) {
    ASSERT_EQ(all[k].type, expected[k].type) << k;
    ASSERT_EQ(all[k].v, expected[k].v) << k;
  }
}
