#include "plot/recording.h"

#include <cstdio>
#include <cstring>

std::array<std::unique_ptr<Recording>, kMaxSlots + 1> WindowMetafiles;

void DeleteWindowMetafile(int slot) {
  if (slot >= 0 && slot <= kMaxSlots) WindowMetafiles[static_cast<size_t>(slot)].reset();
}

namespace {
uint64_t NextSerial() {
  static uint64_t made = 0;
  return ++made;
}
}  // namespace

Recording::Recording() : serial_(NextSerial()) {}

Recording::Recording(const Recording& other) : Recording() { *this = other; }

Recording& Recording::operator=(const Recording& other) {
  if (this == &other) return *this;
  blocks_.clear();
  for (size_t i = 0; i < other.blocks_.size(); ++i) {
    blocks_.push_back(std::make_unique<uint8_t[]>(kBlockSize));
    std::memcpy(blocks_.back().get(), other.blocks_[i].get(), other.used_[i]);
  }
  used_ = other.used_;
  count_ = other.count_;
  x_ = other.x_, y_ = other.y_;
  color_ = other.color_;
  r_ = other.r_, s_ = other.s_;
  kind_ = other.kind_;
  lastAt_ = kNoEntry;  // what the copy records next takes entries of its own
  texts_ = other.texts_;
  handles_ = other.handles_;
  fontName = other.fontName;
  fontHeight = other.fontHeight;
  serial_ = NextSerial();  // other content: a picture kept of the old one is not this one
  return *this;
}

namespace {
// The head byte: the kind of entry in the low four bits; for points (the
// record types MoveTo, LineTo, SetPixel) the size codes of the x and y
// differences in bits 4-5 and 6-7 (0 none, 1 one byte, 2 two, 3 four),
// for boxes (Rectangle, Ellipse) a byte of size codes follows. The other,
// rare records (pens, fonts, texts, arcs) share one kind and carry their
// type in the next byte. A pixel whose colour differs from the pixel
// before has a kind of its own and carries the colour.
constexpr uint8_t kOther = 0;
constexpr uint8_t kPixelWithColor = 12;
// A point symbol at a point: the head's size codes as for points, then a
// byte of the kind (bit 7: the size of the symbol before) and, without
// bit 7, its half width and half height (size codes in the next byte).
constexpr uint8_t kSymbol = 13;
// The symbol before again (same kind and size) at the point before: the
// head byte alone. A signal's symbol sits on the point its line just went
// to, so each sample's symbol costs one byte.
constexpr uint8_t kSymbolAgain = 14;
// A line to a near point, all in the head byte: x moves by 0 or 1 (bit 4),
// y by -4..3 (bits 5-7, stored plus 4). Dense samples move that little
// between neighbours most of the time.
constexpr uint8_t kShortLine = 15;
// On kSymbolAgain: a move back to the symbol's point follows (as a line
// drawn on from a sample after its symbol records one), kept in this bit.
constexpr uint8_t kThenMoveBack = 0x10;
// A short line (its step as in kShortLine) and the symbol before again at
// its end, and the same followed by the move back: a sample's line, symbol
// and move in one byte.
constexpr uint8_t kLineSymbol = 1;
constexpr uint8_t kLineSymbolBack = 2;
bool IsShortStep(int dx, int dy) { return (dx == 0 || dx == 1) && dy >= -4 && dy <= 3; }

int SizeCode(int v) {
  if (v == 0) return 0;
  if (v >= -128 && v <= 127) return 1;
  if (v >= -32768 && v <= 32767) return 2;
  return 3;
}

uint8_t* Put(uint8_t* p, int v, int code) {
  switch (code) {
    case 1: *p++ = static_cast<uint8_t>(static_cast<int8_t>(v)); break;
    case 2: {
      int16_t s = static_cast<int16_t>(v);
      std::memcpy(p, &s, 2);
      p += 2;
      break;
    }
    case 3: {
      int32_t l = v;
      std::memcpy(p, &l, 4);
      p += 4;
      break;
    }
    default: break;
  }
  return p;
}

const uint8_t* Get(const uint8_t* p, int& v, int code) {
  switch (code) {
    case 1: v = static_cast<int8_t>(*p++); break;
    case 2: {
      int16_t s;
      std::memcpy(&s, p, 2);
      v = s;
      p += 2;
      break;
    }
    case 3: {
      int32_t l;
      std::memcpy(&l, p, 4);
      v = l;
      p += 4;
      break;
    }
    default: v = 0; break;
  }
  return p;
}

bool IsPoint(RecordType t) { return t == RecordType::MoveTo || t == RecordType::LineTo || t == RecordType::SetPixel; }
bool IsBox(RecordType t) { return t == RecordType::Rectangle || t == RecordType::Ellipse; }
}  // namespace

