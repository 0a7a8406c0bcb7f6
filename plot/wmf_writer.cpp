#include "plot/wmf_writer.h"

#include <algorithm>
#include <array>
#include <map>
#include <vector>

namespace {
constexpr uint16_t kBrushNull = 1;       // BS_NULL: a brush that paints nothing
constexpr uint16_t kBkTransparent = 1;   // background mode TRANSPARENT
constexpr size_t kFaceNameBytes = 32;    // face name field, zero-terminated
constexpr size_t kMaxTextBytes = 32767;  // the text length is a 16-bit signed count

// Collects the records; knows the largest one and the object slots.
class Body {
 public:
  // Starts a record; Finish() writes its size.
  void Begin(WmfFunction f) {
    start_ = out_.size();
    PutU32(out_, 0);
    PutU16(out_, static_cast<uint16_t>(f));
  }
  std::string& out() { return out_; }
  void Finish() {
    size_t words = (out_.size() - start_) / 2;
    uint32_t size = static_cast<uint32_t>(words);
    for (int i = 0; i < 4; ++i) out_[start_ + static_cast<size_t>(i)] = static_cast<char>((size >> (8 * i)) & 0xFF);
    largest_ = std::max(largest_, size);
  }
  void Simple(WmfFunction f, std::initializer_list<int16_t> params) {
    // The most frequent records (move, line): built whole, appended once.
    char bytes[6 + 2 * 8];
    const uint32_t words = static_cast<uint32_t>(3 + params.size());
    size_t n = 0;
    for (int i = 0; i < 4; ++i) bytes[n++] = static_cast<char>((words >> (8 * i)) & 0xFF);
    bytes[n++] = static_cast<char>(static_cast<uint16_t>(f) & 0xFF);
    bytes[n++] = static_cast<char>(static_cast<uint16_t>(f) >> 8);
    for (int16_t p : params) {
      bytes[n++] = static_cast<char>(static_cast<uint16_t>(p) & 0xFF);
      bytes[n++] = static_cast<char>(static_cast<uint16_t>(p) >> 8);
    }
    out_.append(bytes, n);
    largest_ = std::max(largest_, words);
  }
  void Reserve(size_t bytes) { out_.reserve(bytes); }

  // The lowest free slot of the object table for a new object of handle h
  // (0 for an object of the writer's own).
  uint16_t Take(int handle) {
    auto free = std::find(slots_.begin(), slots_.end(), kFree);
    size_t slot = static_cast<size_t>(free - slots_.begin());
    if (free == slots_.end())
      slots_.push_back(handle);
    else
      *free = handle;
    if (handle != 0) live_[handle] = static_cast<uint16_t>(slot);
    return static_cast<uint16_t>(slot);
  }
  // The slot of a live handle, or -1.
  int SlotOf(int handle) const {
    auto it = live_.find(handle);
    return it == live_.end() ? -1 : it->second;
  }
  void Free(int handle) {
    auto it = live_.find(handle);
    slots_[it->second] = kFree;
    live_.erase(it);
  }
  uint16_t objects() const { return static_cast<uint16_t>(slots_.size()); }
  uint32_t largest() const { return largest_; }

