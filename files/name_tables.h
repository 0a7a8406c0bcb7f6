// The three name tables of the program: line types, point symbols and
// colours. Headers use the lower-case header names; lists and written
// headers use the display names. Lookups by name ignore case, so a written
// display name reads back to the same code.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// Line type code (the GDI pen style: 0 solid .. 4 dash-dot-dot, 5 none) of a
// name; 0 for an unknown or empty name.
uint8_t LineTypeCode(std::string_view name);
// Display name of a line type code; empty for any other code.
std::string LineTypeName(int code);

// Point symbol code (0 point .. 7 star, 8 none) of a name; 0 when unknown.
uint8_t PointTypeCode(std::string_view name);
std::string PointTypeName(int code);

// Colour of a name: mode 0 the drawing colour, mode 1 the light colour
// (backgrounds and grids), any other mode the table index 1..11. Colours are
// COLORREF numbers 0x00BBGGRR. An unknown name gives 0 in every mode.
int32_t ColorValue(std::string_view name, int mode);
// Display name of the first colour (in index order) whose index, drawing
// colour or light colour equals value; empty when none does.
std::string ColorName(int32_t value);