uint8_t* Recording::PutPoint(uint8_t* p, uint8_t kind, int x, int y) {
  const int dx = x - x_, dy = y - y_;
  const int cx = SizeCode(dx), cy = SizeCode(dy);
  *p++ = static_cast<uint8_t>(kind | cx << 4 | cy << 6);
  p = Put(p, dx, cx);
  p = Put(p, dy, cy);
  x_ = x;
  y_ = y;
  return p;
}

uint8_t* Recording::Room() {
  if (blocks_.empty() || used_.back() + kLargestRecord > kBlockSize) {
    blocks_.push_back(std::make_unique<uint8_t[]>(kBlockSize));
    used_.push_back(0);
  }
  lastAt_ = (blocks_.size() - 1) * kBlockSize + used_.back();
  return blocks_.back().get() + used_.back();
}

uint8_t* Recording::LastEntry() {
  return lastAt_ / kBlockSize < blocks_.size() ? &blocks_[lastAt_ / kBlockSize][lastAt_ % kBlockSize] : nullptr;
}

void Recording::Add(RecordType type, std::initializer_list<int> values, int style, int32_t color) {
  for (int v : values) Check(v);
  uint8_t* p = Room();
  uint8_t* start = p;
  *p++ = kOther;
  *p++ = static_cast<uint8_t>(type);
  *p++ = static_cast<uint8_t>(style);
  *p++ = static_cast<uint8_t>(values.size());
  for (int v : values) p = Put(p, v, 2);
  std::memcpy(p, &color, 4);
  p += 4;
  used_.back() += static_cast<uint32_t>(p - start);
  ++count_;
}

void Recording::AddPoint(RecordType type, int x, int y, int32_t color) {
  Check(x);
  Check(y);
  // The move back to a symbol's point joins the entry of that symbol.
  if (uint8_t* last = type == RecordType::MoveTo && x == x_ && y == y_ ? LastEntry() : nullptr) {
    const uint8_t kind = *last & 15;
    if ((kind == kSymbolAgain && !(*last & kThenMoveBack)) || kind == kLineSymbol) {
      *last = kind == kSymbolAgain ? static_cast<uint8_t>(*last | kThenMoveBack)
                                   : static_cast<uint8_t>((*last & 0xF0) | kLineSymbolBack);
      ++count_;
      return;
    }
  }
  const bool newColor = type == RecordType::SetPixel && color != color_;
  uint8_t* p = Room();
  uint8_t* start = p;
  if (type == RecordType::LineTo && IsShortStep(x - x_, y - y_)) {
    *p = static_cast<uint8_t>(kShortLine | (x - x_) << 4 | (y - y_ + 4) << 5);
    x_ = x;
    y_ = y;
    used_.back() += 1;
    ++count_;
    return;
  }
  p = PutPoint(p, newColor ? kPixelWithColor : static_cast<uint8_t>(type), x, y);
  if (newColor) {
    std::memcpy(p, &color, 4);
    p += 4;
    color_ = color;
  }
  used_.back() += static_cast<uint32_t>(p - start);
  ++count_;
}

void Recording::AddBox(RecordType type, int l, int t, int r, int b) {
  for (int v : {l, t, r, b}) Check(v);
  // Relative to the point before (a symbol's box surrounds its sample).
  const int d[4] = {l - x_, t - y_, r - l, b - t};
  uint8_t* p = Room();
  uint8_t* start = p;
  *p++ = static_cast<uint8_t>(type);
  uint8_t codes = 0;
  for (int i = 0; i < 4; ++i) codes = static_cast<uint8_t>(codes | SizeCode(d[i]) << (2 * i));
  *p++ = codes;
  for (int i = 0; i < 4; ++i) p = Put(p, d[i], codes >> (2 * i) & 3);
  used_.back() += static_cast<uint32_t>(p - start);
  ++count_;
}