 private:
  static constexpr int kFree = -1;
  std::string out_;
  size_t start_ = 0;
  uint32_t largest_ = 0;
  std::vector<int> slots_;      // handle held by each slot, kFree when empty
  std::map<int, uint16_t> live_;  // handle -> slot
};

struct Box {
  int16_t left, top, right, bottom;
};
Box Ordered(const std::array<int16_t, 8>& v) {
  return {std::min(v[0], v[2]), std::min(v[1], v[3]), std::max(v[0], v[2]), std::max(v[1], v[3])};
}

void PutColor(std::string& out, int32_t rgb) { PutU32(out, static_cast<uint32_t>(rgb) & 0x00FFFFFF); }

// Bytes padded to an even count.
void PutBytes(std::string& out, const std::string& bytes) {
  out += bytes;
  if (bytes.size() % 2) out += '\0';
}

void WriteRecord(Body& b, const Recording& rec, const Record& r) {
  std::string& out = b.out();
  const auto& v = r.v;
  switch (r.type) {
    case RecordType::SetRop:
      // The mode and the reserved word, as the platform writes it.
      b.Simple(WmfFunction::SetRop2, {v[0], 0});
      break;
    case RecordType::CreatePen:
      b.Take(v[0]);
      b.Begin(WmfFunction::CreatePenIndirect);
      PutU16(out, r.style);
      PutI16(out, v[1]);  // width as a point: x is the width, y unused
      PutI16(out, 0);
      PutColor(out, r.color);
      b.Finish();
      break;
    case RecordType::CreateFont: {
      b.Take(v[0]);
      b.Begin(WmfFunction::CreateFontIndirect);
      PutI16(out, v[1]);  // positive: the cell height
      for (int i = 0; i < 4; ++i) PutI16(out, 0);  // width, escapement, orientation, weight
      out.append(8, '\0');  // italic ... pitch and family
      std::string face = WmfSingleByte(rec.TextOf(r)).substr(0, kFaceNameBytes - 1);
      face.resize(kFaceNameBytes, '\0');
      out += face;
      b.Finish();
      break;
    }
    case RecordType::SelectObject:
    case RecordType::DeleteObject: {
      int slot = b.SlotOf(v[0]);
      if (slot < 0) break;  // no such object: the record would break the file
      b.Simple(r.type == RecordType::SelectObject ? WmfFunction::SelectObject : WmfFunction::DeleteObject,
               {static_cast<int16_t>(slot)});
      if (r.type == RecordType::DeleteObject) b.Free(v[0]);
      break;
    }
    case RecordType::MoveTo: b.Simple(WmfFunction::MoveTo, {v[1], v[0]}); break;
    case RecordType::LineTo: b.Simple(WmfFunction::LineTo, {v[1], v[0]}); break;
    // Boxes go out with their corners ordered (left < right, top < bottom):
    // the picture box draws either order alike, other readers do not.
    case RecordType::Rectangle: {
      Box box = Ordered(v);
      b.Simple(WmfFunction::Rectangle, {box.bottom, box.right, box.top, box.left});
      break;
    }
    case RecordType::Ellipse: {
      Box box = Ordered(v);
      b.Simple(WmfFunction::Ellipse, {box.bottom, box.right, box.top, box.left});
      break;
    }
    case RecordType::Arc: {
      // The radial points keep the arc's ends; the direction is always
      // counter-clockwise, whichever way the box was given.
      Box box = Ordered(v);
      b.Simple(WmfFunction::Arc, {v[7], v[6], v[5], v[4], box.bottom, box.right, box.top, box.left});
      break;
    }
    case RecordType::SetPixel:
      b.Begin(WmfFunction::SetPixel);
      PutColor(out, r.color);
      PutI16(out, v[1]);
      PutI16(out, v[0]);
      b.Finish();
      break;
    case RecordType::TextOut: {
      std::string text = WmfSingleByte(rec.TextOf(r));
      if (text.size() > kMaxTextBytes) text.resize(kMaxTextBytes);
      b.Begin(WmfFunction::TextOut);
      PutI16(out, static_cast<int16_t>(text.size()));
      PutBytes(out, text);
      PutI16(out, v[1]);
      PutI16(out, v[0]);
      b.Finish();
      break;
    }
  }
}
}  // namespace

std::string WmfPlaceableHeader() {
  std::string h;
  PutU32(h, kPlaceableKey);
  PutU16(h, 0);  // metafile handle
  PutI16(h, 0);
  PutI16(h, 0);
  PutI16(h, 2000);
  PutI16(h, 2000);
  PutU16(h, 1000);  // units per inch
  PutU32(h, 0);     // reserved
  PutU16(h, WmfPlaceableChecksum(h));
  return h;
}

uint16_t WmfPlaceableChecksum(const std::string& header) {
  uint16_t sum = 0;
  for (size_t i = 0; i + 1 < header.size() && i < 20; i += 2)
    sum ^= static_cast<uint16_t>(static_cast<uint8_t>(header[i]) | static_cast<uint8_t>(header[i + 1]) << 8);
  return sum;
}

std::string WmfBody(const Recording& rec) {
  Body b;
  b.Reserve(rec.records().size() * 10 + 64);
  // The writer's hollow brush holds slot 0 for the whole picture.
  b.Take(0);
  b.Begin(WmfFunction::CreateBrushIndirect);
  PutU16(b.out(), kBrushNull);
  PutU32(b.out(), 0);  // colour
  PutU16(b.out(), 0);  // hatch
  b.Finish();
  b.Simple(WmfFunction::SelectObject, {0});
  b.Simple(WmfFunction::SetBkMode, {static_cast<int16_t>(kBkTransparent), 0});
  for (const Record& r : rec.records()) WriteRecord(b, rec, r);
  b.Simple(WmfFunction::Eof, {});

  std::string out;
  PutU16(out, 1);       // memory metafile
  PutU16(out, kMetaHeaderSize / 2);
  PutU16(out, 0x0300);  // version 3.0
  PutU32(out, static_cast<uint32_t>((kMetaHeaderSize + b.out().size()) / 2));
  PutU16(out, b.objects());
  PutU32(out, b.largest());
  PutU16(out, 0);  // members, unused
  out += b.out();
  return out;
}

std::string WmfFile(const Recording& rec) {
  std::string file = WmfPlaceableHeader();
  file += WmfBody(rec);
  return file;
}

std::string WmfSingleByte(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    size_t len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    bool valid = len > 0 && i + len <= text.size();
    uint32_t cp = len == 1 ? c : len == 2 ? c & 0x1Fu : len == 3 ? c & 0x0Fu : c & 0x07u;
    for (size_t k = 1; valid && k < len; ++k) {
      unsigned char cc = static_cast<unsigned char>(text[i + k]);
      if ((cc & 0xC0) != 0x80) valid = false;
      cp = cp << 6 | (cc & 0x3Fu);
    }
    // Overlong forms are no valid sequence either.
    if (valid && ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000))) valid = false;
    if (!valid) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    out += cp <= 0xFF ? static_cast<char>(cp) : '?';
    i += len;
  }
  return out;
}
