// The drawing state shared by scaling, drawing, interaction, printing and
// metafile export.
#pragma once
#include <cstdint>

struct DrawContext {
  int16_t charWidth = 0;   // width of "X", logical units
  int16_t charHeight = 0;  // height of "X", logical units
};

extern DrawContext Draw;