namespace {
// Calls put(type, a, b, c, d) for each record of a point symbol, in order.
template <class Put>
void SymbolRecords(int kind, int x, int y, int r, int s, Put put) {
  auto cross = [&] {
    put(RecordType::MoveTo, x - r, y, 0, 0);
    put(RecordType::LineTo, x + r, y, 0, 0);
    put(RecordType::MoveTo, x, y - s, 0, 0);
    put(RecordType::LineTo, x, y + s, 0, 0);
  };
  auto mark = [&] {
    put(RecordType::MoveTo, x - r, y - s, 0, 0);
    put(RecordType::LineTo, x + r, y + s, 0, 0);
    put(RecordType::MoveTo, x + r, y - s, 0, 0);
    put(RecordType::LineTo, x - r, y + s, 0, 0);
  };
  switch (kind) {
    case 1: put(RecordType::Rectangle, x - r, y - s, x + r, y + s); break;
    case 2: put(RecordType::Ellipse, x - r, y - s, x + r, y + s); break;
    case 3:  // triangle, apex up
      put(RecordType::MoveTo, x - r, y - s, 0, 0);
      put(RecordType::LineTo, x, y + s, 0, 0);
      put(RecordType::LineTo, x + r, y - s, 0, 0);
      put(RecordType::LineTo, x - r, y - s, 0, 0);
      break;
    case 4:  // diamond
      put(RecordType::MoveTo, x, y - s, 0, 0);
      put(RecordType::LineTo, x - r, y, 0, 0);
      put(RecordType::LineTo, x, y + s, 0, 0);
      put(RecordType::LineTo, x + r, y, 0, 0);
      put(RecordType::LineTo, x, y - s, 0, 0);
      break;
    case 5: cross(); break;
    case 6: mark(); break;
    case 7:
      cross();
      mark();
      break;
    default: break;
  }
}

bool Fits16(int v) { return v >= -32768 && v <= 32767; }
}  // namespace

int ExpandSymbol(int kind, int x, int y, int r, int s, std::array<Record, 8>& out) {
  int n = 0;
  SymbolRecords(kind, x, y, r, s, [&](RecordType t, int a, int b, int c, int d) {
    Record& rec = out[static_cast<size_t>(n++)];
    rec = Record{};
    rec.type = t;
    rec.v[0] = static_cast<int16_t>(a);
    rec.v[1] = static_cast<int16_t>(b);
    rec.v[2] = static_cast<int16_t>(c);
    rec.v[3] = static_cast<int16_t>(d);
  });
  return n;
}

void Recording::Symbol(int kind, int x, int y, int r, int s) {
  if (kind < 1 || kind > 7) return;
  bool fits = Fits16(x) && Fits16(y);
  SymbolRecords(kind, x, y, r, s, [&](RecordType, int a, int b, int c, int d) {
    fits = fits && Fits16(a) && Fits16(b) && Fits16(c) && Fits16(d);
  });
  if (!fits) {
    // Record by record, so that the one that does not fit raises the
    // fault after those before it were recorded.
    SymbolRecords(kind, x, y, r, s, [&](RecordType t, int a, int b, int c, int d) {
      if (t == RecordType::MoveTo) MoveTo(a, b);
      else if (t == RecordType::LineTo) LineTo(a, b);
      else if (t == RecordType::Rectangle) Rectangle(a, b, c, d);
      else Ellipse(a, b, c, d);
    });
    return;
  }
  std::array<Record, 8> rs;
  const int count = ExpandSymbol(kind, x, y, r, s, rs);
  const bool sameSize = r == r_ && s == s_;
  if (sameSize && kind == kind_ && x == x_ && y == y_) {
    count_ += static_cast<size_t>(count);
    // Right after the short line to its point: that line's entry takes it.
    uint8_t* last = LastEntry();
    if (last && (*last & 15) == kShortLine) {
      *last = static_cast<uint8_t>((*last & 0xF0) | kLineSymbol);
      return;
    }
    *Room() = kSymbolAgain;
    used_.back() += 1;
    return;
  }
  uint8_t* p = Room();
  uint8_t* start = p;
  kind_ = kind;
  p = PutPoint(p, kSymbol, x, y);
  *p++ = static_cast<uint8_t>(kind | (sameSize ? 0x80 : 0));
  if (!sameSize) {
    const int cr = SizeCode(r), cs = SizeCode(s);
    *p++ = static_cast<uint8_t>(cr | cs << 2);
    p = Put(p, r, cr);
    p = Put(p, s, cs);
    r_ = r;
    s_ = s;
  }
  used_.back() += static_cast<uint32_t>(p - start);
  count_ += static_cast<size_t>(count);
}

