#include "files/name_tables.h"

#include "core/numbers.h"

namespace {

struct NamedCode {
  const char* headerName;   // as written in headers (lower case)
  const char* displayName;  // as listed and written by the program
};

// Index = code.
constexpr NamedCode kLineTypes[] = {
    {"solid", "Solid"}, {"dash", "Dash"}, {"dot", "Dot"},
    {"dash_dot", "Dash_Dot"}, {"dash_dot_dot", "Dash_Dot_Dot"}, {"none", "-none-"}};

constexpr NamedCode kPointTypes[] = {
    {"point", "Point"},   {"square", "Square"}, {"circle", "Circle"},
    {"triangle", "Triangle"}, {"diamond", "Diamond"}, {"cross", "Cross"},
    {"mark", "Mark"},     {"star", "Star"},     {"none", "-none-"}};

struct ColorRow {
  const char* headerName;
  const char* otherName;    // a second header name, or nullptr
  const char* displayName;
  int32_t drawing;          // colour of signals
  int32_t light;            // colour of backgrounds and grids
};

// Index = position + 1.
constexpr ColorRow kColors[] = {
    {"white", nullptr, "White", 16777215, 16777215},
    {"gray", "grey", "Gray", 8421504, 12632256},
    {"black", nullptr, "Black", 0, 4210752},
    {"blue", nullptr, "Blue", 16711680, 16777152},
    {"brown", nullptr, "Brown", 4210816, 16576},
    {"green", nullptr, "Green", 32768, 12648384},
    {"purple", nullptr, "Purple", 16711935, 16744703},
    {"red", nullptr, "Red", 255, 8421631},
    {"orange", nullptr, "Orange", 33023, 8438015},
    {"yellow", nullptr, "Yellow", 65535, 12648447},
    {"lblue", nullptr, "LBlue", 16776960, 16777152}};

// A name matches its row by its header name or its display name, without
// regard to case ("-none-" is the display name of "none").
template <size_t N>
uint8_t CodeOf(const NamedCode (&table)[N], std::string_view name) {
  std::string lower = ToLower(name);
  for (size_t i = 0; i < N; ++i)
    if (lower == table[i].headerName || lower == ToLower(table[i].displayName))
      return static_cast<uint8_t>(i);
  return 0;
}

template <size_t N>
std::string NameOf(const NamedCode (&table)[N], int code) {
  return code >= 0 && code < static_cast<int>(N) ? table[code].displayName : "";
}

}  // namespace

uint8_t LineTypeCode(std::string_view name) { return CodeOf(kLineTypes, name); }
std::string LineTypeName(int code) { return NameOf(kLineTypes, code); }
uint8_t PointTypeCode(std::string_view name) { return CodeOf(kPointTypes, name); }
std::string PointTypeName(int code) { return NameOf(kPointTypes, code); }

int32_t ColorValue(std::string_view name, int mode) {
  std::string lower = ToLower(name);
  for (size_t i = 0; i < std::size(kColors); ++i) {
    const ColorRow& c = kColors[i];
    if (lower == c.headerName || (c.otherName && lower == c.otherName)) {
      if (mode == 0) return c.drawing;
      if (mode == 1) return c.light;
      return static_cast<int32_t>(i) + 1;
    }
  }
  return 0;
}

std::string ColorName(int32_t value) {
  for (size_t i = 0; i < std::size(kColors); ++i) {
    const ColorRow& c = kColors[i];
    if (static_cast<int32_t>(i) + 1 == value || c.drawing == value || c.light == value)
      return c.displayName;
  }
  return "";
}
