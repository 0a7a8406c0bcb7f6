// The drawing state shared by scaling, drawing, interaction, printing and
// metafile export: the mapping of axis units to the 2000 x 2000 logical
// space, the data area, the character cell, the tick tables, the recording
// being made, and the marker and zoom box state of interaction.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "platform/text_metrics.h"

class Recording;

constexpr int kMaxTicks = 100;          // tick tables hold entries 1..100
constexpr int16_t kNoPosition = 32767;  // marker, reference or box not drawn

struct DrawContext {
  // --- scaling ---------------------------------------------------------
  float xFactor = 0;       // logical x units per X axis unit
  float xOffset = 0;       // logical x of axis value 0
  float yFactor = 0;       // logical y units per Y axis unit; negative (y grows upwards on paper)
  float yOffset = 0;       // logical y of axis value 0
  int16_t plotLeft = 0;    // logical x of xMin: left edge of the data area
  int16_t plotRight = 0;   // logical x of xMax
  int16_t plotBottom = 0;  // logical y of yMin (the larger y)
  int16_t plotTop = 0;     // logical y of yMax
  int16_t charWidth = 0;   // width of "X", logical units, measured at each full drawing
  int16_t charHeight = 0;  // height of "X", logical units
  float aspect = 1;        // screen: picture width / height; printing: charWidth / charHeight
  std::array<float, kMaxTicks + 1> xTicks{};    // X tick values, data units; entry 0 is never a tick
  std::array<float, kMaxTicks + 1> yTicks{};
  int16_t xTickCount = 0;
  int16_t yTickCount = 0;
  std::array<int16_t, kMaxTicks + 1> xTickPos{};  // logical x of each X tick
  std::array<int16_t, kMaxTicks + 1> yTickPos{};
  // --- drawing ---------------------------------------------------------
  Recording* metafileDC = nullptr;  // the recording being made; null outside a full drawing
  int currentPen = 0;               // handle of the pen last created, 0 none
  int currentFont = 0;              // handle of the font of metafile export, 0 none
  std::array<std::string, 7> legendLabels;  // legend text of each signal; 0 is the X label
  FontSpec deviceFont;              // font of the target (picture box or printer) for TextWidthOf
  double deviceDpi = 0;             // its resolution, 0 = the screen's
  double widthFactor = 1.0;         // logical x units per measured unit of a text width
  double deviceAspect = 1.0;        // width / height of the target the 2000 x 2000 space is drawn onto
  // --- interaction -----------------------------------------------------
  int16_t boxAnchorX = 0, boxAnchorY = 0;  // where the left button went down
  int16_t boxCornerX = 0;
  int16_t boxCornerY = kNoPosition;        // kNoPosition = no zoom box drawn
  int16_t refX = kNoPosition, refY = 0;    // reference marker; refX kNoPosition = none
  float refAxisX = 0, refAxisY = 0;        // the reference in axis units
  int16_t refSignal = 0;                   // 0 = none
  int16_t refSample = 0;                   // sample the reference was set on
};

extern DrawContext Draw;

// The font of the main window's status label (lblStatus): the font of all
// plot texts. The main window keeps it up to date.
extern FontSpec StatusFont;

// Puts the drawing state, the recorded pictures and the picture views back
// to their start values.
void ResetDrawing();
