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
