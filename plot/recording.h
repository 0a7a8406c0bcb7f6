// A recorded picture: the GDI-like records of one full drawing in the
// 2000 x 2000 logical space (x to the right, y downwards). The plot window
// replays it under its viewport, printing replays it onto the printer and
// metafile export writes it out as WMF records. Recording is plain appends
// to a vector; coordinates are 16-bit like the device's, and a value that
// does not fit raises the Overflow fault.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/fault.h"
#include "core/records.h"

enum class RecordType : uint8_t {
  SetRop,        // v[0] raster operation (13 = copy pen)
  CreatePen,     // v[0] handle, style, v[1] width (logical), color
  CreateFont,    // v[0] handle, v[1] cell height (logical), text = face name
  SelectObject,  // v[0] handle
  DeleteObject,  // v[0] handle
  MoveTo,        // v[0], v[1]
  LineTo,        // v[0], v[1]: line from the current position, which moves there
  Rectangle,     // v[0..3] left, top, right, bottom; outline only
  Ellipse,       // v[0..3] bounding box; outline only
  Arc,           // v[0..3] bounding box, v[4..5] start radial point, v[6..7] end radial point;
                 // counter-clockwise from the start radial to the end radial
  SetPixel,      // v[0], v[1], color
  TextOut,       // v[0], v[1] top-left corner of the text cell, text
};

// Pen styles, as the device numbers them.
enum PenStyle : uint8_t { kPenSolid = 0, kPenDash = 1, kPenDot = 2, kPenDashDot = 3, kPenDashDotDot = 4, kPenNull = 5 };
constexpr int kRopCopyPen = 13;

struct Record {
  RecordType type;
  uint8_t style = 0;        // pen style of CreatePen
  std::array<int16_t, 8> v{};
  int32_t color = 0;        // RGB (0x00BBGGRR) of CreatePen and SetPixel; text index of TextOut and CreateFont
};

class Recording {
 public:
  Recording();
  // Tells recordings apart: no two made in one run share it.
  uint64_t serial() const { return serial_; }
  void Reserve(size_t records) { records_.reserve(records); }
  void SetRop(int mode) { Add(RecordType::SetRop, {mode}); }
  // Pens and fonts get handles 1, 2, ... in the order they are created.
  int CreatePen(int style, int width, int32_t color);
  int CreateFont(const std::string& face, int height);
  void SelectObject(int handle) { Add(RecordType::SelectObject, {handle}); }
  void DeleteObject(int handle) { Add(RecordType::DeleteObject, {handle}); }
  void MoveTo(int x, int y) { Add(RecordType::MoveTo, {x, y}); }
  void LineTo(int x, int y) { Add(RecordType::LineTo, {x, y}); }
  void Rectangle(int l, int t, int r, int b) { Add(RecordType::Rectangle, {l, t, r, b}); }
  void Ellipse(int l, int t, int r, int b) { Add(RecordType::Ellipse, {l, t, r, b}); }
  void Arc(int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
    Add(RecordType::Arc, {l, t, r, b, xs, ys, xe, ye});
  }
  void SetPixel(int x, int y, int32_t color) { Add(RecordType::SetPixel, {x, y}).color = color; }
  void TextOut(int x, int y, const std::string& text);

  const std::vector<Record>& records() const { return records_; }
  const std::string& TextOf(const Record& r) const { return texts_[static_cast<size_t>(r.color)]; }
  bool empty() const { return records_.empty(); }

  // One line per record, e.g. "pen 1 solid 3 #808080", "move 10 20",
  // "line 30 40", "rect 1 2 3 4", "text 5 6 \"Time\"" (see recording.cpp).
  std::string Dump() const;

  // The font the picture's texts are drawn in when the recording carries
  // none (screen and printer recordings use the device's font): its face
  // and its em height in logical units, so a replay maps it through the
  // viewport's height like the rest of the picture.
  std::string fontName;
  double fontHeight = 0;

 private:
  Record& Add(RecordType type, std::initializer_list<int> values) {
    Record& r = records_.emplace_back();
    r.type = type;
    size_t i = 0;
    for (int value : values) {
      // The device's coordinates are 16-bit.
      if (value < -32768 || value > 32767) {
        records_.pop_back();
        throw Fault(FaultCode::Overflow);
      }
      r.v[i++] = static_cast<int16_t>(value);
    }
    return r;
  }
  std::vector<Record> records_;
  std::vector<std::string> texts_;
  int handles_ = 0;
  uint64_t serial_;
};

// The recorded picture of each slot (cells 1..12); empty until the window's
// first full drawing.
extern std::array<std::unique_ptr<Recording>, kMaxSlots + 1> WindowMetafiles;

// Deletes the slot's recorded picture, if any.
void DeleteWindowMetafile(int slot);
