// A recorded picture as a Windows Metafile: the 22-byte placeable header
// that gives other programs the picture's size (2000 x 2000 units at 1000
// units per inch, 2 x 2 inches), then the standard metafile (METAHEADER,
// records, end record). All words are little-endian.
#pragma once
#include <cstdint>
#include <string>

#include "plot/recording.h"

// Record function numbers of the metafile format (the high byte is the
// usual parameter count, the low byte the function).
enum class WmfFunction : uint16_t {
  Eof = 0x0000,
  SetBkMode = 0x0102,
  SetRop2 = 0x0104,
  SelectObject = 0x012D,
  DeleteObject = 0x01F0,
  CreatePenIndirect = 0x02FA,
  CreateFontIndirect = 0x02FB,
  CreateBrushIndirect = 0x02FC,
  LineTo = 0x0213,
  MoveTo = 0x0214,
  Ellipse = 0x0418,
  Rectangle = 0x041B,
  SetPixel = 0x041F,
  TextOut = 0x0521,
  Arc = 0x0817,
};

inline void PutU16(std::string& out, uint16_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8);
}
inline void PutU32(std::string& out, uint32_t v) {
  PutU16(out, static_cast<uint16_t>(v & 0xFFFF));
  PutU16(out, static_cast<uint16_t>(v >> 16));
}
inline void PutI16(std::string& out, int16_t v) { PutU16(out, static_cast<uint16_t>(v)); }

constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr int kPlaceableSize = 22;
constexpr int kMetaHeaderSize = 18;

// The placeable header: key, handle 0, box (0, 0)-(2000, 2000), 1000 units
// per inch, reserved 0, and the XOR of its first ten words.
std::string WmfPlaceableHeader();
// XOR of the ten 16-bit words at the start of a placeable header.
uint16_t WmfPlaceableChecksum(const std::string& header);

// The standard metafile of a recording: METAHEADER (memory metafile,
// version 3.0, size in words, object table size, largest record), the
// records and the end record. Before the recording's own records come a
// hollow brush and the transparent background mode, so that other programs
// show rectangles, ellipses and texts as the picture box does: outlines
// only, texts without a background box. Pens and fonts take the lowest free
// slot of the object table as the format wants; a select or delete of a
// handle that is not live is left out, and texts are written in the
// single-byte character set (a character beyond it becomes "?"; a text is
// cut at 32767 bytes, the format's limit).
std::string WmfBody(const Recording& rec);

// Placeable header and standard metafile: the bytes of a .wmf file.
std::string WmfFile(const Recording& rec);

// A text in the single-byte character set of metafile texts and face
// names: UTF-8 sequences of characters up to U+00FF become that byte,
// others "?"; a byte that starts no valid sequence stays as it is.
std::string WmfSingleByte(const std::string& text);
