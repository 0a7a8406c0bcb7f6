#include "plot/recording.h"

#include <cstdio>

std::array<std::unique_ptr<Recording>, kMaxSlots + 1> WindowMetafiles;

void DeleteWindowMetafile(int slot) {
  if (slot >= 0 && slot <= kMaxSlots) WindowMetafiles[static_cast<size_t>(slot)].reset();
}

Recording::Recording() {
  static uint64_t made = 0;
  serial_ = ++made;
}

int Recording::CreatePen(int style, int width, int32_t color) {
  int handle = ++handles_;
  Record& r = Add(RecordType::CreatePen, {handle, width});
  r.style = static_cast<uint8_t>(style);
  r.color = color;
  return handle;
}

int Recording::CreateFont(const std::string& face, int height) {
  int handle = ++handles_;
  Record& r = Add(RecordType::CreateFont, {handle, height});
  r.color = static_cast<int32_t>(texts_.size());
  texts_.push_back(face);
  return handle;
}

void Recording::TextOut(int x, int y, const std::string& text) {
  Record& r = Add(RecordType::TextOut, {x, y});
  r.color = static_cast<int32_t>(texts_.size());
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
  for (const Record& r : records_) {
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