Recording::Iterator::Iterator(const Recording* rec, size_t index) : rec_(rec), index_(index) {
  if (rec_) {
    index_ = static_cast<size_t>(-1);
    Decode();
  }
}

void Recording::Iterator::Decode() {
  ++index_;
  if (!rec_ || index_ >= rec_->count_) {
    index_ = rec_ ? rec_->count_ : index_;
    return;
  }
  if (pendingNext_ < pendingCount_) {
    current_ = pending_[static_cast<size_t>(pendingNext_++)];
    return;
  }
  if (moveBack_) {
    moveBack_ = false;
    current_ = Record{};
    current_.type = RecordType::MoveTo;
    current_.v[0] = static_cast<int16_t>(x_);
    current_.v[1] = static_cast<int16_t>(y_);
    return;
  }
  if (offset_ >= rec_->used_[block_]) {
    ++block_;
    offset_ = 0;
  }
  const uint8_t* start = rec_->blocks_[block_].get() + offset_;
  const uint8_t* p = start;
  const uint8_t head = *p++;
  const uint8_t kind = head & 15;
  current_ = Record{};
  if (kind == kShortLine || kind == kLineSymbol || kind == kLineSymbolBack) {
    x_ += head >> 4 & 1;
    y_ += (head >> 5) - 4;
    current_.type = RecordType::LineTo;
    current_.v[0] = static_cast<int16_t>(x_);
    current_.v[1] = static_cast<int16_t>(y_);
    if (kind != kShortLine) {
      pendingCount_ = ExpandSymbol(kind_, x_, y_, r_, s_, pending_);
      pendingNext_ = 0;
      moveBack_ = kind == kLineSymbolBack;
    }
    offset_ += 1;
    return;
  }
  if (kind == kSymbolAgain) {
    pendingCount_ = ExpandSymbol(kind_, x_, y_, r_, s_, pending_);
    current_ = pending_[0];
    pendingNext_ = 1;
    moveBack_ = (head & kThenMoveBack) != 0;
    offset_ += 1;
    return;
  }
  if (kind == kSymbol) {
    int dx, dy;
    p = Get(p, dx, head >> 4 & 3);
    p = Get(p, dy, head >> 6 & 3);
    x_ += dx;
    y_ += dy;
    const uint8_t k = *p++;
    kind_ = k & 0x7F;
    if (!(k & 0x80)) {
      const uint8_t codes = *p++;
      p = Get(p, r_, codes & 3);
      p = Get(p, s_, codes >> 2 & 3);
    }
    pendingCount_ = ExpandSymbol(k & 0x7F, x_, y_, r_, s_, pending_);
    current_ = pending_[0];
    pendingNext_ = 1;
    offset_ += static_cast<size_t>(p - start);
    return;
  }
  if (kind == kPixelWithColor || IsPoint(static_cast<RecordType>(kind))) {
    current_.type = kind == kPixelWithColor ? RecordType::SetPixel : static_cast<RecordType>(kind);
    int dx, dy;
    p = Get(p, dx, head >> 4 & 3);
    p = Get(p, dy, head >> 6 & 3);
    x_ += dx;
    y_ += dy;
    if (kind == kPixelWithColor) {
      std::memcpy(&color_, p, 4);
      p += 4;
    }
    current_.v[0] = static_cast<int16_t>(x_);
    current_.v[1] = static_cast<int16_t>(y_);
    if (current_.type == RecordType::SetPixel) current_.color = color_;
  } else if (IsBox(static_cast<RecordType>(kind))) {
    current_.type = static_cast<RecordType>(kind);
    const uint8_t codes = *p++;
    int d[4];
    for (int i = 0; i < 4; ++i) p = Get(p, d[i], codes >> (2 * i) & 3);
    current_.v[0] = static_cast<int16_t>(x_ + d[0]);
    current_.v[1] = static_cast<int16_t>(y_ + d[1]);
    current_.v[2] = static_cast<int16_t>(x_ + d[0] + d[2]);
    current_.v[3] = static_cast<int16_t>(y_ + d[1] + d[3]);
  } else {
    current_.type = static_cast<RecordType>(*p++);  // kOther
    current_.style = *p++;
    const int n = *p++;
    for (int i = 0; i < n; ++i) {
      int v;
      p = Get(p, v, 2);
      current_.v[static_cast<size_t>(i)] = static_cast<int16_t>(v);
    }
    std::memcpy(&current_.color, p, 4);
    p += 4;
  }
  offset_ += static_cast<size_t>(p - start);
}

