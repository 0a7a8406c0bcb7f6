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

// The records are kept packed: a head byte (type and the sizes of the
// values that follow), point coordinates as differences from the point
// before (0, 1 or 2 bytes each; a line to a near point in the head byte
// alone), a symbol's box relative to the point it is drawn at (the same
// symbol again at the point before, and the move back to that point after
// it, join the entry of the line before), and a pixel's colour only
// when it changes. A sample of a signal with its symbol costs one to four
// bytes instead of three or more whole records. The bytes live in blocks
// of 16 KiB taken as the picture grows, so a recording holds what it needs
// (a block at most beyond) and never copies itself to grow. Iterating
// gives the records back whole, one at a time.
class Recording {
 public:
  Recording();
  Recording(Recording&&) = default;
  Recording& operator=(Recording&&) = default;
  // A copy holds the same records under a serial of its own.
  Recording(const Recording& other);
  Recording& operator=(const Recording& other);
  // Tells recordings apart: no two made in one run share it.
  uint64_t serial() const { return serial_; }
  void Reserve(size_t /*records*/) {}  // blocks are taken as needed
  void SetRop(int mode) { Add(RecordType::SetRop, {mode}); }
  // Pens and fonts get handles 1, 2, ... in the order they are created.
  int CreatePen(int style, int width, int32_t color);
  int CreateFont(const std::string& face, int height);
  void SelectObject(int handle) { Add(RecordType::SelectObject, {handle}); }
  void DeleteObject(int handle) { Add(RecordType::DeleteObject, {handle}); }
  void MoveTo(int x, int y) { AddPoint(RecordType::MoveTo, x, y, 0); }
  void LineTo(int x, int y) { AddPoint(RecordType::LineTo, x, y, 0); }
  void Rectangle(int l, int t, int r, int b) { AddBox(RecordType::Rectangle, l, t, r, b); }
  void Ellipse(int l, int t, int r, int b) { AddBox(RecordType::Ellipse, l, t, r, b); }
  void Arc(int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
    Add(RecordType::Arc, {l, t, r, b, xs, ys, xe, ye});
  }
  void SetPixel(int x, int y, int32_t color) { AddPoint(RecordType::SetPixel, x, y, color); }
  // A point symbol (1 square .. 7 star) at (x, y) with half width r and
  // half height s: the rectangle, ellipse or lines that draw it, kept as
  // one packed entry (see ExpandSymbol).
  void Symbol(int kind, int x, int y, int r, int s);
  void TextOut(int x, int y, const std::string& text);

  // The records in order; each is valid until the iterator moves on.
  class Iterator {
   public:
    using value_type = Record;
    using difference_type = std::ptrdiff_t;
    const Record& operator*() const { return current_; }
    const Record* operator->() const { return &current_; }
    Iterator& operator++() {
      Decode();
      return *this;
    }
    bool operator==(const Iterator& o) const { return index_ == o.index_; }
    bool operator!=(const Iterator& o) const { return index_ != o.index_; }

   private:
    friend class Recording;
    Iterator(const Recording* rec, size_t index);
    void Decode();
    const Recording* rec_;
    size_t index_;        // of the record in current_
    size_t block_ = 0, offset_ = 0;
    int x_ = 0, y_ = 0;   // the point before
    int32_t color_ = 0;   // the pixel colour before
    int r_ = 0, s_ = 0;   // the symbol size before
    int kind_ = 0;        // the symbol kind before
    Record current_{};
    std::array<Record, 8> pending_{};  // the rest of a symbol's records
    int pendingNext_ = 0, pendingCount_ = 0;
    bool moveBack_ = false;  // a move back to the symbol's point follows them
  };
  class View {
   public:
    Iterator begin() const { return Iterator(rec_, 0); }
    Iterator end() const { return Iterator(nullptr, rec_->count_); }
    size_t size() const { return rec_->count_; }
    bool empty() const { return rec_->count_ == 0; }

   private:
    friend class Recording;
    explicit View(const Recording* rec) : rec_(rec) {}
    const Recording* rec_;
  };
  View records() const { return View(this); }
  // All records at once, for code that keeps them.
  std::vector<Record> Decoded() const;
  const std::string& TextOf(const Record& r) const { return texts_[static_cast<size_t>(r.color)]; }
  bool empty() const { return count_ == 0; }
  // Bytes held by the records (blocks taken, texts not counted).
  size_t BytesHeld() const { return blocks_.size() * kBlockSize; }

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
  static constexpr size_t kBlockSize = 16 * 1024;
  static constexpr size_t kLargestRecord = 32;
  static void Check(int value) {
    // The device's coordinates are 16-bit.
    if (value < -32768 || value > 32767) throw Fault(FaultCode::Overflow);
  }
  uint8_t* Room();  // kLargestRecord bytes at the end of the last block, for a new entry
  uint8_t* LastEntry();  // the head byte of the entry written last, if any
  // The head of a point-like record and its differences from the point
  // before, which it becomes.
  uint8_t* PutPoint(uint8_t* p, uint8_t kind, int x, int y);
  void Add(RecordType type, std::initializer_list<int> values, int style = 0, int32_t color = 0);
  void AddPoint(RecordType type, int x, int y, int32_t color);
  void AddBox(RecordType type, int l, int t, int r, int b);
  std::vector<std::unique_ptr<uint8_t[]>> blocks_;
  std::vector<uint32_t> used_;  // bytes used of each block
  size_t count_ = 0;
  int x_ = 0, y_ = 0;           // the point before, as the packing left it
  int32_t color_ = 0;           // the pixel colour before
  int r_ = 0, s_ = 0;           // the symbol size before
  int kind_ = 0;                // the symbol kind before
  // Where the last entry stands (block * kBlockSize + offset): a symbol
  // and a move back after a short line may join it.
  static constexpr size_t kNoEntry = static_cast<size_t>(-1);
  size_t lastAt_ = kNoEntry;
  std::vector<std::string> texts_;
  int handles_ = 0;
  uint64_t serial_;
};

// The records that draw point symbol `kind` (1 square, 2 circle, 3
// triangle, 4 diamond, 5 cross, 6 mark, 7 star) at (x, y) with half width
// r and half height s; their count (0 for any other kind).
int ExpandSymbol(int kind, int x, int y, int r, int s, std::array<Record, 8>& out);

// The recorded picture of each slot (cells 1..12); empty until the window's
// first full drawing.
extern std::array<std::unique_ptr<Recording>, kMaxSlots + 1> WindowMetafiles;

// Deletes the slot's recorded picture, if any.
void DeleteWindowMetafile(int slot);
