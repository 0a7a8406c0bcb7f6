// The parts of a full drawing, in the order the drawing runs them, and the
// pen helpers they share. All of them record into Draw.metafileDC and work
// on the current window.
#pragma once
#include <cstdint>
#include <string>

#include "core/fault.h"
#include "core/records.h"

constexpr int32_t kBlack = 0x000000;

// A logical coordinate: the nearest integer, which must fit 16 bits
// (Overflow otherwise).
inline int16_t Lg(double v) { return ToShort(v); }

bool Printing();               // OutputTarget -1
bool PrintingBlackAndWhite();  // printing with blackAndWhite set
// Deletes the pen made last, then creates and selects a new one.
void UsePen(int style, int width, int32_t color);
// Deletes the pen made last (if any).
void DropPen();
// The pen of signal i: its line style (solid for "none"), the plot or
// printer line width, its colour or black in black and white.
void UseSignalPen(int signal, int style);
int SignalPenWidth();
int32_t SignalPenColor(int signal);

// Frame around the data area (not for polar plots).
void DrawFrame();
// xTickPos and yTickPos from the tick tables.
void ComputeTickPositions();
// Rectangular or polar grid and the axis lines.
void DrawGrid();
// Legend with line samples and symbols, the title and the X label.
void DrawLegend();
// Axis ticks and their labels.
void DrawAxes();
// Second derivatives of the signals of a curve window, rebuilt by each
// drawing of one.
extern SampleMatrix DrawSpline;

// The signal loop of signal i with symbol half sizes sw, sh. Returns false
// when the user stopped the drawing (Esc).
bool DrawSignal(int signal, int sw, int sh);
// Whether the signal loop passes over runs of samples that draw nothing
// (beyond the left or right edge of the data area); tests compare with the
// full loop.
extern bool SkipHiddenSamples;