std::vector<Record> Recording::Decoded() const {
  std::vector<Record> all;
  all.reserve(count_);
  for (const Record& r : records()) all.push_back(r);
  return all;
}

int Recording::CreatePen(int style, int width, int32_t color) {
  Check(handles_ + 1);
  int handle = ++handles_;
  Add(RecordType::CreatePen, {handle, width}, style, color);
  return handle;
}

int Recording::CreateFont(const std::string& face, int height) {
  Check(handles_ + 1);
  int handle = ++handles_;
  Add(RecordType::CreateFont, {handle, height}, 0, static_cast<int32_t>(texts_.size()));
  texts_.push_back(face);
  return handle;
}

void Recording::TextOut(int x, int y, const std::string& text) {
  Add(RecordType::TextOut, {x, y}, 0, static_cast<int32_t>(texts_.size()));
  texts_.push_back(text);
}

namespace {
const char* StyleName(int style) {
  static const char* const names[] = {"solid", "dash", "dot", "dashdot", "dashdotdot", "null"};
  return style >= 0 && style <= 5 ? names[style] : "?";
}

std::string Rgb(int32_t c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
  return buf;
}

void Numbers(std::string& out, const Record& r, int count) {
  for (int i = 0; i < count; ++i) out.append(" ").append(std::to_string(r.v[static_cast<size_t>(i)]));
}
}  // namespace

std::string Recording::Dump() const {
  std::string out;
  for (const Record& r : records()) {
    switch (r.type) {
      case RecordType::SetRop: Numbers(out.append("rop"), r, 1); break;
      case RecordType::CreatePen:
        Numbers(out.append("pen"), r, 1);
        out.append(" ").append(StyleName(r.style)).append(" ").append(std::to_string(r.v[1]));
        out.append(" ").append(Rgb(r.color));
        break;
      case RecordType::CreateFont:
        Numbers(out.append("font"), r, 1);
        out.append(" \"").append(TextOf(r)).append("\" ").append(std::to_string(r.v[1]));
        break;
      case RecordType::SelectObject: Numbers(out.append("select"), r, 1); break;
      case RecordType::DeleteObject: Numbers(out.append("delete"), r, 1); break;
      case RecordType::MoveTo: Numbers(out.append("move"), r, 2); break;
      case RecordType::LineTo: Numbers(out.append("line"), r, 2); break;
      case RecordType::Rectangle: Numbers(out.append("rect"), r, 4); break;
      case RecordType::Ellipse: Numbers(out.append("ellipse"), r, 4); break;
      case RecordType::Arc: Numbers(out.append("arc"), r, 8); break;
      case RecordType::SetPixel: Numbers(out.append("pixel"), r, 2), out.append(" ").append(Rgb(r.color)); break;
      case RecordType::TextOut: Numbers(out.append("text"), r, 2), out.append(" \"").append(TextOf(r)).append("\""); break;
    }
    out += '\n';
  }
  return out;
}
